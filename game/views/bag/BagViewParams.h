#pragma once
// The opening arguments of the bag screens and of the screens a bag item
// opens.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIViewParam.h"

namespace App::Runtime {
class Item;
}

namespace App::Runtime::View {

class ItemBagViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  // The bag (ItemBagSystem::ItemBagType).
  std::int32_t iType = 0;
  // The tab captions: "all" first, then one per tab type.
  std::vector<std::string> TabTexts;

  // The account bag, as the hub opens it.
  static std::shared_ptr<ItemBagViewParam> OutsideBag() {
    auto p = std::make_shared<ItemBagViewParam>();
    p->iType = 1;
    p->TabTexts = {"全部", "碎片", "礼物", "天赋", "其他"};
    return p;
  }
  // The life's bag, as the play screen opens it.
  static std::shared_ptr<ItemBagViewParam> InsideBag() {
    auto p = std::make_shared<ItemBagViewParam>();
    p->iType = 2;
    p->TabTexts = {"全部", "恶灵", "灵异物", "灵媒", "灵烛"};
    return p;
  }
};

class ItemBagTipViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  App::Runtime::Item* Item = nullptr;
};

// An exchange of a bag item into its ExChange2 target.
class ItemConsumablesViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  App::Runtime::Item* leftItem = nullptr;
  const ::cfg::item::ItemCfg* rightItemCfg = nullptr;
};

// The soul detail screen: 1 info, 2 equipped, 3 in the bag.
class SoulDetailedViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t ID = 0;
  std::int32_t iType = 0;
};

// The equipment detail screen: 1 in a place or on offer, 2 in the bag.
class TreasureDetailedViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  std::int32_t ID = 0;
  std::int32_t iType = 0;
};

}  // namespace App::Runtime::View
