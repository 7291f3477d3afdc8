#pragma once
// Sent on TypeEventSystem::Global() at the end of every view's Init.
#include <memory>

namespace ZEL::Core::UI {

class UIView;

struct OnViewCreatedEvent {
  std::shared_ptr<UIView> view;
};

}  // namespace ZEL::Core::UI
