#pragma once
// The UI's built-in settings: reference resolution, pixels per unit,
// orthographic size of the UI camera and the colour of custom masks.
//
// Instance() loads the resource "UISetting" the first time it is read (and
// again after SetInstance(nullptr)): ui/UISetting.json under the
// application's content folder. Missing, it is the built-in defaults; a
// broken file is logged and the defaults are used.
//   { "referenceResolution": [1080, 2160], "referencePixelsPerUnit": 100,
//     "referenceOrthographicSize": 10.8, "maskColor": [0, 0, 0, 0.7] }
#include <memory>
#include <string>

#include "platform/math/Math.h"

namespace ZEL::Core::UI {

// A settings resource; Apply does nothing unless a class overrides it.
class ISetting {
 public:
  virtual ~ISetting() = default;
  virtual void Apply() {}
};

class UISetting : public ISetting {
 public:
  Engine::Vector2 referenceResolution{1080.0f, 2160.0f};
  float referencePixelsPerUnit = 100.0f;
  float referenceOrthographicSize = 10.8f;
  Engine::Color maskColor{0.0f, 0.0f, 0.0f, 0.7f};

  static UISetting* Instance();
  // Replaces the loaded settings (none: load again at the next Instance()).
  static void SetInstance(std::shared_ptr<UISetting> setting);
  // Reads settings from JSON text; std::invalid_argument naming the fault.
  static std::shared_ptr<UISetting> Parse(const std::string& json);
  // The file Instance() reads.
  static std::string ResourcePath();
};

}  // namespace ZEL::Core::UI
