/*
 * Runs the shop a plot event opens, where the player buys one soul or pill, pays for a new offer,
 * watches an ad for gold, or gives up. OnShow resets the state, draws an offer and builds a cell
 * per id, kept in ItemDict for repricing. Gold changes arrive through hooks taken in OnShow and
 * dropped in OnClose. A purchase or a confirmed give-up sets _finished, answers the plot engine
 * with the success or failure plot and closes the shop. Prices and payments are left to
 * PlotShopRules.
 */
#include "game/views/plotshop/BuyItemView.h"

#include <algorithm>
#include <utility>

#include "App/Config/ConfigManager.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameEvents.h"
#include "game/core/userdata/GlobalUserData.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/Notices.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/systems/consumable/ConsumableSystem.h"
#include "game/systems/growth/TalentTreeSystem.h"
#include "game/systems/plotshop/PlotShopRules.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/views/bag/BagViewParams.h"
#include "game/views/common/ViewKit.h"
#include "game/views/plotshop/GhostTipsView.h"
#include "game/views/soul/SoulDetailedView.h"
#include "game/views/treasure/TreasureDetailedView.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using Engine::IsNull;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::Widgets::ColorString;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ViewKit::Blank;
using ViewKit::SetText;

namespace {

// Callers check the result for null and fall back to a default such as 0 or an empty list.
template <class T>
T* System() {
  return QXArchitecture::Interface().GetSystem<T>();
}
template <class T>
T* Model() {
  return QXArchitecture::Interface().GetModel<T>();
}

// Without a life the gold is 0, so a price above 0 is then drawn as too expensive.
std::int32_t Gold() {
  const GlobalUserData* life = ViewKit::Life();
  return life != nullptr ? life->stone() : 0;
}

// Frame (by the item's quality) and icon of an offer cell, loaded later.
void PaintCell(Engine::SceneObject* cell, const ::cfg::item::ItemCfg& item) {
  auto frame = Engine::FindByPath<Engine::Image>(cell, "Frame");
  auto icon = Engine::FindByPath<Engine::Image>(cell, "Frame/Icon");
  // Quality, atlas and icon name are passed by value, so nothing of the config row is needed after
  // the first suspension.
  [](Engine::Ref<Engine::Image> frame, Engine::Ref<Engine::Image> icon, int quality, std::string atlas,
     std::string name) -> Engine::Task<void> {
    auto sprite = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1);
    // The cell may have been destroyed by a refresh while the sprite loaded, so both references
    // are checked again after the waits.
    if (Engine::Image* f = frame.Get()) LoadSpriteHelper::LoadSpriteByRes(f, sprite);
    // An item without an atlas keeps its quality frame and gets no icon.
    if (Blank(atlas)) co_return;
    if (Engine::Image* i = icon.Get()) co_await LoadSpriteHelper::LoadSpriteByRes(i, atlas, name);
  }(Engine::Ref<Engine::Image>(frame), Engine::Ref<Engine::Image>(icon), static_cast<int>(item.Quality()),
    item.AltasName(), item.Icon())
      .Forget();
}

Engine::Ref<Engine::Button> CellButton(Engine::SceneObject* cell, std::string_view path) {
  return Engine::Ref<Engine::Button>(Engine::FindByPath<Engine::Button>(cell, path));
}

}  // namespace

// ---- controller ----

