#pragma once
// Sizes its rectangle after it first becomes active: Fullscreen covers the
// target rectangle (found at the root of the hierarchy when not set);
// Top, Bottom, Left and Right dock the rectangle to that side of its parent
// and extend it over the unsafe strip of the screen on that side, so that a
// bar's background runs under a notch or a home indicator. The strip is
// measured in screen pixels and added in canvas units (divided by the
// canvas's scale factor).
//
// The fit happens two frame steps after activation (the start-up runs in
// the first update after it became active, so a target set right after
// AddComponent counts) (after the search for a
// target, when there is one); later changes do not refit unless Fit is
// called again.
#include <memory>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/tasks/Task.h"

namespace ZEL::Core::UI::Components {

class RectTransformSizeFitter : public Engine::ComponentOf<RectTransformSizeFitter> {
 public:
  enum class StretchMode { Fullscreen = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };

  RectTransformSizeFitter() = default;
  RectTransformSizeFitter(const RectTransformSizeFitter& other);

  Engine::Ref<Engine::RectTransform> target;
  StretchMode stretchMode = StretchMode::Fullscreen;

  void Fit();
  // The rectangle has been fitted at least once.
  bool HasFitted() const { return _fitted; }

  void VisitReferences(Engine::ReferenceVisitor& v) override { v(target); }

 protected:
  void Start() override;

 private:
  Engine::Task<void> StartUp();

  Engine::RectTransform* _rt = nullptr;
  bool _fitted = false;
};

}  // namespace ZEL::Core::UI::Components
