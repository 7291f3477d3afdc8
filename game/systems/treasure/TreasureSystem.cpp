/*
 * Applies the rules for equipping, levelling, selling and listing the items whose state
 * TreasureModel holds. CurAttrDict caches each item's attributes as grown by its level; it is
 * built at start from the table and the record and then kept in step by UpLevelById. Equipping and
 * selling change the slot first and then recompute the hero's share from all slots, while the
 * share lent to the souls is added or taken back for the one item. The list methods only read:
 * they sort ids by unlock and level and wrap them as grid categories.
 */
#include "game/systems/treasure/TreasureSystem.h"

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/widgets/ColorString.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameKeys.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/systems/common/RunState.h"
#include "game/systems/common/SystemEvents.h"
#include "game/systems/fetter/FetterSystem.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/treasure/TreasureModel.h"

namespace App::Runtime {

using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::CellType;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::Extensions::RichTextExtension;

namespace {

// The paranormal items as the game core reaches them (plot effects and
// locks); always through the architecture, so it never outlives the model.
class TreasureRunState final : public Seams::ITreasureRunState {
 public:
  bool IsUnLockById(std::int32_t id) override {
    auto* model = Model();
    return model != nullptr && model->IsUnLockById(id);
  }
  void AddUnLockById(std::int32_t id) override {
    if (auto* model = Model()) model->AddUnLockById(id);
  }
  bool IsEquipped(std::int32_t id) override {
    auto* model = Model();
    return model != nullptr && model->GetTreasureIndexById(id) != TreasureModel::kEmpty;
  }
  bool IsSlotMapEmpty() override {
    // Without a model the slots are reported as empty, in line with the other queries, which then
    // answer false or null.
    auto* model = Model();
    return model == nullptr || model->CharacterTreasureDict.empty();
  }
  AllAttrsCtrl* AttrsCtrl() override {
    auto* model = Model();
    return model == nullptr ? nullptr : &model->AttrsCtrl;
  }