void BuyItemViewController::Register() {
  // The names must match the template's fields. The odds labels form a list, so they are
  // registered through ReferenceList.
  auto def = UIController::Define<BuyItemViewController>("BuyItemViewController");
  def.Reference("_buttonClose", &BuyItemViewController::_buttonClose)
      .Reference("_selfStone", &BuyItemViewController::_selfStone)
      .Reference("_title", &BuyItemViewController::_title)
      .Reference("_contentRoot", &BuyItemViewController::_contentRoot)
      .Reference("itemConsumable", &BuyItemViewController::itemConsumable)
      .Reference("itemTreasure", &BuyItemViewController::itemTreasure)
      .Reference("itemSoul", &BuyItemViewController::itemSoul)
      .Reference("_buttonRefreshGeneral", &BuyItemViewController::_buttonRefreshGeneral)
      .Reference("_priceRefresh", &BuyItemViewController::_priceRefresh)
      .Reference("watchAdBtn", &BuyItemViewController::watchAdBtn)
      .Reference("watchRewadText", &BuyItemViewController::watchRewadText)
      .Reference("watchAdNumText", &BuyItemViewController::watchAdNumText)
      .Reference("probabilityTitle", &BuyItemViewController::probabilityTitle)
      .Reference("RootContent", &BuyItemViewController::RootContent)
      .Reference("btnDanyaoDiscount", &BuyItemViewController::btnDanyaoDiscount)
      .Reference("Btn", &BuyItemViewController::Btn);
  def.ReferenceList("probabilityList", &BuyItemViewController::probabilityList);
}

// ---- life cycle ----

void BuyItemView::OnCreate() {
  // The view is cached, so these handlers are bound once here. What depends on the current life or
  // parameter belongs in OnShow.
  UIView::OnCreate();
  BuyItemViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->_buttonClose, *this, [](BuyItemView& v) {
    v.OnButtonCloseClick();
    StaticHelper::PlayClickSound();
  });
  OnClick(c->_buttonRefreshGeneral, *this, [](BuyItemView& v) {
    v.OnRefreshClick();
    StaticHelper::PlayClickSound();
  });
  OnClick(c->watchAdBtn, *this, &BuyItemView::onClickWatchAdBtn);
  OnClick(c->btnDanyaoDiscount, *this, &BuyItemView::OnBtnDanyaoDiscountClick);
  OnClick(c->Btn, *this, [](BuyItemView&) {
    if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<GhostTipsView>().Forget();
  });
  // These three are patterns for cloning and stay hidden; MakeCell switches its copies on.
  for (auto* t : {&c->itemConsumable, &c->itemTreasure, &c->itemSoul}) ViewKit::SetActive(*t, false);
}

// The shop is cached across lives: the hooks on the run's gold and period
// and the pill-discount talent are taken at every showing.
void BuyItemView::OnShow() {
  UIView::OnShow();
  // Reset because the cached view still carries the flags of its last showing; a leftover
  // _finished would make buying and closing do nothing.
  _offerReady = false;
  _finished = false;
  // Drops hooks left from an earlier showing, so a gold change does not redraw the shop twice or
  // come from a previous life.
  Unhook();
  // The hooks hold the view weakly: the life's events would otherwise keep the shop alive.
  auto weak = std::weak_ptr<BuyItemView>(std::static_pointer_cast<BuyItemView>(shared_from_this()));
  if (GlobalUserData* life = ViewKit::Life()) {
    _hooks.push_back(life->RefreshStone.Register([weak] {
      if (auto v = weak.lock()) v->RefreshSelfStone();
    }));
    _hooks.push_back(life->PromotionCtrl().periodChangeEvent.Register([weak] {
      if (auto v = weak.lock()) v->refreshProbabilityUI();
    }));
  }
  auto* talents = System<TalentTreeSystem>();
  // Has to come before DrawOffer, which shows the discount button for pills only if this is set.
  _talentTreeUpgradeCfg = talents != nullptr ? talents->GetDanyaoDiscountTalentCfg() : nullptr;

  BuyItemViewController* c = Elements();
  // The map is emptied before its cells are destroyed. Children go from last to first, so the
  // remaining indexes stay valid while the count shrinks.
  ItemDict.clear();
  if (c != nullptr && !IsNull(c->_contentRoot))
    for (int i = c->_contentRoot->childCount() - 1; i >= 0; --i)
      Engine::Object::DestroyImmediate(c->_contentRoot->GetChild(i)->sceneObject());
  auto* souls = System<GeneralSoulSystem>();
  // Read once per showing, so the price on the label is the one OnRefreshClick charges.
  _pricerefresh = souls != nullptr ? souls->GetRefreshPrice() : 0;
  // ItemDict is empty here, so this sets the gold and refresh labels; InitItem prices the new
  // cells.
  RefreshSelfStone();
  _itemType.clear();
  _itemsShowList.clear();
  if (Param() != nullptr) {
    // Set before SetItemType, which replaces this text for pills and souls. A null parameter
    // leaves the kind empty, so no offer is drawn.
    _giveupDialogInfo = Param()->giveupDialogInfo;
    if (c != nullptr) SetText(c->_title, Param()->title);
    SetItemType(Param()->itemType);
    _itemsShowList = Param()->itemsID;
  }
  DrawOffer();
  // The first plot follows a purchase and the second a give-up: {7, 9} gives 7 and 9, {7} gives 7
  // and 0.
  _idPlotSucc = Param() != nullptr && !Param()->plots.empty() ? Param()->plots[0] : 0;
  _idPlotFail = Param() != nullptr && Param()->plots.size() > 1 ? Param()->plots[1] : 0;
  // While the guide is showing, the offer stays in _itemsShowList and no cells are built here.
  if (!Seams::IsGuideShowing()) InitItem();
  refreshProbabilityUI();
  RefreshWatchBtnUI();
  _offerReady = true;
}

