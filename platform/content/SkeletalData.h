#pragma once
// A figure's skeletal data: its named animations with their durations, loop
// flags, frame sprites and timed events, and its skins. Read from our own
// JSON form (described in platform/ui/README.md); the content loader builds
// it for catalogue entries of kind "skeleton".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/math/Math.h"

namespace Engine {

class SkeletalData final : public Asset {
 public:
  struct Event {
    std::string name;
    float time = 0.0f;
  };
  struct Animation {
    std::string name;
    float duration = 0.0f;
    bool loop = false;
    // Sprite names "Atlas/Sprite"; "{skin}" stands for the figure's skin.
    std::vector<std::string> frames;
    std::vector<Event> events;  // by time
  };

  SkeletalData(std::string name, std::vector<Animation> animations, std::vector<std::string> skins, Vector2 size);

  // Reads the JSON form; throws std::runtime_error naming `source` and the
  // fault when the text is not a valid skeletal data file.
  static std::shared_ptr<SkeletalData> Parse(std::string_view json, const std::string& name, const std::string& source);

  const std::vector<Animation>& animations() const { return _animations; }
  const Animation* FindAnimation(std::string_view name) const;
  // The skins; the first is the default ("default" when the file names none).
  const std::vector<std::string>& skins() const { return _skins; }
  bool HasSkin(std::string_view name) const;
  // The size the figure is drawn at (zero when the file gives none).
  Vector2 size() const { return _size; }

 private:
  std::vector<Animation> _animations;
  std::vector<std::string> _skins;
  Vector2 _size;
};

}  // namespace Engine
