#pragma once
// Shows the frame time and rate: "16.7 ms (60 fps)", smoothed over frames
// (each frame the shown time moves a tenth of the way to the frame's
// unscaled time) and written every third frame.
//
// At start it asks for 60 frames per second (setTargetFPSTo60) and, without
// a text element of its own, makes one: an object "FPSDisplay" stretched
// over the first screen-space canvas (else the first canvas of any kind),
// white, size 15, centred at the top, with the built-in font "Arial.ttf",
// no rich text and no taps. Without a canvas there is nothing to show.
#include <memory>

#include "platform/core/Component.h"
#include "platform/ui/UIText.h"

namespace ZEL::Components::Common {

class FPSDisplay : public Engine::ComponentOf<FPSDisplay> {
 public:
  FPSDisplay() = default;
  FPSDisplay(const FPSDisplay& other);

  bool setTargetFPSTo60 = true;

  Engine::Text* text() const { return _text.Get(); }
  void SetText(Engine::Text* value);
  // Smoothed frame time in seconds.
  float deltaTime() const { return _deltaTime; }

  void VisitReferences(Engine::ReferenceVisitor& v) override;
  // Makes the type known to view templates ("setTargetFPSTo60", "text" as a
  // path in the template).
  static void RegisterComponentType();

 protected:
  void Start() override;
  void Update() override;

 private:
  Engine::Ref<Engine::Text> _text;
  float _deltaTime = 0.0f;
};

}  // namespace ZEL::Components::Common
