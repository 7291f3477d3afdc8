/*
 * Builds the bag's sorted view data from the inventory, carries single items in and out with a
 * save of the run, and leads from an item to its screen. The category methods form a chain:
 * SortedTab filters and orders the items, CreateBagItemCategories groups them and CreatItemModel
 * wraps each one in a cell. A sale joins RemoveBagById and SellStone, paying only after the
 * removal has succeeded. The parameter makers are the one thing kept between calls, in a map
 * shared by the whole process.
 */
#include "game/systems/itembag/ItemBagSystem.h"

#include <algorithm>
#include <map>

#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/widgets/ColorString.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/systems/common/RunState.h"
#include "game/systems/common/SystemEvents.h"
#include "platform/core/Log.h"

namespace App::Runtime {

using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::CellType;
using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIViewRegistry;

namespace {

// The map is built on first use, so a maker can be registered even during static initialisation.
// std::less<> lets a string_view be looked up without building a string.
std::map<std::string, ItemBagSystem::ParamMaker, std::less<>>& ParamMakers() {
  static std::map<std::string, ItemBagSystem::ParamMaker, std::less<>> makers;
  return makers;
}

}  // namespace

// A later maker for the same view replaces the earlier one, and an empty maker removes the entry.
void ItemBagSystem::SetJumpParamMaker(std::string_view view, ParamMaker maker) {
  if (maker) {
    ParamMakers()[std::string(view)] = std::move(maker);
  } else if (auto it = ParamMakers().find(view); it != ParamMakers().end()) {
    ParamMakers().erase(it);
  }
}

std::int32_t ItemBagSystem::HeldCount(std::int32_t id) {
  const Item* item = ItemHelper::GetItem(id);
  return item == nullptr ? 0 : item->LeftNum();
}

std::vector<Item*> ItemBagSystem::SortedTab(std::int32_t tabType, std::int32_t bagType) {
  std::vector<Item*> items;
  if (auto list = ItemHelper::GetItemListByTabType(tabType, bagType)) {
    for (Item* item : *list)
      if (item != nullptr && item->LeftNum() > 0) items.push_back(item);
  }
  // An item without a config row counts as quality 0 instead of being dereferenced.
  auto quality = [](const Item* i) { return i->Cfg() == nullptr ? 0 : static_cast<int>(i->Cfg()->Quality()); };
  // Quality decides first and count only breaks ties: quality 3 with 7 pieces, then quality 3 with
  // 1, then quality 2 with 50. Items equal in both keep the inventory's order, so the display does
  // not shuffle between calls.
  std::stable_sort(items.begin(), items.end(), [&](const Item* a, const Item* b) {
    if (quality(a) != quality(b)) return quality(a) > quality(b);
    return a->LeftNum() > b->LeftNum();
  });
  return items;
}

std::vector<std::shared_ptr<CategoryModel>> ItemBagSystem::GetBagItemCategories(
    std::int32_t iTabType, std::int32_t iBagType, const std::vector<std::string>& tabNames) const {
  std::vector<std::vector<Item*>> lists;
  if (iTabType != 0) {
    lists.push_back(SortedTab(iTabType, iBagType));
  } else {
    // Tab types start at 1 and names at index 0, so the list of type t lands at index t - 1 beside
    // its name. Three names give types 1, 2 and 3; a tab without items still gets its empty
    // category.
    for (std::size_t t = 1; t <= tabNames.size(); ++t) lists.push_back(SortedTab(static_cast<std::int32_t>(t), iBagType));
  }
  return CreateBagItemCategories(static_cast<std::int32_t>(lists.size()), lists, tabNames);
}

std::vector<std::shared_ptr<CategoryModel>> ItemBagSystem::CreateBagItemCategories(
    std::int32_t numCategories, const std::vector<std::vector<Item*>>& tabTypeLists,
    const std::vector<std::string>& tabNames) const {
  std::vector<std::shared_ptr<CategoryModel>> categories;
  // Bounded by the lists as well as by the requested number, so too large a number is cut short. A
  // category without a matching name gets an empty one.
  for (std::int32_t i = 0; i < numCategories && static_cast<std::size_t>(i) < tabTypeLists.size(); ++i) {
    auto category = std::make_shared<CategoryModel>();
    category->name = static_cast<std::size_t>(i) < tabNames.size() ? tabNames[static_cast<std::size_t>(i)] : std::string();
    // Cell ids restart at 0 in each category, so an id identifies a cell only together with its
    // parent.
    std::int32_t id = 0;
    for (Item* item : tabTypeLists[static_cast<std::size_t>(i)]) category->items.push_back(CreatItemModel(category, id++, item));
    categories.push_back(std::move(category));
  }
  return categories;
}

std::shared_ptr<CellModel> ItemBagSystem::CreatItemModel(const std::shared_ptr<CategoryModel>& parentCategory,
                                                         std::int32_t id, Item* item) const {
  auto cell = std::make_shared<CellModel>();
  cell->SetParentCategory(parentCategory);
  cell->SetId(id);
  cell->SetType(CellType::VALID);
  cell->CommonItemData = std::make_shared<App::Runtime::CommonItemData>();
  // The cell borrows the item and does not own it, so it is usable only while the inventory keeps
  // that item.
  cell->CommonItemData->item = item;
  return cell;
}

void ItemBagSystem::GoToViewByJumpType(::cfg::item::JumpType type) {
  const auto target = std::find_if(kJumpTargets.begin(), kJumpTargets.end(), [type](const auto& t) { return t.type == type; });
  if (target == kJumpTargets.end()) {
    Engine::Debug::LogError("bag: " + std::string(kJumpError));
    return;
  }
  // Both the view and the UI manager are checked before anything opens or closes, so a failed jump
  // leaves the bag on screen.
  const auto* info = UIViewRegistry::FindByName(target->view);
  UIManager* ui = UIManager::Instance();
  if (info == nullptr || ui == nullptr) {
    Engine::Debug::LogError("bag: the screen " + std::string(target->view) + " is not registered");
    return;
  }
  std::shared_ptr<ZEL::Core::UI::UIViewParam> param;
  // Views without a maker open with a null parameter. Several jump types share TalentTreeView, and
  // the tree type passed here tells them apart: JumpToFuLu passes 3, JumpToZhenFa 2.
  if (auto it = ParamMakers().find(target->view); it != ParamMakers().end()) param = it->second(target->treeType);
  ui->OpenView(info->type, std::move(param)).Forget();
  for (std::string_view bagView : {kBagTipView, kBagView})
    if (const auto* bag = UIViewRegistry::FindByName(bagView)) ui->CloseView(bag->type);
}

void ItemBagSystem::AddBagById(std::int32_t id, std::int32_t num) {
  ItemHelper::AddItem(id, num, false);
  RunState::SaveRun(GetSystem<GameStorageSystem>());
}

bool ItemBagSystem::RemoveBagById(std::int32_t id) {
  const bool taken = ItemHelper::UseItem(id, 1, false);
  if (taken) {
    RunState::SaveRun(GetSystem<GameStorageSystem>());
  } else {
    RunState::Toast("使用物品失败");
  }
  // Sent after a failed removal too, so listeners can redraw a bag that showed an item no longer
  // held.
  ZEL::Event::TypeEventSystem::Global().Send(BagRefreshEvent{});
  return taken;
}

bool ItemBagSystem::SellFromBag(std::int32_t id) {
  // Out of the bag first: a copy that is no longer there pays nothing.
  if (!RemoveBagById(id)) return false;
  // The price comes from the config row, not from the held item, so it can still be found after
  // the last copy has left the bag.
  SellStone(id);
  return true;
}

void ItemBagSystem::SellStone(std::int32_t Id) {
  const auto* row = ItemHelper::GetItemCfg(Id);
  if (row == nullptr) {
    Engine::Debug::LogWarning("bag: no item row " + std::to_string(Id) + " to sell");
    return;
  }
  const std::int32_t price = row->BuyPrice().Num();
  RunState::Toast("出售" + RichTextExtension::Color(row->Name(), ColorString::GetColorStringByQuality(row->Quality())) +
                  "道具获得" + std::to_string(price) + "金币");
  RunState::AddStone(price);
}

void ItemBagSystem::initEachGame() { ItemHelper::ClearBag(BagType::Life); }

}  // namespace App::Runtime