// The hooks go with the showing, so gold and period changes do not reach a closed shop. The
// parameter is released after that.
void BuyItemView::OnClose() {
  UIView::OnClose();
  Unhook();
  _offerReady = false;
  ForgetParam();
}

void BuyItemView::Unhook() {
  // The list is moved out first, so _hooks is already empty if an Unregister leads back here.
  auto hooks = std::move(_hooks);
  _hooks.clear();
  for (auto& h : hooks)
    if (h) h->Unregister();
}

// An unknown type changes nothing, so the kind stays as OnShow left it, empty. Treasure keeps the
// give-up text from the parameter, while pills and souls set their own.
void BuyItemView::SetItemType(const std::string& type) {
  BuyItemViewController* c = Elements();
  if (type == "Treasure") {
    _itemType = type;
    if (c != nullptr) c->item = c->itemTreasure;
  } else if (type == "Consumable") {
    _itemType = type;
    if (c != nullptr) c->item = c->itemConsumable;
    _giveupDialogInfo = "你是否放弃丹药购买";
  } else if (type == "Soul") {
    _itemType = type;
    _giveupDialogInfo = "你是否放弃恶灵驾驭";
  }
}

// A new offer of the shop's kind (souls and pills; another kind keeps it).
void BuyItemView::DrawOffer() {
  // For souls and pills the ids from the parameter are replaced by a random draw. If the system is
  // missing the list stays empty and the shop shows no cells.
  BuyItemViewController* c = Elements();
  if (_itemType == "Soul") {
    if (c != nullptr) ViewKit::SetActive(c->btnDanyaoDiscount, false);
    _itemsShowList.clear();
    if (auto* souls = System<GeneralSoulSystem>()) _itemsShowList = souls->getRandomSoulList();
  } else if (_itemType == "Consumable") {
    if (c != nullptr) ViewKit::SetActive(c->btnDanyaoDiscount, _talentTreeUpgradeCfg != nullptr);
    _itemsShowList.clear();
    if (auto* pills = System<ConsumableSystem>()) _itemsShowList = pills->getRandomItemList();
  }
}

// Null keeps the current offer. This changes the list alone; the cells follow at the next
// InitItem.
void BuyItemView::SetShowList(const std::vector<std::int32_t>* items) {
  if (items != nullptr) _itemsShowList = *items;
}

// ---- cells ----

