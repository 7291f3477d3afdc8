#pragma once
// Keeps its scene object (with its root) across scene loads.
#include "platform/core/Component.h"

namespace ZEL::Components::Common {

class DontDestroy : public Engine::ComponentOf<DontDestroy> {
 public:
  DontDestroy() = default;
  DontDestroy(const DontDestroy&) = default;

  static void RegisterComponentType();

 protected:
  void Awake() override;
};

}  // namespace ZEL::Components::Common
