/*
 * Gives the systems one way to the life in progress, going through UserDataManager each time
 * instead of keeping a pointer. The conversions separate live attribute data from the saved
 * record: stores pass through a deep copy, and dictionaries change between typed pairs and an
 * int-keyed map.
 */
#include "game/systems/common/RunState.h"

#include <limits>

#include "framework/ui/core/UIManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/seams/Notices.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/Log.h"

namespace App::Runtime {

// Dereferenced without a check, so the user data must exist before this or Hero() is called.
GlobalUserData& RunState::Life() { return *UserDataManager::Instance()->globalUserData; }

AllAttrsCtrl& RunState::Hero() { return Life().AllAttrsCtrl; }

void RunState::AddStone(std::int64_t amount) {
  GlobalUserData& life = Life();
  // Added in 64 bits and then clamped: 2147483000 plus 1000 gives 2147483647 instead of wrapping
  // negative.
  std::int64_t gold = static_cast<std::int64_t>(life.stone()) + amount;
  if (gold > std::numeric_limits<std::int32_t>::max()) gold = std::numeric_limits<std::int32_t>::max();
  if (gold < std::numeric_limits<std::int32_t>::min()) gold = std::numeric_limits<std::int32_t>::min();
  life.SetStone(static_cast<std::int32_t>(gold));
}

void RunState::SaveRun(GameStorageSystem* storage) {
  if (storage != nullptr) {
    storage->SaveData();
  } else {
    Engine::Debug::LogWarning("run state: the architecture has no GameStorageSystem: the life is not saved");
  }
}

void RunState::Toast(const std::string& text) { Seams::Notices::Toast(text); }

AttrsSaveData RunState::SaveAttrs(const AllAttrsCtrl& store) {
  AttrsSaveData shared;
  store.ToSaveData(shared);
  return DeepCopy(shared);
}

void RunState::UseAttrs(AllAttrsCtrl& store, const AttrsSaveData& record) {
  const AttrsSaveData copy = DeepCopy(record);
  store.UseSaveData(&copy);
}

std::map<std::int32_t, std::int32_t> RunState::ToRecord(const AttrDict& dict) {
  std::map<std::int32_t, std::int32_t> out;
  // The map sorts by type, so the dictionary's own order is lost, and a repeated type keeps its
  // last value.
  for (const auto& [type, value] : dict) out[static_cast<std::int32_t>(type)] = value;
  return out;
}

AttrDict RunState::FromRecord(const std::optional<std::map<std::int32_t, std::int32_t>>& record) {
  AttrDict out;
  if (record)
    for (const auto& [type, value] : *record) out.emplace_back(static_cast<AttrType>(type), value);
  return out;
}

}  // namespace App::Runtime

