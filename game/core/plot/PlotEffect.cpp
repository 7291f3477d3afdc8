/*
 * Applies rows of table PlotEffect to the current life. CreatePlotEffect turns a row's type into a
 * handler, and the handler's DoEffect reads the row from input.cfg and reaches the life, the play
 * screen and PlotManager through their singletons, testing for the ones that may be absent. What
 * was drawn goes back to the story through PlotEffectAddStr or ParaStr. The item kinds share
 * PlotEffectAddItem::DoEffect and differ in the virtual steps that supply the weights, the list
 * and the attribute store. The attribute kinds share PlotEffectAddAttr::DoEffect in the same way.
 */
#include "game/core/plot/PlotEffect.h"
#include "game/core/seams/Notices.h"

#include <algorithm>
#include <limits>
#include <string>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/widgets/ColorString.h"
#include "game/core/common/GameKeys.h"
#include "game/core/common/GameRandom.h"
#include "game/core/common/Saturate.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/plot/PlotDiagnostics.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/random/RandomHelper.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/UserDataManager.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

namespace {

// Null both before the user data manager exists and while no life is loaded, so callers need one
// test. The pointer is borrowed from the manager and is fetched again on each call instead of
// being kept.
GlobalUserData* Life() {
  UserDataManager* manager = UserDataManager::Instance();
  return manager != nullptr ? manager->globalUserData.get() : nullptr;
}

PlotManager* Plots() { return PlotManager::Instance(); }

std::string CurrentPlotId() {
  PlotManager* plots = Plots();
  const PlotDefine* cur = plots != nullptr ? plots->CurPlotDefine() : nullptr;
  return cur != nullptr ? std::to_string(cur->ID()) : std::string("0");
}

// Type() comes from table data and may hold a value without a name. The "?" keeps a null pointer
// out of the string concatenation, which would be undefined behaviour.
void Gap(const ::cfg::Plot::PlotEffectDefine& row, std::string_view what) {
  const char* name = ::cfg::EnumName(row.Type());
  PlotDiagnostics::DataFault("effect " + std::to_string(row.ID()) + " (" + (name != nullptr ? name : "?") +
                             "): " + std::string(what) + "; it is skipped");
}

::cfg::Role::AddAttr MakeAttr(AttrType type, std::int32_t value) {
  ::cfg::Role::AddAttr a;
  a.SetType(type);
  a.SetValue(value);
  return a;
}

// An integer in [min, max); min when the range is empty.
std::int32_t DrawInRange(std::int32_t min, std::int32_t max) { return max > min ? GameRandom::Range(min, max) : min; }

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  // The sum is formed in 64 bits because signed 32-bit overflow is undefined: 2147483647 + 5
  // becomes 2147483652 here and is brought back into range afterwards.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return SaturateToInt32(sum);
}

}  // namespace

// ---- gold and period ----

void PlotEffectAddStone::DoEffect(PlotEffectInput& input) {
  Seams::IPlayScreen* screen = Seams::PlayScreen::Get();
  GlobalUserData* life = Life();
  if (screen == nullptr || life == nullptr || input.cfg == nullptr) return;
  const auto& para = input.cfg->Para();
  if (para.empty()) return;
  std::int32_t amount = para[0];
  // Exactly two entries mean a range: [10, 20] adds 10 to 19. Any other non-empty length adds
  // Para[0] as it stands and writes no effect text here, since the engine words fixed amounts
  // itself.
  if (para.size() == 2) {
    amount = DrawInRange(para[0], para[1]);
    if (PlotManager* plots = Plots()) plots->PlotEffectAddStr(PlotManager::PlotEffectStoneToStr(amount));
  }
  // The saturating sum keeps a large purse from wrapping to a negative count. The floating text
  // shows the amount asked for, even where the sum was cut at the limit.
  life->SetStone(SaturatingAdd(life->stone(), amount));
  screen->AddNeedShowInfo("金币", amount, false);
}

