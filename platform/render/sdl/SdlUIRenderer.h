#pragma once
// Draws the UI canvases with an SDL renderer (see Display.h for what is
// drawn and in which order).
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/sdl/SdlFont.h"

namespace Engine {
class Camera;
class Graphic;
class SceneObject;
class Text;
class Texture2D;
}  // namespace Engine

namespace Engine::Sdl {

class UIRenderer {
 public:
  // `face` may be none: texts are then not drawn.
  UIRenderer(SDL_Renderer* renderer, FontFace* face);
  ~UIRenderer();
  UIRenderer(const UIRenderer&) = delete;
  UIRenderer& operator=(const UIRenderer&) = delete;

  // Clears the target and draws every canvas; width and height are the
  // target's pixels (the screen).
  void Draw(int width, int height);

  int graphicsDrawn() const { return _graphicsDrawn; }
  int drawCalls() const { return _drawCalls; }
  std::uint64_t glyphsRasterised() const { return _glyphs ? _glyphs->rasterised() : 0; }
  int glyphPages() const { return _glyphs ? _glyphs->pageCount() : 0; }

 private:
  // World points to target pixels (origin top-left) for one root canvas.
  struct Projector {
    bool camera = false;
    Quaternion inverseRotation = Quaternion::identity;
    Vector3 position;
    bool orthographic = true;
    float halfHeight = 1.0f;  // orthographic: half the view's height; perspective: tan(fov / 2)
    float aspect = 1.0f;
    Rect pixels;
    float targetHeight = 0.0f;
    SDL_FPoint operator()(Vector3 world) const;
  };

  struct Entry {
    Graphic* graphic = nullptr;
    int projector = 0;
    float cameraRank = 0.0f;
    int layer = 0;
    int order = 0;
    int root = 0;
    int depth = 0;
    bool clipped = false;
    SDL_Rect clip{};
  };

  struct WalkState {
    int projector = 0;
    float cameraRank = 0.0f;
    int root = 0;
    int depth = 0;
  };

  void Walk(SceneObject* o, WalkState& walk, bool clipped, SDL_Rect clip);
  bool ScreenRect(const Matrix4x4& toWorld, const Rect& local, const Projector& p, SDL_Rect& out) const;
  void SetClip(const Entry& e);
  void DrawGraphic(const Entry& e);
  void DrawText(Text& text, const Entry& e, const Matrix4x4& toWorld, Color tint, float alpha);
  SDL_Texture* TextureFor(const Texture2D* texture);
  void Geometry(SDL_Texture* texture);

  SDL_Renderer* _renderer;
  FontFace* _face;
  std::unique_ptr<GlyphCache> _glyphs;
  std::unordered_map<std::string, SDL_Texture*> _textures;  // by file; none when it failed
  std::vector<Projector> _projectors;
  std::vector<Entry> _entries;
  std::vector<SDL_Vertex> _verts;
  std::vector<int> _indices;
  std::vector<std::pair<std::vector<SDL_Vertex>, std::vector<int>>> _pageBatches;
  std::vector<char32_t> _units;
  bool _clipOn = false;
  SDL_Rect _clip{};
  int _graphicsDrawn = 0;
  int _drawCalls = 0;
};

}  // namespace Engine::Sdl
