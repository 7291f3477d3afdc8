#pragma once
// Small helpers the play screen's files share.
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View::PlayHelpers {

// The life being played, or none.
inline GlobalUserData* Life() {
  UserDataManager* m = UserDataManager::Instance();
  return m != nullptr ? m->globalUserData.get() : nullptr;
}

inline void SetActive(const Engine::Ref<Engine::SceneObject>& o, bool on) {
  if (!Engine::IsNull(o) && o->activeSelf() != on) o->SetActive(on);
}

// The object a component is on.
template <class C>
void SetActiveOf(const Engine::Ref<C>& c, bool on) {
  if (Engine::IsNull(c)) return;
  if (Engine::SceneObject* o = c->sceneObject(); o != nullptr && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace App::Runtime::View::PlayHelpers