void PlotEffectSetPeriod::DoEffect(PlotEffectInput& input) {
  Seams::IPlayScreen* screen = Seams::PlayScreen::Get();
  GlobalUserData* life = Life();
  if (screen == nullptr || life == nullptr || input.cfg == nullptr) return;
  if (input.cfg->Para().empty()) {
    Gap(*input.cfg, "Para names no period");
    return;
  }
  const std::int32_t id = input.cfg->Para()[0];
  // The row is looked up before the life is touched, so an unknown id leaves the hero in the
  // present period.
  if (PromotionCtrl::GetPeriodDefine(id) == nullptr) {
    Gap(*input.cfg, "period " + std::to_string(id) + " has no row");
    return;
  }
  life->PromotionCtrl().SetPeriod(id, true);
}

// ---- attributes ----

std::int32_t PlotEffectAddAttr::AppliedValue(AttrType type, std::int32_t value) {
  // Zero comes back unchanged, otherwise a talent would make a gain out of an entry that changes
  // nothing. With two matching talents 3 becomes 5 and -5 becomes -3, while -1 would reach 1 and
  // is held at 0 by the min below.
  if (type == AttrType::NU || value == 0) return value;
  if (value > 0) return SaturatingAdd(value, StaticHelper::ExtraAdd1ByTalentAttrPlus(type));
  // A talent softens a loss; it never turns it into a gain.
  return std::min(SaturatingAdd(value, StaticHelper::ExtraAdd1ByTalentAttrMinus(type)), 0);
}

void PlotEffectAddAttr::SetAddAttrs(const ::cfg::Plot::PlotEffectDefine& cfg) { AddAttrs = cfg.AddAttrs(); }

void PlotEffectAddAttr::DoEffect(PlotEffectInput& input) {
  // The handler is reused between plots, so both results are reset ahead of the early returns.
  // Otherwise a call that does nothing would leave the previous plot's values for
  // PlotEffEctRandomAddAttr::DoEffect to report.
  Ran = false;
  Applied.clear();
  Seams::IPlayScreen* screen = Seams::PlayScreen::Get();
  GlobalUserData* life = Life();
  if (screen == nullptr || life == nullptr || input.cfg == nullptr) return;
  // Virtual call: the base copies the row's fixed list, while PlotEffEctRandomAddAttr draws a new
  // one. It must come before the loop, which reads AddAttrs.
  SetAddAttrs(*input.cfg);
  for (const auto& entry : AddAttrs) {
    // Computed once and used for the store, the floating text and Applied, so the three agree on
    // the value after talents.
    const std::int32_t applied = AppliedValue(entry.Type(), entry.Value());
    life->AllAttrsCtrl.AddValue(entry.Type(), applied, AttrSourceKey::Origin, true);
    screen->AddNeedShowInfo(StaticHelper::GetAttrNameByType(entry.Type()), applied, false);
    Applied.push_back(MakeAttr(entry.Type(), applied));
  }
  Ran = true;
}

