#pragma once
// Operations on a component.
#include "framework/extensions/ArgumentErrors.h"

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace ZEL::Core::Extensions {

class ComponentExtension {
 public:
  // The component's transform when it is a layout rectangle, else none. A
  // missing component is an argument error.
  static Engine::RectTransform* GetRectTransform(const Engine::Component* component) {
    if (Engine::IsNull(component)) throw ArgumentNullError("component");
    return dynamic_cast<Engine::RectTransform*>(component->transform());
  }
};

}  // namespace ZEL::Core::Extensions
