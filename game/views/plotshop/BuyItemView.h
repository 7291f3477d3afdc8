#pragma once
// The draw-card shop of a plot event: up to four souls ("Soul") or pills
// ("Consumable") on offer for the run's gold. Buying one continues the
// story at the event's success plot; leaving (after its question) at its
// give-up plot. Gold buys a new offer (the refresh price is fixed when the
// shop opens); rewarded ads give gold a number of times that grows with
// the years lived; the odds of each quality are shown and tabled
// (GhostTipsView).
//
//   auto p = std::make_shared<BuyItemViewParam>();   // game/core/seams/ViewParams.h
//   p->title = "驾驭恶灵"; p->itemType = "Soul"; p->plots = {succ, giveUp};
//   UIManager::Instance()->OpenView<BuyItemView>(p).Forget();
//
// The prices and what a purchase does are PlotShopRules'
// (game/systems/plotshop/PlotShopRules.h). A "Treasure" shop builds no
// offer and its refresh takes no gold.
//
// While a tutorial group shows, the offer is drawn but no cell is built:
// the tutorial waits for IsOfferReady(), then calls SetShowList and
// InitItem. The gold and period hooks live from each showing to its close.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "game/core/seams/ViewParams.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace cfg {
class TalentTreeUpgradeCfg;
}

namespace App::Runtime::View {

class BuyItemViewController : public Engine::ComponentOf<BuyItemViewController, ZEL::Core::UI::UIController> {
 public:
  BuyItemViewController() = default;
  BuyItemViewController(const BuyItemViewController&) = default;

  template <class T>
  using Ref = Engine::Ref<T>;

  Ref<Engine::Button> _buttonClose;
  Ref<Engine::Text> _selfStone;
  Ref<Engine::Text> _title;
  Ref<Engine::Transform> _contentRoot;
  Ref<Engine::SceneObject> itemConsumable, itemTreasure, itemSoul;
  // The template of the current kind (pills and treasures).
  Ref<Engine::SceneObject> item;
  Ref<Engine::Button> _buttonRefreshGeneral;
  Ref<Engine::Text> _priceRefresh;
  std::vector<Ref<Engine::Text>> probabilityList;
  Ref<Engine::Button> watchAdBtn;
  Ref<Engine::Text> watchRewadText, watchAdNumText, probabilityTitle;  // (sic)
  Ref<Engine::SceneObject> RootContent;
  Ref<Engine::Button> btnDanyaoDiscount;
  Ref<Engine::Button> Btn;
  static void Register();
};

class BuyItemView : public ZEL::Core::UI::ViewOf<BuyItemViewController, BuyItemViewParam> {
 public:
  static constexpr const char* kNoGold = "金币不足！";
  static constexpr const char* kExpensive = "#CA3333";
  static constexpr const char* kAffordable = "#FFFFFF";

  // ---- the offer (the tutorial's hook too) ----
  void SetShowList(const std::vector<std::int32_t>* items);
  void SetShowList(const std::vector<std::int32_t>& items) { SetShowList(&items); }
  // Rebuilds the cells from the offer list.
  void InitItem();
  // The current showing has finished opening (its offer is drawn).
  bool IsOfferReady() const { return _offerReady; }
  const std::vector<std::int32_t>& ShowList() const { return _itemsShowList; }

  // ---- prices (PlotShopRules') ----
  static std::int32_t SoulPrice(std::int32_t soulId);
  static std::int32_t PillPrice(std::int32_t itemId);
  // A pill's price at a discount in percent (the store's ItemDiscount).
  static std::int32_t PillPriceFor(std::int32_t buyPrice, std::int32_t discount);
  // The price of an offered id in this shop's kind (0 for another kind).
  std::int32_t PriceOf(std::int32_t id) const;
  std::int32_t RefreshPrice() const { return _pricerefresh; }

  // ---- the player's choices ----
  void BuyPill(std::int32_t id);
  void BuySoul(std::int32_t id);
  void OnRefreshClick();
  void onClickWatchAdBtn();
  void OnBtnDanyaoDiscountClick();
  void OnButtonCloseClick();

  std::int32_t IdPlotSucc() const { return _idPlotSucc; }
  std::int32_t IdPlotFail() const { return _idPlotFail; }
  // The question asked when the player gives up the shop.
  const std::string& GiveupDialogInfo() const { return _giveupDialogInfo; }
  const std::string& ItemType() const { return _itemType; }
  bool CanWatch() const { return bCanWatch; }
  // The ad allowance of this life (GoldByAD) and the ads watched in it.
  std::int32_t AdAllowance() const;
  // The offered cells by id.
  const std::map<std::int32_t, Engine::Ref<Engine::SceneObject>>& Cells() const { return ItemDict; }

  void RefreshSelfStone();
  void RefreshItemPrice();
  void SetRefreshPrice();
  void refreshProbabilityUI();
  void RefreshWatchBtnUI();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void SetItemType(const std::string& type);
  void DrawOffer();
  void BuildPillCell(std::int32_t id);
  void BuildSoulCell(std::int32_t id);
  Engine::SceneObject* MakeCell(const Engine::Ref<Engine::SceneObject>& templ, std::int32_t id);
  void Finish();
  void Unhook();

  std::int32_t _pricerefresh = 0;
  std::int32_t _idPlotSucc = 0;
  std::int32_t _idPlotFail = 0;
  std::vector<std::int32_t> _itemsShowList;
  std::string _giveupDialogInfo;
  std::string _itemType;
  bool bCanWatch = false;
  bool _offerReady = false;
  bool _finished = false;
  std::map<std::int32_t, Engine::Ref<Engine::SceneObject>> ItemDict;
  const ::cfg::TalentTreeUpgradeCfg* _talentTreeUpgradeCfg = nullptr;
  std::vector<std::shared_ptr<ZEL::Event::IUnregister>> _hooks;
};

}  // namespace App::Runtime::View
