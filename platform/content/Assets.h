#pragma once
// Asset kinds the content loader hands out. Headless: images and sounds are
// described by their sizes and lengths, which is all the game reads of them.
// An asset made from a file names it (sourceFile): the window backend draws
// textures and plays clips from there; without one it draws nothing of the
// texture and plays the clip only in simulation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/core/Object.h"

namespace Engine {

class Asset : public Object {
 public:
  using Object::Object;
  // The file the asset was read from (a path the loader resolved), or "".
  const std::string& sourceFile() const { return _sourceFile; }
  void SetSourceFile(std::string path) { _sourceFile = std::move(path); }

 private:
  std::string _sourceFile;
};

// Raw bytes or text (the configuration pack, settings files).
class TextAsset final : public Asset {
 public:
  TextAsset(std::string name, std::string bytes) : Asset(std::move(name)), _bytes(std::move(bytes)) {}
  const std::string& bytes() const { return _bytes; }
  const std::string& text() const { return _bytes; }
  std::size_t size() const { return _bytes.size(); }

 private:
  std::string _bytes;
};

class Texture2D : public Asset {
 public:
  Texture2D(std::string name, int width, int height) : Asset(std::move(name)), _width(width), _height(height) {}
  int width() const { return _width; }
  int height() const { return _height; }
  // The part of the source file that is this texture, in pixels from the
  // file's bottom-left corner (a sprite entry's region loaded as a texture);
  // zero size: the whole file.
  Rect sourceRegion() const { return _region; }
  void SetSourceRegion(Rect region) { _region = region; }

 private:
  int _width, _height;
  Rect _region{};
};

class Sprite final : public Asset {
 public:
  Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
         float pixelsPerUnit = 100.0f, Vector4 border = {})
      : Asset(std::move(name)),
        _texture(std::move(texture)),
        _rect(rect),
        _pivot(pivot),
        _pixelsPerUnit(pixelsPerUnit),
        _border(border) {}
  const std::shared_ptr<Texture2D>& texture() const { return _texture; }
  Rect rect() const { return _rect; }
  Vector2 pivot() const { return _pivot; }  // normalised
  float pixelsPerUnit() const { return _pixelsPerUnit; }
  Vector4 border() const { return _border; }  // left, bottom, right, top in pixels
  // Size in world units.
  Vector2 bounds() const { return {_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit}; }

 private:
  std::shared_ptr<Texture2D> _texture;
  Rect _rect;
  Vector2 _pivot;
  float _pixelsPerUnit;
  Vector4 _border;
};

class SpriteAtlas final : public Asset {
 public:
  SpriteAtlas(std::string name, std::vector<std::shared_ptr<Sprite>> sprites)
      : Asset(std::move(name)), _sprites(std::move(sprites)) {}
  int spriteCount() const { return static_cast<int>(_sprites.size()); }
  // A copy of the named sprite (as engines hand out clones), or none.
  std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
  std::vector<std::shared_ptr<Sprite>> GetSprites() const;

 private:
  std::vector<std::shared_ptr<Sprite>> _sprites;
};

// A sound: its length drives the simulated playback.
class AudioClip final : public Asset {
 public:
  AudioClip(std::string name, float length, int frequency = 44100, int channels = 2)
      : Asset(std::move(name)), _length(length), _frequency(frequency), _channels(channels) {}
  float length() const { return _length; }
  int frequency() const { return _frequency; }
  int channels() const { return _channels; }
  int samples() const { return static_cast<int>(_length * static_cast<float>(_frequency)); }

 private:
  float _length;
  int _frequency, _channels;
};

}  // namespace Engine