 private:
  static TreasureModel* Model() { return QXArchitecture::Interface().GetModel<TreasureModel>(); }
};

}  // namespace

void TreasureSystem::OnInit() {
  _model = GetModel<TreasureModel>();
  if (_model == nullptr) return;
  if (auto* storage = GetSystem<GameStorageSystem>()) storage->Register(GameStorageSystem::kTreasureModel, *_model);
  // Only the instance the architecture itself holds installs the seam; a system set up elsewhere
  // leaves the installed one in place.
  if (QXArchitecture::Interface().GetSystem<TreasureSystem>() == this)
    Seams::TreasureRunState::Set(std::make_shared<TreasureRunState>());
  CurAttrDict.clear();
  for (const auto& [id, level] : _model->LevelDict()) {
    const auto* row = getTreasCfgById(id);
    if (row == nullptr) continue;  // stays in the record
    // A copy, since the loop below overwrites the values and the table row must keep its base
    // numbers for the next calculation.
    AddAttrList attrs = row->AddAttr();
    // Growth starts from the row's base at level 0, so a level 3 item is grown by three levels in
    // one call. The result is cut to a whole number before it is cached.
    for (auto& a : attrs)
      a.SetValue(EquipmentAttrRule::TruncToInt(CalculationAttrValue(static_cast<float>(a.Value()), level, 0)));
    CurAttrDict[id] = std::move(attrs);
  }
}

// Only the difference of the two levels counts: (3, 0) grows the value by three levels, (4, 3) by
// one. The value passed in must therefore already stand at `previous`.
float TreasureSystem::CalculationAttrValue(float value, std::int32_t current, std::int32_t previous) const {
  return EquipmentAttrRule::Grow(value, current - previous, ConfigManager::Tables().Vertical().WeaponsAttrPercentage());
}

void TreasureSystem::SetCurAttrs(std::int32_t id, AddAttrList attrs) { CurAttrDict[id] = std::move(attrs); }

// The reference points into the cache, so a later SetCurAttrs or UpLevelById for the same id
// changes what the caller sees. Ids without an entry share one static empty list.
const TreasureSystem::AddAttrList& TreasureSystem::GetCurAttrs(std::int32_t id) const {
  static const AddAttrList none;
  auto it = CurAttrDict.find(id);
  return it == CurAttrDict.end() ? none : it->second;
}

const ::cfg::item::ItemTreasureCfg* TreasureSystem::getTreasCfgById(std::int32_t id) const {
  return ConfigManager::Tables().Treasure().GetOrDefault(id);
}

bool TreasureSystem::UpLevelById(std::int32_t id) {
  if (_model == nullptr) return false;
  auto& levels = _model->LevelDict();
  auto it = levels.find(id);
  if (it == levels.end() || _model->IsMaxLevelById(id)) return false;
  // Taken by value before the raise, because `it` refers to the very entry that UpLevelDictById
  // increments. From level 2, `before` stays 2 and the cached values grow by 3 - 2 = 1 level.
  const std::int32_t before = it->second;
  _model->UpLevelDictById(id);
  auto attrs = CurAttrDict.find(id);
  // An id that had no table row at start has no cached attributes; its level still rises and is
  // saved.
  if (attrs != CurAttrDict.end()) {
    for (auto& a : attrs->second)
      a.SetValue(EquipmentAttrRule::TruncToInt(CalculationAttrValue(static_cast<float>(a.Value()), before + 1, before)));
  }
  // UpLevelDictById does not save by itself. Saving comes before the event, so listeners run when
  // the new level has already been handed to the store.
  _model->SaveData();
  ZEL::Event::TypeEventSystem::Global().Send(WeaponRefreshEvent{});
  return true;
}

void TreasureSystem::initEachGame() {
  if (_model == nullptr) return;
  _model->CharacterTreasureDict.clear();
  // The slots must exist as entries holding -1: AddTreasure refuses a slot the dictionary does not
  // contain, and the model fills only one that holds -1. Slots 0 to 4 are created here.
  for (std::int32_t slot = 0; slot < TreasureModel::kSlotCount; ++slot)
    _model->CharacterTreasureDict.Set(slot, TreasureModel::kEmpty);
  _model->TreasureBagList.clear();
  _model->tempBaseAttrsDict.clear();
}

void TreasureSystem::AddTreasure(std::int32_t id, std::int32_t slot) {
  if (_model == nullptr || !_model->CharacterTreasureDict.Contains(slot)) return;
  // The duplicate test comes before the test for an occupied slot, so a second copy goes to the
  // bag even when the requested slot is taken. A different item aimed at an occupied slot changes
  // nothing.
  if (checkHasTreasure(id)) {
    if (auto* bag = GetSystem<ItemBagSystem>()) bag->AddBagById(id, 1);
    RunState::Toast("灵异物品已放入背包");
    return;
  }
  if (_model->CharacterTreasureDict.Get(slot) != TreasureModel::kEmpty) return;
  _model->SetCharacterTreasureById(id, slot);
  if (const auto* row = getTreasCfgById(id))
    if (auto* fetters = GetSystem<FetterSystem>()) fetters->AddFetter(row->FetterIdList(), id);
  // The hero's sum is read from the slots, so this has to follow the slot change.
  RefreshBaseAttr();
  checkEffect(id, true);
}

bool TreasureSystem::checkHasTreasure(std::int32_t id) const {
  return _model != nullptr && _model->GetTreasureIndexById(id) != TreasureModel::kEmpty;
}

// Hands over a sum rebuilt from all slots rather than a change for one item, together with the
// last contribution kept in the model. Call it after each slot change.
void TreasureSystem::RefreshBaseAttr() {
  if (_model == nullptr) return;
  EquipmentAttrRule::Refresh(RunState::Hero(), AttrSourceKey::GongFaBaseAttr, _model->AttrsCtrl,
                             _model->tempBaseAttrsDict, GetAllBaseAttr());
}

// Works by difference, unlike RefreshBaseAttr: call it once with true on equipping and once with
// false on removal. Both directions use the same row list and the same key so that they cancel
// out; a repeated call would count the item twice. The souls are refreshed afterwards because
// their attribute store has just changed.
void TreasureSystem::checkEffect(std::int32_t id, bool add) {
  const auto* row = getTreasCfgById(id);
  auto* souls = GetModel<GeneralSoulModel>();
  if (row == nullptr || souls == nullptr) return;
  if (add) {
    souls->AttrsCtrl.AddValueByList(row->ToFabaoAttr(), AttrSourceKey::GongFaAttr, true);
  } else {
    souls->AttrsCtrl.ReduceValueByList(row->ToFabaoAttr(), AttrSourceKey::GongFaAttr, true);
  }
  if (auto* system = GetSystem<GeneralSoulSystem>()) system->RefreshBaseAttr();
}

// checkHasTreasure also covers a missing model, which is why _model is used below without a test.
// The slot must be emptied before RefreshBaseAttr, or the sum would still include the sold item.
void TreasureSystem::RemoveTreasure(std::int32_t id) {
  if (!checkHasTreasure(id)) return;
  SellTreasureStone(id);
  _model->RemoveCharacterTreasureById(id);
  if (const auto* row = getTreasCfgById(id))
    if (auto* fetters = GetSystem<FetterSystem>()) fetters->RemoveFetter(row->FetterIdList(), id);
  RefreshBaseAttr();
  checkEffect(id, false);
}

// Pays and shows the toast only; the slot, sets and attributes are RemoveTreasure's work. An id
// without an item row brings no gold, yet RemoveTreasure still goes on to empty its slot.
void TreasureSystem::SellTreasureStone(std::int32_t id) {
  const auto* item = ItemHelper::GetItemCfg(id);
  if (item == nullptr) return;
  const std::int32_t price = item->BuyPrice().Num();
  RunState::Toast("出售" + RichTextExtension::Color(item->Name(), ColorString::GetColorStringByQuality(item->Quality())) +
                  "灵异物品获得" + std::to_string(price) + "金币");
  RunState::AddStone(price);
}

// Uses the cached, level-grown attributes. An equipped id without a cache entry adds nothing, as
// GetCurAttrs then returns an empty list.
AttrDict TreasureSystem::GetAllBaseAttr() const {
  AttrDict sum;
  if (_model == nullptr) return sum;
  for (const auto& [slot, id] : _model->CharacterTreasureDict) {
    (void)slot;
    if (id == TreasureModel::kEmpty) continue;
    for (const auto& a : GetCurAttrs(id)) EquipmentAttrRule::Accumulate(sum, a.Type(), a.Value());
  }
  return sum;
}

// Reads the values straight from the table rows, so the item's level has no influence here, unlike
// in GetAllBaseAttr.
AttrDict TreasureSystem::getAllToFabaoAttr() const {
  AttrDict sum;
  if (_model == nullptr) return sum;
  for (const auto& [slot, id] : _model->CharacterTreasureDict) {
    (void)slot;
    if (id == TreasureModel::kEmpty) continue;
    if (const auto* row = getTreasCfgById(id))
      for (const auto& a : row->ToFabaoAttr()) EquipmentAttrRule::Accumulate(sum, a.Type(), a.Value());
  }
  return sum;
}

// Quality comes from the general item row, not the Treasure row, so an id without an item row is
// left out. Without a model the ids stay in table order.
std::vector<std::int32_t> TreasureSystem::GetWeaponsIdListByQuality(::cfg::TypeQuality quality) const {
  std::vector<std::int32_t> ids;
  for (const auto& row : ConfigManager::Tables().Treasure().DataList()) {
    if (!row) continue;
    const auto* item = ItemHelper::GetItemCfg(row->ID());
    if (item != nullptr && item->Quality() == quality) ids.push_back(row->ID());
  }
  if (_model == nullptr) return ids;
  auto level = [this](std::int32_t id) {
    auto it = _model->LevelDict().find(id);
    return it == _model->LevelDict().end() ? 0 : it->second;
  };
  // Unlocking outranks level: a locked item at level 5 comes after an unlocked one at level 1. The
  // stable sort keeps table order between items equal in both.
  std::stable_sort(ids.begin(), ids.end(), [&](std::int32_t a, std::int32_t b) {
    const bool ua = _model->IsUnLockById(a);
    const bool ub = _model->IsUnLockById(b);
    if (ua != ub) return ua;
    return level(a) > level(b);
  });
  return ids;
}

// Cell ids count from 0 in the sorted order. A quality without items still yields one category,
// with an empty item list.
std::vector<std::shared_ptr<CategoryWeaponsModel>> TreasureSystem::GetWeaponsModelsByQuality(
    ::cfg::TypeQuality quality, const std::string& name) const {
  auto category = std::make_shared<CategoryWeaponsModel>();
  category->name = name;
  int position = 0;
  for (std::int32_t id : GetWeaponsIdListByQuality(quality)) {
    auto cell = std::make_shared<CellWeaponsModel>();
    cell->SetParentCategory(category);
    cell->SetId(position++);
    cell->SetType(CellType::VALID);
    cell->WeaponsId = id;
    category->items.push_back(std::move(cell));
  }
  return {category};
}

std::vector<std::shared_ptr<CategoryWeaponsModel>> TreasureSystem::GetWeaponsList(
    std::int32_t tab, const std::vector<std::string>& names, const std::vector<::cfg::TypeQuality>& qualities) const {
  // names[0] belongs to no quality, so names run one ahead of qualities: tab 2 shows qualities[1]
  // under names[2]. A name that is missing becomes an empty string.
  auto nameAt = [&names](std::size_t i) { return i < names.size() ? names[i] : std::string(); };
  std::vector<std::shared_ptr<CategoryWeaponsModel>> out;
  if (tab == 0) {
    for (std::size_t i = 0; i < qualities.size(); ++i) {
      auto one = GetWeaponsModelsByQuality(qualities[i], nameAt(i + 1));
      out.insert(out.end(), one.begin(), one.end());
    }
  } else if (tab >= 1 && static_cast<std::size_t>(tab) <= qualities.size()) {
    out = GetWeaponsModelsByQuality(qualities[static_cast<std::size_t>(tab - 1)], nameAt(static_cast<std::size_t>(tab)));
  }
  return out;
}

}  // namespace App::Runtime