void PlotEffEctRandomAddAttr::SetAddAttrs(const ::cfg::Plot::PlotEffectDefine& cfg) {
  // Cleared before the Para test, so a row without a count leaves an empty list and the base loop
  // applies nothing, instead of repeating the last draw.
  AddAttrs.clear();
  if (cfg.Para().empty()) {
    Gap(cfg, "Para names no count");
    return;
  }
  // A copy, because drawn entries are erased from it and the table row must stay whole for the
  // next use.
  std::vector<::cfg::Role::AttrReq> pool = cfg.RandomAddAttr();
  // The count is held between 0 and the pool size: 5 asked of 3 entries draws 3, and a negative
  // count draws none. This also guarantees that the pool is not empty at any draw below.
  const auto n = std::clamp<std::int64_t>(cfg.Para()[0], 0, static_cast<std::int64_t>(pool.size()));
  for (std::int64_t i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(GameRandom::Range(0, static_cast<int>(pool.size())));
    const auto& req = pool[at];
    AddAttrs.push_back(MakeAttr(req.Type(), DrawInRange(req.Min(), req.Max())));
    // Erasing makes the drawn entries distinct. It has to follow the push_back, because req refers
    // to an element of pool and is invalid afterwards.
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

void PlotEffEctRandomAddAttr::DoEffect(PlotEffectInput& input) {
  PlotEffectAddAttr::DoEffect(input);
  // Both tests matter: Ran is false when the base returned early, but it is true with Applied
  // empty when the row gave no entries. In either case there is nothing to word.
  if (!Ran || Applied.empty()) return;
  if (PlotManager* plots = Plots()) plots->PlotEffectAddStr(PlotManager::PlotEffectAttrToStr(Applied));
}

// ---- unlocks ----

void PlotEffectUnLockWeapon::DoEffect(PlotEffectInput& input) {
  if (input.cfg == nullptr) return;
  auto& treasures = ConfigManager::Tables().Treasure();
  // Ids are handled one by one, so a bad id is reported and the ones after it are still unlocked.
  for (std::int32_t id : input.cfg->Para()) {
    const auto* row = treasures.GetOrDefault(id);
    if (row == nullptr) {
      Gap(*input.cfg, "paranormal item " + std::to_string(id) + " has no row");
      continue;
    }
    Seams::ITreasureRunState* treasure = Seams::TreasureRunState::Get();
    // Tested after the row lookup, so faults in the table are reported even when the item system
    // is absent.
    if (treasure == nullptr) {
      Engine::Debug::LogWarning("plot: no paranormal-item system; " + std::to_string(id) +
                                " is not unlocked");
      continue;
    }
    treasure->AddUnLockById(id);
    const auto* item = row->ItemID_Ref();
    // A row without a linked item is still unlocked; its toast then has an empty name and the
    // colour of quality 0.
    const std::string name = item != nullptr ? item->Name() : std::string();
    const int quality = item != nullptr ? static_cast<int>(item->Quality()) : 0;
    Seams::Notices::Toast("解锁灵异物品" +
                           ZEL::Core::Extensions::RichTextExtension::Color(name, ZEL::Core::UI::Widgets::ColorString::GetColorStringByQuality(quality)));
  }
}

// ---- items by quality ----

void PlotEffectAddItem::SetItemList(const ::cfg::Plot::PlotEffectDefine& cfg) { _itemList = cfg.Para(); }

void PlotEffectAddItem::SetDropWeight(const ::cfg::Plot::PlotEffectDefine& cfg) { _dropWeight = cfg.RewardWeights(); }

void PlotEffectAddItem::DoEffect(PlotEffectInput& input) {
  Seams::IPlayScreen* screen = Seams::PlayScreen::Get();
  if (screen == nullptr || input.cfg == nullptr || input.cfg->Para().empty()) return;
  const std::int32_t fallback = input.cfg->Para()[0];
  SetDropWeight(*input.cfg);
  SetItemList(*input.cfg);
  // The quality is drawn first and the list is narrowed to it afterwards, so the weights decide
  // the quality however many items of each quality are listed. Ids without an item row drop out in
  // the loop.
  const ::cfg::TypeQuality quality = StaticHelper::RandomTypeQuality(_dropWeight);
  std::vector<std::int32_t> candidates;
  for (std::int32_t id : _itemList) {
    const auto* item = ItemHelper::GetItemCfg(id);
    if (item != nullptr && item->Quality() == quality) candidates.push_back(id);
  }
  // Sample is called with a non-empty list in this expression. If SS is drawn and no listed item
  // is SS, the row's first id is given instead.
  const std::int32_t id = candidates.empty() ? fallback : RandomHelper::Sample(candidates);
  const auto* item = ItemHelper::GetItemCfg(id);
  if (item == nullptr) {
    PlotDiagnostics::DataFault(CurrentPlotId() + " has wrong ID (item " + std::to_string(id) + ", effect " +
                               std::to_string(input.cfg->ID()) + ")");
    return;
  }
  screen->GetByPlotGains(id);
  // ParaStr holds the item's name for the story text. It is written after the item row is known to
  // exist, so a bad id leaves the earlier name in place.
  if (PlotManager* plots = Plots()) plots->ParaStr = item->Name();
}

void PlotEffectAddZFByWeight::SetDropWeight(const ::cfg::Plot::PlotEffectDefine& cfg) {
  // GetAttrsCtrl is virtual, so the candle and paranormal-item kinds reuse this method with their
  // own store. Without a store the bonus is 0.
  const AllAttrsCtrl* attrs = GetAttrsCtrl();
  const std::int32_t addP = attrs != nullptr ? attrs->GetFinalAttrValue(AttrType::SuperAddP) : 0;
  _dropWeight = StaticHelper::ChangeRewardWeight(cfg.RewardWeights(), ::cfg::TypeQuality::SS, addP);
}

AllAttrsCtrl* PlotEffectAddZFByWeight::GetAttrsCtrl() {
  Seams::IEquipmentAttrs* medium = Seams::Medium::Get();
  return medium != nullptr ? medium->AttrsCtrl() : nullptr;
}

AllAttrsCtrl* PlotEffectAddFLByWeight::GetAttrsCtrl() {
  Seams::IEquipmentAttrs* candle = Seams::CandleRunState::Get();
  return candle != nullptr ? candle->AttrsCtrl() : nullptr;
}

AllAttrsCtrl* PlotEffectAddGFByWeight::GetAttrsCtrl() {
  Seams::ITreasureRunState* treasure = Seams::TreasureRunState::Get();
  return treasure != nullptr ? treasure->AttrsCtrl() : nullptr;
}

void PlotEffectAddGFByWeight::SetItemList(const ::cfg::Plot::PlotEffectDefine& cfg) {
  _itemList.clear();
  Seams::ITreasureRunState* treasure = Seams::TreasureRunState::Get();
  // Without the item system nothing passes the filter, and the list falls through to the table
  // search below.
  if (treasure != nullptr) {
    for (std::int32_t id : cfg.Para()) {
      if (treasure->IsUnLockById(id) && !treasure->IsEquipped(id)) _itemList.push_back(id);
    }
  }
  if (!_itemList.empty()) return;
  // Reached when no listed id is both unlocked and unequipped. The search stops at the first match
  // in table order, so it adds one id at most, and none if no row matches.
  for (const auto& row : ConfigManager::Tables().Treasure().DataList()) {
    const auto* item = row->ItemID_Ref();
    if (item != nullptr && item->Quality() == ::cfg::TypeQuality::A && row->LockStatus() == 1) {
      _itemList.push_back(row->ID());
      return;
    }
  }
}

// ---- paranormal items ----

void PlaceTreasureById(std::int32_t treasureId) {
  const auto* row = ConfigManager::Tables().Treasure().GetOrDefault(treasureId);
  if (row == nullptr) {
    PlotDiagnostics::DataFault(CurrentPlotId() + " addTreasure has wrong treasureID (" + std::to_string(treasureId) +
                               ")");
    return;
  }
  if (Seams::IPlayScreen* screen = Seams::PlayScreen::Get()) screen->GetByPlotGains(row->ID());
  // Set to an empty string when the row has no linked item, so that the name from an earlier gain
  // does not appear in this plot's text.
  if (PlotManager* plots = Plots()) plots->ParaStr = row->ItemID_Ref() != nullptr ? row->ItemID_Ref()->Name() : "";
}

void PlotEffectAddTreature::DoEffect(PlotEffectInput& input) {
  if (Seams::PlayScreen::Get() == nullptr || input.cfg == nullptr || input.cfg->Para().empty()) return;
  const std::int32_t id = RandomHelper::Sample(input.cfg->Para());
  // An id of 0 in Para is a deliberate blank: [0, 0, 7] gives item 7 in one draw out of three and
  // nothing otherwise.
  if (id == 0) return;
  PlaceTreasureById(id);
}

void PlotEffectAddTreatureByWeight::DoEffect(PlotEffectInput& input) {
  if (Seams::PlayScreen::Get() == nullptr || input.cfg == nullptr || input.cfg->Para().empty()) return;
  Seams::ITreasureRunState* treasure = Seams::TreasureRunState::Get();
  std::vector<std::int32_t> candidates;
  for (std::int32_t id : input.cfg->Para()) {
    // With no item system, or with nothing in the slots, nothing can be equipped and the id is
    // kept without asking IsEquipped.
    if (treasure == nullptr || treasure->IsSlotMapEmpty() || !treasure->IsEquipped(id)) candidates.push_back(id);
  }
  if (candidates.empty()) return;
  std::vector<::cfg::RewardWeight> weights;
  for (const auto& w : input.cfg->RewardWeights()) {
    ::cfg::RewardWeight entry;
    entry.SetType(w.Type());
    // A quality that no candidate has gets weight 0, so the draw is not spent on it: with A 70 and
    // S 30 and no S candidate, the weights become A 70 and S 0. New entries are built because the
    // row is read-only.
    entry.SetValue(StaticHelper::GetItemQualityCount(candidates, w.Type()) >= 1 ? w.Value() : 0);
    weights.push_back(entry);
  }
  const ::cfg::TypeQuality quality = StaticHelper::RandomTypeQuality(weights);
  std::vector<std::int32_t> ofQuality;
  for (std::int32_t id : candidates) {
    const auto* item = ItemHelper::GetItemCfg(id);
    if (item != nullptr && item->Quality() == quality) ofQuality.push_back(id);
  }
  // Still possible, for example when the candidates' quality has no weight entry. Nothing is
  // placed then; this kind has no fallback to Para[0] as PlotEffectAddItem has.
  if (ofQuality.empty()) return;
  const std::int32_t id = RandomHelper::Sample(ofQuality);
  if (id == 0) return;
  PlaceTreasureById(id);
}

// ---- heroines and counters ----

void PlotEffectAddFemaleLike::DoEffect(PlotEffectInput& input) {
  if (input.cfg == nullptr) return;
  (void)input.cfg->StrValue();
}

void PlotEffectAddCountFilter::DoEffect(PlotEffectInput& input) {
  if (input.cfg == nullptr) return;
  if (PlotManager* plots = Plots()) plots->AddCountFilter(input.cfg->AddCountFilter());
}

// The caller owns the new handler and must test for null before using it.
std::unique_ptr<PlotEffect> CreatePlotEffect(::cfg::PlotEffectType type) {
  using T = ::cfg::PlotEffectType;
  switch (type) {
    case T::SETPERIOD: return std::make_unique<PlotEffectSetPeriod>();
    case T::ADDSTONE: return std::make_unique<PlotEffectAddStone>();
    case T::ADDATTR: return std::make_unique<PlotEffectAddAttr>();
    case T::ADDTEATURE: return std::make_unique<PlotEffectAddTreature>();
    case T::ADDFEMALE: return std::make_unique<PlotEffectAddFemaleLike>();
    case T::ADDCOUNTFILTER: return std::make_unique<PlotEffectAddCountFilter>();
    case T::ADDTEATUREBYWEIGHT: return std::make_unique<PlotEffectAddTreatureByWeight>();
    case T::ADDITEM: return std::make_unique<PlotEffectAddItem>();
    case T::ADDGFITEM: return std::make_unique<PlotEffectAddGFByWeight>();
    case T::ADDZFITEM: return std::make_unique<PlotEffectAddZFByWeight>();
    case T::ADDFLITEM: return std::make_unique<PlotEffectAddFLByWeight>();
    case T::RANDOMADDATTR: return std::make_unique<PlotEffEctRandomAddAttr>();
    case T::UNLOCKWEAPON: return std::make_unique<PlotEffectUnLockWeapon>();
    // Types without an effect are listed by name and there is no default label, so a compiler that
    // checks enum switches can point out a newly added type. The return after the switch covers
    // values outside the enumeration.
    case T::ADDZHENYUAN:
    case T::TRIGGERHISTORY:
    case T::ROLEMOVE:
    case T::ADDGOODS:
      return nullptr;
  }
  return nullptr;
}

}  // namespace App::Runtime