void BuyItemView::InitItem() {
  // Rebuilds the cells from _itemsShowList. Used at showing and after a paid refresh, so the old
  // cells are removed first.
  BuyItemViewController* c = Elements();
  ItemDict.clear();
  if (c == nullptr || IsNull(c->_contentRoot)) return;
  for (int i = c->_contentRoot->childCount() - 1; i >= 0; --i)
    Engine::Object::DestroyImmediate(c->_contentRoot->GetChild(i)->sceneObject());
  for (std::int32_t id : _itemsShowList) {
    // ItemDict is keyed by id: a second cell with the same id would overwrite the first one's
    // entry, and the first would no longer be repriced.
    if (ItemDict.count(id) != 0) {
      // An offer holds each id once.
      Engine::Debug::LogError("plot shop: the offer holds " + std::to_string(id) + " twice; shown once");
      continue;
    }
    if (_itemType == "Consumable")
      BuildPillCell(id);
    else if (_itemType == "Soul")
      BuildSoulCell(id);
  }
  // The cells are built without a price, so they are priced together once the map is filled.
  RefreshItemPrice();
}

// Clones the pattern under the content root, names it by its id and enters it in ItemDict. Returns
// null without a controller or pattern, and the builders then stop.
Engine::SceneObject* BuyItemView::MakeCell(const Engine::Ref<Engine::SceneObject>& templ, std::int32_t id) {
  BuyItemViewController* c = Elements();
  if (c == nullptr || IsNull(templ)) return nullptr;
  auto cell = Engine::Instantiate(*templ, c->_contentRoot.Get());
  cell->SetName(std::to_string(id));
  cell->SetActive(true);
  ItemDict[id] = Engine::Ref<Engine::SceneObject>(cell.get());
  return cell.get();
}

void BuyItemView::BuildPillCell(std::int32_t id) {
  const auto* row = ItemHelper::GetItemCfg(id);
  BuyItemViewController* c = Elements();
  // An id without a config row gets no cell; the rest of the offer is still built.
  if (row == nullptr || c == nullptr) return;
  Engine::SceneObject* cell = MakeCell(c->itemConsumable, id);
  if (cell == nullptr) return;
  PaintCell(cell, *row);
  // The frame opens the details and RootSelected buys. Both handlers capture the id by value,
  // since they run long after this method has returned.
  OnClick(CellButton(cell, "Frame"), *this, [id](BuyItemView&) {
    auto p = std::make_shared<TreasureDetailedViewParam>();
    p->ID = id;
    p->iType = 1;
    if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<TreasureDetailedView>(p).Forget();
  });
  if (auto* name = Engine::FindByPath<Engine::Text>(cell, "TextName"))
    name->SetText(RichTextExtension::Color(row->Name(), GeneralSoulSystem::getTextColor(row->Quality())));
  // Goes through BuyPill, which checks the payment itself, so the price colour is a hint and does
  // not block the tap.
  OnClick(CellButton(cell, "RootSelected"), *this, [id](BuyItemView& v) { v.BuyPill(id); });
}

void BuyItemView::BuildSoulCell(std::int32_t id) {
  auto* souls = System<GeneralSoulSystem>();
  auto* model = Model<GeneralSoulModel>();
  BuyItemViewController* c = Elements();
  // With no soul system the row is null as well, so the check below also covers the later uses of
  // souls.
  const auto* row = souls != nullptr ? souls->getSoulBaseCfg(id) : nullptr;
  if (row == nullptr || c == nullptr) return;
  Engine::SceneObject* cell = MakeCell(c->itemSoul, id);
  if (cell == nullptr) return;
  OnClick(CellButton(cell, "Frame"), *this, [id](BuyItemView&) {
    auto p = std::make_shared<SoulDetailedViewParam>();
    p->ID = id;
    p->iType = 1;
    if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<SoulDetailedView>(p).Forget();
  });
  // Name and picture belong to the item the soul row refers to. Without that item the cell keeps
  // the pattern's look but can still be bought.
  if (const auto* item = row->ItemID_Ref()) {
    PaintCell(cell, *item);
    if (auto* name = Engine::FindByPath<Engine::Text>(cell, "TextName"))
      name->SetText(RichTextExtension::Color(item->Name(), GeneralSoulSystem::getTextColor(item->Quality())));
  }
  // Without the soul model the level reads 1.
  if (auto* level = Engine::FindByPath<Engine::Text>(cell, "Frame/level/num"))
    level->SetText(std::to_string(model != nullptr ? model->getSoulLevel(id) : 1));
  // The two marks are set for true and false alike, so the pattern's own state does not show
  // through.
  if (Engine::Transform* mark = Engine::FindByPath<Engine::Transform>(cell, "Frame/jian1"))
    mark->sceneObject()->SetActive(souls->IsHasFetter(row->FettersID(), id));
  if (Engine::Transform* mark = Engine::FindByPath<Engine::Transform>(cell, "Frame/jian2")) mark->sceneObject()->SetActive(souls->IsHasUpStarSoul(id));
  OnClick(CellButton(cell, "RootSelected"), *this, [id](BuyItemView& v) { v.BuySoul(id); });
}

