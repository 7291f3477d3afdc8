/*
 * Turns the count of the soul item into levels, free stat points and content unlocks. OnInit
 * settles leftovers from before, copies the level table and starts listening to the item; after
 * that AddExp and UseElixir only raise the item's count, and its callback drives NewUpgrade and
 * ConversionPass, which write the result into the model. A level change goes out as an event that
 * this system also hears itself, to open content. The depth counter and the pending flag tie
 * nested count changes to the conversion already running.
 */
#include "game/systems/growth/VitalSpiritSystem.h"

#include <cmath>
#include <limits>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "game/core/common/GameKeys.h"
#include "game/core/common/Saturate.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/GrowthEvents.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;
using ZEL::Event::TypeEventSystem;

namespace {

constexpr const char* kNoPoints = "无点数可用";

// Marks one running pass for the length of its scope. The destructor lowers the counter on every
// way out, so NewUpgrade cannot mistake a later change for a nested one.
struct DepthGuard {
  explicit DepthGuard(int& depth) : _depth(depth) { ++_depth; }
  ~DepthGuard() { --_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& _depth;
};

}  // namespace

VitalSpiritSystem::~VitalSpiritSystem() {
  // The inventory may be gone already (the end of the process): its listener
  // only checks the token, and the event handle knows when its bus is gone.
  _alive.reset();
  if (_levelChange) _levelChange->Unregister();
}

void VitalSpiritSystem::OnInit() {
  _model = GetModel<VitalSpiritModel>();
  if (_model == nullptr) {
    Engine::Debug::LogError("vital spirit: VitalSpiritModel is not registered");
    return;
  }
  // Runs before the listener is registered below, so taking the leftover count out does not start
  // a conversion pass.
  OneTimeConversion();

  _levelMap.clear();
  for (const auto& row : ConfigManager::Tables().PlayerLevel().DataList()) {
    if (row) _levelMap.emplace_back(row->PlayerLevel(), row->ExpInTotal());
  }

  if (ItemHelper::GetItemHasEventByFlag(ItemFlag::Soul) == nullptr) {
    Engine::Debug::LogWarning("vital spirit: no item carries the flag \"soul\"; experience is not converted");
  }
  // Both callbacks capture this, so each checks the token first; once the destructor has dropped
  // it, a late call does nothing.
  std::weak_ptr<bool> alive = _alive;
  ItemHelper::RegisterOnValueChanged(
      ItemFlag::Soul, ItemHasEvent::Callback::Keyed(this, 1, [this, alive](std::int32_t count) {
        if (!alive.expired()) NewUpgrade(count);
      }));
  // A repeated OnInit drops the former registration, so one level change is not handled twice.
  if (_levelChange) _levelChange->Unregister();
  _levelChange = TypeEventSystem::Global().Register<VitalSpiritLevelChangeEvent>(
      [this, alive](const VitalSpiritLevelChangeEvent&) {
        if (!alive.expired()) UpdateUnlockStatus();
      });
  // The loaded level may already reach rows the model has just entered as locked, and no level
  // event would follow for those.
  UpdateUnlockStatus();
}

void VitalSpiritSystem::OneTimeConversion() {
  if (_model->GetNewVersionFirstLogin()) return;
  Item* item = ItemHelper::GetItemByFlag(ItemFlag::Soul);
  const std::int32_t count = item == nullptr ? 0 : item->LeftNum();
  if (count == 0 && _model->Level == 0) {
    _model->SetNewVersionFirstLogin(true);
    return;
  }

  // Largest elixirs first; a rest below the smallest one still earns one.
  std::int32_t counters[4] = {0, 0, 0, 0};
  std::int32_t rest = count;
  // A count of 20000 gives one elixir of 12000, one of 6000, none of 3000 and one of 1500; the
  // remaining 500 then adds a second one of 1500.
  for (int i = 3; i >= 0; --i) {
    counters[i] = rest / kConversionValues[i];
    rest -= counters[i] * kConversionValues[i];
  }
  if (rest >= 1 && rest < kConversionValues[0]) ++counters[0];

  const auto& elixirs = ConfigManager::Tables().Elixir().DataList();
  bool granted = false;
  bool complete = true;
  for (int i = 0; i < 4; ++i) {
    if (counters[i] <= 0) continue;
    const auto index = static_cast<std::size_t>(i);
    if (index >= elixirs.size() || !elixirs[index] || ItemHelper::AddItem(elixirs[index]->ID(), counters[i], false) == nullptr) {
      Engine::Debug::LogError("vital spirit: no elixir of " + std::to_string(kConversionValues[i]) +
                              " experience to convert leftover experience into");
      complete = false;
      continue;
    }
    granted = true;
  }
  // What could not be granted stays experience and converts into levels at
  // its next change.
  if (complete && count > 0) ItemHelper::UseItem(item->ID(), count, false);
  _model->SetNewVersionFirstLogin(true);
  if (granted) Seams::Notices::AlertWhenReady(Seams::Notices::Notice(kConversionNotice, true));
}

// An exact key returns at once; otherwise the whole table is searched for the nearest lower key,
// whatever the row order. With keys 1, 3 and 5, level 4 takes the total of 3, and a level below
// all keys gets 0.
std::int64_t VitalSpiritSystem::ExpInTotalOf(std::int32_t level) const {
  std::int64_t best = 0;
  std::int32_t bestLevel = std::numeric_limits<std::int32_t>::min();
  for (const auto& [key, exp] : _levelMap) {
    if (key == level) return exp;
    if (key < level && key >= bestLevel) {
      bestLevel = key;
      best = exp;
    }
  }
  return best;
}

void VitalSpiritSystem::NewUpgrade(std::int32_t count) {
  if (_model == nullptr) return;
  if (_depth > 0) {
    // Taking the count out below sets it to 0: that is the inner pass. Any
    // other change during a conversion is converted once it has finished.
    if (count > 0) {
      _gainWhileConverting = true;
    } else {
      ConversionPass(0);
    }
    return;
  }
  ConversionPass(count);
  // The flag carries no amount, so each round reads the count the item holds now. It is cleared
  // before the pass so that a gain during that pass can set it again.
  while (_gainWhileConverting) {
    _gainWhileConverting = false;
    Item* item = ItemHelper::GetItemByFlag(ItemFlag::Soul);
    if (item == nullptr || item->LeftNum() <= 0) break;
    ConversionPass(item->LeftNum());
  }
}

// Rebuilds the total experience and looks the level up from it. If levels 1, 2 and 3 needed 0, 100
// and 300 in total, level 1 with 40 used and a count of 100 would give 140: level 2, 40 used and
// one new point.
void VitalSpiritSystem::ConversionPass(std::int32_t count) {
  DepthGuard guard(_depth);
  const std::int64_t total = static_cast<std::int64_t>(count) + ExpInTotalOf(_model->Level) + _model->UsedExp;
  std::int32_t newLevel = 0;
  // The last row reached wins, so the table has to list its totals in ascending order.
  for (const auto& [key, exp] : _levelMap) {
    if (exp <= total) newLevel = key;
  }
  // The level never falls, whatever gaps the table has.
  if (newLevel < _model->Level) newLevel = _model->Level;

  // The model still holds the old level and UsedExp here, so the nested pass with 0 works on
  // consistent values. The new ones are kept in locals and written only afterwards.
  if (count > 0) {
    if (Item* item = ItemHelper::GetItemByFlag(ItemFlag::Soul)) ItemHelper::UseItem(item->ID(), count, false);
  }

  // Needs the old level and so comes before the assignment below: going from level 4 to 6 with 1
  // free point gives 3. The sum is taken in 64 bits and then clamped.
  _model->SetAddPoint(SaturateToInt32(static_cast<std::int64_t>(_model->AddPoint()) + newLevel - _model->Level));
  if (newLevel != _model->Level) {
    _model->Level = newLevel;
    TypeEventSystem::Global().Send<VitalSpiritLevelChangeEvent>();
  }
  _model->UsedExp = total - ExpInTotalOf(newLevel);
  // The nested pass gets here first, when the count is already taken out. Clearing the flag keeps
  // the outer pass from saving the inventory a second time.
  if (isForcedSave) {
    ItemHelper::SaveData(true);
    isForcedSave = false;
  }
  _model->SaveData();
  TypeEventSystem::Global().Send<VitalSpiritExpChangeEvent>();
}

bool VitalSpiritSystem::UseElixir(std::int32_t itemId) {
  if (!ItemHelper::UseItem(itemId, 1, false)) return false;
  if (const auto* row = ZEL::App::Config::ConfigManager::Tables().Elixir().GetOrDefault(itemId))
    AddExp(row->AddSpirit(), false);
  // The archive holds the count that matches the experience just added.
  ItemHelper::SaveData(false);
  if (Item* item = ItemHelper::GetItem(itemId); item != nullptr && item->LeftNum() <= 0) ItemHelper::RemoveItem(item);
  return true;
}

void VitalSpiritSystem::AddExp(std::int32_t exp, bool isSave) {
  // Set before AddItem, because the conversion that reads this flag runs inside the count change.
  isForcedSave = isSave;
  ItemHelper::AddItem(ItemId::Experience, exp, isSave);
  if (_model != nullptr) _model->SaveData();
}

// The stat is passed by reference to the model's own field, so the four adders share one set of
// checks. Refusing n below 1 also stops a negative n from turning a stat back into free points.
bool VitalSpiritSystem::Spend(std::int32_t n, std::int32_t& stat) {
  if (_model == nullptr || n < 1) return false;
  if (_model->AddPoint() < n) {
    Seams::Notices::Toast(kNoPoints);
    return false;
  }
  _model->SetAddPoint(_model->AddPoint() - n);
  stat = SaturateToInt32(static_cast<std::int64_t>(stat) + n);
  _model->SaveData();
  TypeEventSystem::Global().Send<VitalSpiritAttrChangeEvent>();
  return true;
}

bool VitalSpiritSystem::AddZL(std::int32_t n) { return _model != nullptr && Spend(n, _model->ZL); }
bool VitalSpiritSystem::AddXY(std::int32_t n) { return _model != nullptr && Spend(n, _model->XY); }
bool VitalSpiritSystem::AddJJ(std::int32_t n) { return _model != nullptr && Spend(n, _model->JJ); }
bool VitalSpiritSystem::AddML(std::int32_t n) { return _model != nullptr && Spend(n, _model->ML); }

bool VitalSpiritSystem::ResetAttrPoints() {
  if (_model == nullptr || _model->refreshTimes <= 0) return false;
  --_model->refreshTimes;
  // Each level gives one point, so the level is the sum of free and spent points: at level 10 with
  // 3 free and 7 spent, all 10 become free.
  _model->SetAddPoint(_model->Level);
  _model->ZL = _model->XY = _model->JJ = _model->ML = 0;
  _model->SaveData();
  return true;
}

// Entries only go from locked to unlocked here, and a row whose id is not in the map is skipped.
// The first loop saves the table scan once everything is open.
void VitalSpiritSystem::UpdateUnlockStatus() {
  if (_model == nullptr) return;
  auto& unlocks = _model->GetUnlockDict();
  bool anyLocked = false;
  for (const auto& [id, unlocked] : unlocks) anyLocked = anyLocked || !unlocked;
  if (!anyLocked) return;
  for (const auto& row : ConfigManager::Tables().ContentUnlock().DataList()) {
    if (!row || row->RequiredLevel() > _model->Level) continue;
    auto it = unlocks.find(row->Id());
    if (it != unlocks.end() && !it->second) _model->SetUnlockDict(row->Id(), true);
  }
}

std::int32_t VitalSpiritSystem::GetTotalExp() const {
  const auto& f = ConfigManager::Tables().Vertical().FuncZhenyuan();
  const std::int32_t level = _model == nullptr ? 0 : _model->Level;
  const double l = static_cast<double>(level);
  const float linear = f.y * static_cast<float>(level);
  const double value = l * l * static_cast<double>(f.x) + static_cast<double>(linear) + static_cast<double>(f.z);
  const double cut = std::trunc(value);
  // The negated comparison also catches NaN, which yields the maximum. Both limits are checked
  // before the cast because converting an out-of-range double to an integer is undefined.
  if (!(cut < 2147483648.0)) return std::numeric_limits<std::int32_t>::max();
  if (!(cut >= -2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(cut);
}

}  // namespace App::Runtime
