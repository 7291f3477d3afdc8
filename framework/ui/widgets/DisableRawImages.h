#pragma once
// Keeps every raw-image element on its object and on its active descendants
// switched off, checked once per frame after the other per-frame updates.
#include "platform/core/Component.h"

namespace ZEL::Core::UI::Widgets {

class DisableRawImages : public Engine::ComponentOf<DisableRawImages> {
 public:
  DisableRawImages() = default;
  DisableRawImages(const DisableRawImages&) = default;

 protected:
  void LateUpdate() override;
};

}  // namespace ZEL::Core::UI::Widgets