// ---- prices ----

std::int32_t BuyItemView::SoulPrice(std::int32_t soulId) { return PlotShopRules::SoulPrice(soulId); }

std::int32_t BuyItemView::PillPrice(std::int32_t itemId) { return PlotShopRules::PillPrice(itemId); }

std::int32_t BuyItemView::PillPriceFor(std::int32_t buyPrice, std::int32_t discount) {
  return PlotShopRules::PillPriceFor(buyPrice, discount);
}

// Other kinds cost 0 here, though InitItem builds no cells for them.
std::int32_t BuyItemView::PriceOf(std::int32_t id) const {
  if (_itemType == "Soul") return SoulPrice(id);
  if (_itemType == "Consumable") return PillPrice(id);
  return 0;
}

// Colours by what the player can pay: with 100 gold a price of 100 is affordable and 101 is not.
// Cells that are gone are skipped.
void BuyItemView::RefreshItemPrice() {
  const std::int32_t gold = Gold();
  for (auto& [id, ref] : ItemDict) {
    Engine::SceneObject* cell = ref.Get();
    if (cell == nullptr) continue;
    const std::int32_t price = PriceOf(id);
    if (auto* label = Engine::FindByPath<Engine::Text>(cell, "price/num"))
      label->SetText(RichTextExtension::Color(std::to_string(price), price > gold ? kExpensive : kAffordable));
  }
}

// Same rule as for the cells: gold equal to the price still counts as enough.
void BuyItemView::SetRefreshPrice() {
  if (BuyItemViewController* c = Elements())
    SetText(c->_priceRefresh, std::string("<color=") + (Gold() < _pricerefresh ? kExpensive : kAffordable) + ">" +
                                  std::to_string(_pricerefresh) + "</color>");
}

// Runs on the life's RefreshStone event and after a paid refresh, so the gold, the cell prices and
// the refresh price change colour together.
void BuyItemView::RefreshSelfStone() {
  if (BuyItemViewController* c = Elements()) SetText(c->_selfStone, std::to_string(Gold()));
  RefreshItemPrice();
  SetRefreshPrice();
}

// ---- odds and ads ----

void BuyItemView::refreshProbabilityUI() {
  // Also called by the period hook, so the odds follow a change of period while the shop is open.
  BuyItemViewController* c = Elements();
  if (c == nullptr) return;
  std::vector<float> chances;
  if (_itemType == "Soul") {
    SetText(c->probabilityTitle, "恶灵概率:");
    if (auto* souls = System<GeneralSoulSystem>()) chances = souls->getProbability();
  } else if (_itemType == "Consumable") {
    SetText(c->probabilityTitle, "丹药概率:");
    if (auto* pills = System<ConsumableSystem>()) chances = pills->getProbability();
  } else {
    return;
  }
  // Stops at the shorter of the two lists. Chances are fractions: 0.25 becomes 25%, and 0.125
  // rounds up to 13%, so the shown numbers need not add up to 100.
  for (std::size_t i = 0; i < chances.size() && i < c->probabilityList.size(); ++i)
    SetText(c->probabilityList[i], "·" + std::to_string(std::lround(chances[i] * 100.0)) + "%");
}

