#pragma once
// The item bag's rules over the inventory: the sorted categories of a bag
// tab, the go-to from an item to the screen where it is used, single pieces
// into and out of the bag of the life (with a save of the life), the sale
// of a bag item for the life's gold, and emptying the life's bag when a
// life starts. It keeps no state: counts live in the inventory, gold in the
// run state.
//
// The go-to opens screens built above this library by their view names
// (kJumpTargets); a screen that needs an opening parameter registers a
// maker for it (SetJumpParamMaker). A screen that is not registered is
// logged and nothing opens or closes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/architecture/Roles.h"
#include "framework/ui/core/UIViewParam.h"
#include "framework/ui/widgets/GridWithCategoriesUtil.h"

namespace App::Runtime {

class Item;

// One held item of a bag cell.
struct CommonItemData {
  Item* item = nullptr;
};

class CategoryModel;

class CellModel : public ZEL::Core::UI::Widgets::CellModelBase {
 public:
  std::shared_ptr<App::Runtime::CommonItemData> CommonItemData;
};

class CategoryModel : public ZEL::Core::UI::Widgets::ListCategoryModel<CellModel> {};

class ItemBagSystem : public ZEL::Architecture::AbstractSystem {
 public:
  // The two bags (an item row's BagType).
  enum class ItemBagType : std::int32_t { OutsideBag = 1, InsideBag = 2 };
  // The item kinds (an item row's Type).
  enum class itemType : std::int32_t { All = 0, itemType_1 = 1, itemType_2 = 2, itemType_3 = 3, itemType_4 = 4, itemType_5 = 5 };

  // Where a jump type leads: the view's name and, for the talent tree, the
  // tree to show (0: no parameter).
  struct JumpTarget {
    ::cfg::item::JumpType type;
    std::string_view view;
    std::int32_t treeType;
  };
  static constexpr std::array<JumpTarget, 8> kJumpTargets = {{
      {::cfg::item::JumpType::JumpToTreasure, "GhostChestView", 0},
      {::cfg::item::JumpType::JumpToExercises, "TalentTreeView", 1},  // GFTREE
      {::cfg::item::JumpType::JumpToPellet, "TalentTreeView", 4},     // DYTREE
      {::cfg::item::JumpType::JumpToZhenFa, "TalentTreeView", 2},     // ZFTREE
      {::cfg::item::JumpType::JumpToFuLu, "TalentTreeView", 3},       // FLTREE
      {::cfg::item::JumpType::JumpToSummon, "LuckyView", 0},
      {::cfg::item::JumpType::JumpToZhenYuan, "VitalSpiritView", 0},
      {::cfg::item::JumpType::JumpToFriend, "PartnerView", 0},
  }};
  // The bag screens the go-to closes.
  static constexpr std::string_view kBagTipView = "ItemBagTipView";
  static constexpr std::string_view kBagView = "ItemBagView";
  static constexpr std::string_view kJumpError = "=================跳转错误类型界面===============";

  using ParamMaker = std::function<std::shared_ptr<ZEL::Core::UI::UIViewParam>(std::int32_t treeType)>;
  // The opening parameter of a go-to view (the talent tree's, by tree type).
  static void SetJumpParamMaker(std::string_view view, ParamMaker maker);

  // The categories of tab `iTabType` of bag `iBagType`: for tab 0 one per
  // tab type 1, 2, ... named by tabNames in order; else one named by
  // tabNames[0]. Items with a count above 0, higher quality first, then the
  // larger count.
  std::vector<std::shared_ptr<CategoryModel>> GetBagItemCategories(std::int32_t iTabType, std::int32_t iBagType,
                                                                   const std::vector<std::string>& tabNames) const;
  std::vector<std::shared_ptr<CategoryModel>> CreateBagItemCategories(
      std::int32_t numCategories, const std::vector<std::vector<Item*>>& tabTypeLists,
      const std::vector<std::string>& tabNames) const;
  std::shared_ptr<CellModel> CreatItemModel(const std::shared_ptr<CategoryModel>& parentCategory, std::int32_t id,
                                            Item* item) const;
  // Items of the bag's tab with a count above 0, sorted.
  static std::vector<Item*> SortedTab(std::int32_t tabType, std::int32_t bagType);

  // Opens the screen of the jump type, then closes the bag's tip and the bag.
  void GoToViewByJumpType(::cfg::item::JumpType type);

  // Adds `num` of the item (into its bag), then saves the life.
  void AddBagById(std::int32_t id, std::int32_t num);
  // Takes one: saves the life on success, shows "使用物品失败" otherwise;
  // sends BagRefreshEvent either way. True when one was taken (whoever pays
  // or equips for the piece does so only then).
  bool RemoveBagById(std::int32_t id);
  // Pays the item's sale price (BuyPrice.Num) into the life's gold with a
  // toast; the item stays.
  void SellStone(std::int32_t Id);
  // One copy sold from the bag: taken out first, then its sale price paid.
  // False (nothing paid) when none was taken.
  bool SellFromBag(std::int32_t id);
  // The held count, 0 when not held.
  std::int32_t GetItemBagNumById(std::int32_t Id) const { return HeldCount(Id); }
  static std::int32_t HeldCount(std::int32_t id);
  // Start of a life: the life's bag is emptied.
  void initEachGame();

 protected:
  void OnInit() override {}
};

}  // namespace App::Runtime
