/*
 * Turns changes of the held members into attribute changes. AddFetter and RemoveFetter update the
 * model first and then call checkFetterIsactivation, which compares the held count with the row
 * and, on a change of state, writes the hero's store, the life's list of active sets and, through
 * checkEffect, the souls' store. That list is the record of what has been applied, so repeating a
 * check neither adds nor takes back an effect twice.
 */
#include "game/systems/fetter/FetterSystem.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/widgets/ColorString.h"
#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/userdata/GlobalUserData.h"
#include "game/systems/common/RunState.h"
#include "game/systems/fetter/FetterModel.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::Core::UI::Widgets::ColorString;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::Extensions::RichTextExtension;

void FetterSystem::OnInit() {
  _model = GetModel<FetterModel>();
  if (auto* storage = GetSystem<GameStorageSystem>(); storage != nullptr && _model != nullptr) {
    storage->Register(GameStorageSystem::kFetterModel, *_model);
  }
}

void FetterSystem::initEachGame() {
  if (_model == nullptr) return;
  _model->fetterDict.clear();
  _model->percentageDict.clear();
}

const ::cfg::FettersCfg* FetterSystem::getFettersCfgById(std::int32_t fetterId) const {
  return ConfigManager::Tables().Fetters().GetOrDefault(fetterId);
}

// Ids without a row are skipped, so positions need not match the input: {1, 9, 2} with no row 9
// gives two rows, the second being that of set 2.
std::vector<const ::cfg::FettersCfg*> FetterSystem::GetFettersCfgList(const std::vector<std::int32_t>& fetterIds) const {
  std::vector<const ::cfg::FettersCfg*> rows;
  for (std::int32_t id : fetterIds)
    if (const auto* row = getFettersCfgById(id)) rows.push_back(row);
  return rows;
}

void FetterSystem::AddFetter(const std::vector<std::int32_t>& fetterIds, std::int32_t memberId) {
  // A copy: the list may be a row's, and a listener may do anything.
  const std::vector<std::int32_t> ids = fetterIds;
  for (std::int32_t id : ids) {
    if (_model != nullptr) _model->AddFetterDict(id, memberId);
    // Checked inside the loop, so each set is settled and announced before the next one changes;
    // one call with three known sets sends three events.
    checkFetterIsactivation(id);
  }
}

void FetterSystem::RemoveFetter(const std::vector<std::int32_t>& fetterIds, std::int32_t memberId) {
  const std::vector<std::int32_t> ids = fetterIds;
  for (std::int32_t id : ids) {
    if (_model != nullptr) _model->RemoveFetterDict(id, memberId);
    checkFetterIsactivation(id);
  }
}

void FetterSystem::checkFetterIsactivation(std::int32_t fetterId) {
  const ::cfg::FettersCfg* row = getFettersCfgById(fetterId);
  if (row == nullptr || _model == nullptr) return;
  GlobalUserData& life = RunState::Life();
  auto& active = life.listSoulFetter;
  // Only the sizes are compared, which relies on AddFetterDict refusing duplicates. For a row of
  // three members, the third distinct one makes the set complete, and losing any of them brings
  // the count to 2 and ends it.
  const std::size_t held = _model->getCurListByFetterId(fetterId).size();
  const bool isActive = std::find(active.begin(), active.end(), fetterId) != active.end();
  // A set without members is never complete.
  const bool complete = !row->Fetters().empty() && held == row->Fetters().size();
  if (complete) {
    // Effects are written only on a change of state. Without this test, adding a member already
    // held to a complete set would add FetterEffect again.
    if (!isActive) {
      life.AllAttrsCtrl.AddValueByList(row->FetterEffect(), AttrSourceKey::FetterAttr, true);
      active.push_back(fetterId);
      // Called after the id is in the list, so whatever the soul refresh sets off finds the set
      // already active.
      checkEffect(fetterId, true);
    }
  } else if (isActive) {
    // Takes back the same row values under the same key as the activation, which is what makes the
    // two cancel out.
    life.AllAttrsCtrl.ReduceValueByList(row->FetterEffect(), AttrSourceKey::FetterAttr, true);
    std::erase(active, fetterId);
    checkEffect(fetterId, false);
  }
  // Sent after the list is settled, and also when nothing changed, so listeners must accept the
  // same count twice in a row.
  ZEL::Event::TypeEventSystem::Global().Send(FetterCountChange{static_cast<std::int32_t>(active.size())});
}

void FetterSystem::checkEffect(std::int32_t fetterId, bool add) {
  const ::cfg::FettersCfg* row = getFettersCfgById(fetterId);
  if (row == nullptr) return;
  auto* souls = GetModel<GeneralSoulModel>();
  if (souls == nullptr) return;
  if (add) {
    souls->AttrsCtrl.AddValueByList(row->ToFabaoAttr(), AttrSourceKey::FettrAttr, true);
  } else {
    souls->AttrsCtrl.ReduceValueByList(row->ToFabaoAttr(), AttrSourceKey::FettrAttr, true);
  }
  // Comes last because the refresh has to see the souls' store with the change already in it.
  if (auto* system = GetSystem<GeneralSoulSystem>()) system->RefreshBaseAttr();
}

std::string FetterSystem::getStrByFetterId(std::int32_t fetterId, const std::vector<std::int32_t>& members,
                                           bool showAll) const {
  // With showAll, or without a model, the list is searched in itself, so each member is found and
  // gets its quality colour.
  const std::vector<std::int32_t>& held =
      showAll || _model == nullptr ? members : _model->getCurListByFetterId(fetterId);
  std::string line;
  for (std::int32_t id : members) {
    const auto* row = ItemHelper::GetItemCfg(id);
    // A member without an item row leaves no trace in the line, not even a space.
    if (row == nullptr) continue;
    if (row->TabType() == 1) line += "[2]";
    if (row->TabType() == 2) line += "[1]";
    const bool isHeld = std::find(held.begin(), held.end(), id) != held.end();
    line += RichTextExtension::Color(row->Name(), isHeld ? ColorString::GetColorStringByQuality(row->Quality())
                                                         : ColorString::grayColor);
    line += " ";
  }
  return line;
}

}  // namespace App::Runtime