// The allowance depends on the current plot's index, with 0 when there is no plot. Without the
// soul system it is 0, which hides the ad button.
std::int32_t BuyItemView::AdAllowance() const {
  auto* souls = System<GeneralSoulSystem>();
  PlotManager* plots = PlotManager::Instance();
  const auto* plot = plots != nullptr ? plots->CurPlotDefine() : nullptr;
  return souls != nullptr ? souls->GetWatchAdNumAboutStone(plot != nullptr ? plot->Index() : 0) : 0;
}

void BuyItemView::RefreshWatchBtnUI() {
  BuyItemViewController* c = Elements();
  if (c == nullptr) return;
  const std::int32_t allowance = AdAllowance();
  // No ads at this point of the plot: the ad button goes and the refresh button is placed at x =
  // 0.
  if (allowance == 0) {
    ViewKit::SetActive(c->watchAdBtn, false);
    if (!IsNull(c->_buttonRefreshGeneral))
      c->_buttonRefreshGeneral->transform()->SetLocalPosition(Engine::Vector3(0.0f, -284.0f, 0.0f));
    return;
  }
  ViewKit::SetActive(c->watchAdBtn, true);
  auto* model = Model<GeneralSoulModel>();
  const std::int32_t watched = model != nullptr ? model->WatchADNum : 0;
  // Stored for the tap handler, so this has to run again after an ad is watched.
  bCanWatch = allowance - watched > 0;
  SetText(c->watchRewadText, std::to_string(ConfigManager::Tables().Vertical().StoneByWatchAd()));
  // Shows what is left out of the allowance: 3 allowed and 1 watched gives 2/3, and with 3 watched
  // a red 0/3. The maximum keeps a higher count from showing a negative number.
  const std::string left = std::to_string(std::max(allowance - watched, 0));
  SetText(c->watchAdNumText,
          (bCanWatch ? left : RichTextExtension::Color(left, ColorString::redColor)) + "/" + std::to_string(allowance));
}

void BuyItemView::onClickWatchAdBtn() {
  // An allowance of 0 and a used-up one get different messages. The first is asked for anew, the
  // second comes from the last RefreshWatchBtnUI.
  if (AdAllowance() == 0) {
    Seams::Notices::Toast("你无广告观看次数");
    return;
  }
  if (!bCanWatch) {
    Seams::Notices::Toast("广告观看次数已用完");
    return;
  }
  auto weak = std::weak_ptr<BuyItemView>(std::static_pointer_cast<BuyItemView>(shared_from_this()));
  // The callback may come after the shop is closed, so it holds the view weakly and the reward
  // does not depend on it. An unsuccessful ad gives nothing.
  SDKHelper::WatchRewardAd(
      [weak](bool ok) {
        if (!ok) return;
        // The gold and the count are the life's, whether or not the shop is still open.
        const std::int32_t gift = PlotShopRules::RewardAdGold();
        // Comes after the reward, so the label reads the count as it then stands.
        if (auto v = weak.lock()) v->RefreshWatchBtnUI();
        Seams::Notices::Toast("您通过观看广告，获得" + std::to_string(gift) + "金币");
      },
      SDKHelper::AdPlace(11));
}

void BuyItemView::OnBtnDanyaoDiscountClick() {
  if (_talentTreeUpgradeCfg == nullptr) return;
  const auto* node = _talentTreeUpgradeCfg->ItemID_Ref();
  // The first attribute's value is shown as the percentage: 10 reads as a 10% reduction, and an
  // empty list as 0%.
  const auto& adds = _talentTreeUpgradeCfg->AddAttrs();
  auto p = std::make_shared<ZEL::App::Views::AlertViewParam>();
  p->title = "提示";
  p->content = "天赋:" + (node != nullptr ? node->Name() : std::string()) + "发动,购买丹药所需金币减少" +
               std::to_string(adds.empty() ? 0 : adds[0].Value()) + "%";
  p->btnConfirmText = "确定";
  p->onlyOneButton = true;
  ZEL::App::Views::UIManagerExtension::ShowAlert(ZEL::Core::UI::UIManager::Instance(), p).Forget();
}

