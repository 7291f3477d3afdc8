#pragma once
// Owner of "PersistentRoot", the scene object kept across scene loads under
// which process-wide helpers hang. The application's start-up calls
// OnInitialized once, before the first scene loads.
#include <memory>

#include "platform/core/Component.h"

namespace ZEL::Manager {

class PersistentManager : public Engine::ComponentOf<PersistentManager> {
 public:
  // The component, or none before Init (or once its object is gone).
  static PersistentManager* Instance();
  // Creates "PersistentRoot" unless it exists and is alive.
  static void Init();
  static void OnInitialized() { Init(); }

 private:
  static Engine::Ref<PersistentManager> _instance;
};

}  // namespace ZEL::Manager
