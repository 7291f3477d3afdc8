#pragma once
// The rules of the paranormal items. An item's current attributes are its
// row's AddAttr grown by its level (single precision: 10 grows to 11, 13, 15
// at 0.1); an equipped item adds them to the hero under "GongFaBaseAttr"
// through the equipment attribute rule, joins its sets and lends its
// ToFabaoAttr to the souls under "GongFaAttr". Removing an equipped item
// sells it for its buy price in the life's gold. Also the collection lists
// by quality.
//
//   auto* items = QXArchitecture::Interface().GetSystem<TreasureSystem>();
//   items->AddTreasure(id, slot);   // only into a slot that holds -1
//   items->RemoveTreasure(id);      // sale
//
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "framework/ui/widgets/GridWithCategoriesUtil.h"
#include "game/systems/equipment/EquipmentAttrRule.h"

namespace App::Runtime {

class TreasureModel;
class CategoryWeaponsModel;

class CellWeaponsModel : public ZEL::Core::UI::Widgets::CellModelBase {
 public:
  std::int32_t WeaponsId = 0;
};

class CategoryWeaponsModel : public ZEL::Core::UI::Widgets::ListCategoryModel<CellWeaponsModel> {};

class TreasureSystem : public ZEL::Architecture::AbstractSystem {
 public:
  using AddAttrList = std::vector<::cfg::Role::AddAttr>;

  // `value` grown from level `previous` to level `current`.
  float CalculationAttrValue(float value, std::int32_t current, std::int32_t previous) const;
  void SetCurAttrs(std::int32_t id, AddAttrList attrs);
  // The item's current attributes (an empty list for an id without them).
  const AddAttrList& GetCurAttrs(std::int32_t id) const;
  const ::cfg::item::ItemTreasureCfg* getTreasCfgById(std::int32_t id) const;

  // Raises an item's level by one (not beyond WeaponsMaxLevel), grows its
  // current attributes, saves the record and sends WeaponRefreshEvent;
  // false when the item has no level or is at the top.
  bool UpLevelById(std::int32_t id);

  // Start of a life: five empty slots, nothing carried, no contribution.
  void initEachGame();
  // Equips into `slot` when it holds -1; an item already equipped goes to
  // the bag with the toast "灵异物品已放入背包".
  void AddTreasure(std::int32_t id, std::int32_t slot);
  bool checkHasTreasure(std::int32_t id) const;
  // The equipment attribute rule under "GongFaBaseAttr".
  void RefreshBaseAttr();
  // Adds (takes back) the item's to-soul attributes, then refreshes the souls.
  void checkEffect(std::int32_t id, bool add);
  // Sells an equipped item: its price to the gold, its slot empty, its sets
  // and to-soul attributes gone.
  void RemoveTreasure(std::int32_t id);
  void SellTreasureStone(std::int32_t id);
  AttrDict GetAllBaseAttr() const;
  AttrDict getAllToFabaoAttr() const;

  // The ids of one quality in collection order: unlocked first, then the
  // higher level.
  std::vector<std::int32_t> GetWeaponsIdListByQuality(::cfg::TypeQuality quality) const;
  std::vector<std::shared_ptr<CategoryWeaponsModel>> GetWeaponsModelsByQuality(::cfg::TypeQuality quality,
                                                                               const std::string& name) const;
  // Tab 0: a category per quality, named names[i + 1]; tab n: the category
  // of qualities[n - 1] named names[n].
  std::vector<std::shared_ptr<CategoryWeaponsModel>> GetWeaponsList(std::int32_t tab,
                                                                    const std::vector<std::string>& names,
                                                                    const std::vector<::cfg::TypeQuality>& qualities) const;

 protected:
  void OnInit() override;

 private:
  TreasureModel* _model = nullptr;
  std::map<std::int32_t, AddAttrList> CurAttrDict;
};

}  // namespace App::Runtime