// ---- buying, refreshing, leaving ----

void BuyItemView::BuyPill(std::int32_t id) {
  // One purchase ends the shop. Further taps before it has closed are ignored, so the player does
  // not pay twice.
  if (_finished) return;
  // A refused purchase is told as a lack of gold and leaves the shop open, so another cell can
  // still be chosen.
  if (!PlotShopRules::BuyPill(id)) {
    Seams::Notices::Toast(kNoGold);
    return;
  }
  // Set before the plot engine is answered, because the answer may lead back into this view.
  _finished = true;
  const auto* row = ItemHelper::GetItemCfg(id);
  if (auto& answer = PlotManager::Instance()->CallBackDrawCardSuccEvent) answer(_idPlotSucc, row != nullptr ? row->Name() : "");
  Finish();
}

void BuyItemView::BuySoul(std::int32_t id) {
  // Shares _finished with BuyPill and the give-up dialog, so one outcome is reported per showing.
  if (_finished) return;
  // The soul goes to its place on the play screen.
  if (!PlotShopRules::BuySoul(id)) {
    Seams::Notices::Toast(kNoGold);
    return;
  }
  _finished = true;
  const auto* row = ItemHelper::GetItemCfg(id);
  // The engine gets the success plot and the item's name, which is empty if the id has no item
  // row.
  if (auto& answer = PlotManager::Instance()->CallBackDrawCardSuccEvent) answer(_idPlotSucc, row != nullptr ? row->Name() : "");
  Finish();
}

void BuyItemView::OnRefreshClick() {
  // A shop whose kind draws no offer has nothing to refresh: no gold taken.
  if (_itemType != "Soul" && _itemType != "Consumable") return;
  // Payment comes before the draw: if it is refused, the current offer stays as it is.
  if (!PlotShopRules::PayRefresh(_pricerefresh)) {
    Seams::Notices::Toast(kNoGold);
    return;
  }
  // The gold is updated on the old cells first; DrawOffer then changes the list, and InitItem
  // replaces and prices the cells.
  RefreshSelfStone();
  DrawOffer();
  InitItem();
}

// Closing means giving up the purchase, so it asks first. Without a confirmation the shop stays
// open and nothing is answered.
void BuyItemView::OnButtonCloseClick() {
  if (_finished) return;
  auto p = std::make_shared<ZEL::App::Views::AlertViewParam>();
  p->title = "提示";
  p->content = _giveupDialogInfo;
  auto weak = std::weak_ptr<BuyItemView>(std::static_pointer_cast<BuyItemView>(shared_from_this()));
  // Taken when the dialog opens, so the answer is tied to this showing and not to a later one of
  // the same cached view.
  const auto showing = Showing();
  p->btnConfirmCallback = [weak, showing] {
    auto v = showing.Lock<BuyItemView>();
    // A purchase may have gone through while the dialog was up; its answer then stands and the
    // give-up is dropped.
    if (v == nullptr || v->_finished) return;
    v->_finished = true;
    if (auto& answer = PlotManager::Instance()->CallBackDrawCardGiveupEvent) answer(v->_idPlotFail);
    v->Finish();
  };
  ZEL::App::Views::UIManagerExtension::ShowAlert(ZEL::Core::UI::UIManager::Instance(), p).Forget();
}

// The callers set _finished before this, and it stays set until the next OnShow, so late taps have
// no effect.
void BuyItemView::Finish() {
  if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->CloseView<BuyItemView>();
}

}  // namespace App::Runtime::View
