#pragma once
// Where to open a view inside another: the parent view and the node of the
// parent's template that receives the subview. Both must be given.
#include <memory>

#include "platform/core/Transform.h"

namespace ZEL::Core::UI {

class UIView;

struct ParentViewInfo {
  std::shared_ptr<UIView> parentView;
  Engine::Ref<Engine::Transform> parentNode;
};

}  // namespace ZEL::Core::UI
