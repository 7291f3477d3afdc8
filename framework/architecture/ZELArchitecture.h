#pragma once
// The framework's own, empty architecture.
#include <memory>

#include "framework/architecture/Architecture.h"
#include "platform/core/SceneObject.h"

namespace ZEL {

class ZELArchitecture : public Architecture::Architecture<ZELArchitecture> {
 public:
  // Adds a U component to a new scene object named after U (not kept across
  // scene loads) and registers it as a utility.
  template <class U>
  static U* RegisterMonoUtility() {
    auto obj = Engine::SceneObject::Create(Singleton::TypeShortName<U>());
    U* u = obj->template AddComponent<U>();
    Interface().RegisterUtility<U>(Engine::Share(u));
    return u;
  }

 protected:
  void Init() override {}
};

}  // namespace ZEL
