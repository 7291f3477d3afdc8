/*
 * Runs the talent tree screen around one index into a fixed table of trees. UpdateTalentTreeInfo
 * turns the index into the current tree and moves the currency listener to it; RefreshUI and the
 * goods panel then read that tree, so the update has to come first. While shown, the screen
 * listens to talent updates, the tree's currency and the frame tick, which drives the held elixir
 * buttons. Closing stops the buttons and drops these listeners, and destruction does so again for
 * a screen that was not closed.
 */
#include "game/views/growth/TalentTreeView.h"

#include <algorithm>

#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/manager/UpdateManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/dialogs/AlertViewParam.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/TalentNode.h"
#include "game/systems/growth/TalentTreeSystem.h"
#include "game/systems/reddot/RedDotEvents.h"
#include "game/systems/reddot/RedDotSystem.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using ZEL::Core::Extensions::RichTextExtension;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;
using ZEL::Manager::ResManager;
using TreeType = ::cfg::TalentTreeType;

namespace {

// The tree shown last, for an opening without a parameter.
int& LastPlace() {
  static int place = 0;
  // The static initializer runs once, so the reset listener is added a single time however often
  // the place is read.
  static const bool hooked = [] {
    Engine::FrameDriver::AddResetListener([] { LastPlace() = 0; });
    return true;
  }();
  (void)hooked;
  return place;
}

TalentTreeSystem* Trees() { return QXArchitecture::Interface().GetSystem<TalentTreeSystem>(); }

}  // namespace

// ---- the tree screen ----

const std::vector<TalentTreeInfo>& TalentTreeView::TalentTreeInfos() {
  // The order matters: _curIndex and LastPlace() are positions in this table, and the left and
  // right buttons step through it.
  static const std::vector<TalentTreeInfo> infos = {
      {"treeFLExp", "灵烛天赋", TreeType::FLTREE, "FL", "Changqiang_Frame_2_1"},
      {"treeZFExp", "灵媒天赋", TreeType::ZFTREE, "ZF", "Changqiang_Frame_2_2"},
      {"treeTeshuExp", "特殊能力天赋", TreeType::DYTREE, "DY", "Changqiang_Frame_2_3"},
      {"treeGFExp", "灵异物品天赋", TreeType::GFTREE, "GF", "Changqiang_Frame_2_4"},
  };
  return infos;
}

// A type missing from the table falls back to place 0, the first tree.
int TalentTreeView::PlaceOf(TreeType type) {
  const auto& infos = TalentTreeInfos();
  for (std::size_t i = 0; i < infos.size(); ++i)
    if (infos[i].type == type) return static_cast<int>(i);
  return 0;
}

Engine::Task<void> TalentTreeView::OnPreload() { co_await ResManager::LoadSpriteAtlasAsync(kAtlas); }

void TalentTreeView::OnCreate() {
  UIView::OnCreate();
  _system = Trees();
  auto* c = Elements();
  if (c == nullptr) return;
  OnClick(c->closeBtn, *this, &TalentTreeView::OnCloseClick);
  OnClick(c->resetBtn, *this, &TalentTreeView::OnResetClick);
  OnClick(c->goodsBtn, *this, &TalentTreeView::OnGoodsClick);
  OnClick(c->OneKeyBtn, *this, &TalentTreeView::OneKeyUseItem);
  OnClick(c->LeftBtn, *this, &TalentTreeView::OnClickLeftBtn);
  OnClick(c->RightBtn, *this, &TalentTreeView::OnClickRightBtn);
  if (c->elixirScrollView) {
    // A weak pointer keeps the callback from holding the view alive; a cell filled after the view
    // is gone is simply not registered.
    std::weak_ptr<UIView> weak = weak_from_this();
    c->elixirScrollView->onFilled = [weak](TalentElixirHolder& holder) {
      auto view = std::dynamic_pointer_cast<TalentTreeView>(weak.lock());
      if (view != nullptr && holder.buttonHelper) view->Register(holder.buttonHelper.Get());
    };
  }
}

void TalentTreeView::OnShow() {
  UIView::OnShow();
  // The user record's jump gives no tree: the one shown last (the first
  // tree the first time) rather than an empty screen.
  _curIndex = Param() != nullptr ? PlaceOf(Param()->type) : LastPlace();
  UpdateTalentTreeInfo();
  CloseGoodsContent();
  // The flag keeps a second OnShow without a close between from registering twice, which
  // StopListening's single removal would not match.
  if (_system != nullptr && !_listening) {
    _system->TalentUpdate.Register(Engine::Action(this, &TalentTreeView::SetGridViewData));
    _listening = true;
  }
  RefreshUI();
  // The flag is set only when the manager exists, so a later showing tries again.
  if (!_ticking)
    if (auto* updates = ZEL::Manager::UpdateManager::Instance()) {
      updates->AddUpdateListener(Engine::Action(this, &TalentTreeView::Tick));
      _ticking = true;
    }
}

// Must run after each change of _curIndex and before RefreshUI. An index outside the table leaves
// the previous tree and its listener in place.
void TalentTreeView::UpdateTalentTreeInfo() {
  const auto& infos = TalentTreeInfos();
  if (_curIndex < 0 || _curIndex >= static_cast<int>(infos.size())) return;
  _curTalentTreeInfo = &infos[static_cast<std::size_t>(_curIndex)];
  LastPlace() = _curIndex;
  // Token and sprite name go in as parameters because the temporary lambda is gone before the load
  // ends; parameters live in the coroutine's frame.
  [](ZEL::Core::UI::ShowingToken showing, std::string sprite) -> Engine::Task<void> {
    auto loaded = co_await ResManager::LoadSpriteAsync("CommonAtlas", sprite);
    auto view = showing.Lock<TalentTreeView>();
    if (view == nullptr || loaded == nullptr) co_return;
    if (TalentTreeViewController* c = view->Elements(); c != nullptr && c->TopBg) c->TopBg->SetSprite(loaded);
  }(Showing(), _curTalentTreeInfo->titleBgRes)
      .Forget();
  const Engine::Delegate<void(std::int32_t)> listener(this, &TalentTreeView::OnConsumValueChange);
  // The old currency is released before its flag is overwritten below, as the flag is the only
  // record of where the listener sits. Going from "treeFLExp" to "treeZFExp" thus leaves one
  // listener, on the latter.
  if (!_lastItemFlag.empty()) ItemHelper::UnRegisterOnValueChanged(_lastItemFlag, listener);
  _lastItemFlag = _curTalentTreeInfo->itemFalgName;
  ItemHelper::RegisterOnValueChanged(_lastItemFlag, listener);
  ChangeRedPoint();
}

void TalentTreeView::ChangeRedPoint() {
  TalentTreeViewController* c = Elements();
  if (c == nullptr || _curTalentTreeInfo == nullptr || !c->GoodRedPoint) return;
  const std::string path = RedDotSystem::GetPathByType(static_cast<std::int32_t>(_curTalentTreeInfo->type));
  if (!path.empty()) c->GoodRedPoint->HandAddRegister(path + "/物品");
}

void TalentTreeView::RefreshUI() {
  TalentTreeViewController* c = Elements();
  if (c == nullptr || _curTalentTreeInfo == nullptr) return;
  // Without a currency item the count, its icon and its button keep their state; the title and the
  // grid are still refreshed.
  if (Item* currency = ItemHelper::GetItemByFlag(_curTalentTreeInfo->itemFalgName)) {
    // The press handler captures the id, so it holds no pointer to an item that might be gone by
    // then.
    const std::int32_t id = currency->ID();
    if (c->consumText) c->consumText->SetText(std::to_string(currency->LeftNum()));
    OnClick(c->ConsumBtn, *this, [id](TalentTreeView& v) { v.OnClickItemTips(id); });
    if (const ItemHelper::ItemCfg* row = currency->Cfg(); row != nullptr && c->consumIcon) {
      [](ZEL::Core::UI::ShowingToken showing, std::string atlas, std::string icon) -> Engine::Task<void> {
        auto loaded = co_await ResManager::LoadSpriteAsync(atlas, icon);
        auto view = showing.Lock<TalentTreeView>();
        if (view == nullptr || loaded == nullptr) co_return;
        if (TalentTreeViewController* cc = view->Elements(); cc != nullptr && cc->consumIcon)
          cc->consumIcon->SetSprite(loaded);
      }(Showing(), row->AltasName(), row->Icon())
          .Forget();
    }
  }
  if (c->titleText) c->titleText->SetText(_curTalentTreeInfo->titleName);
  SetGridViewData();
}

// Asks the system for the current tree's nodes afresh on each call. It is also the TalentUpdate
// listener, so a change in the system reaches the grid without a full RefreshUI.
void TalentTreeView::SetGridViewData() {
  TalentTreeViewController* c = Elements();
  if (c == nullptr || _curTalentTreeInfo == nullptr || _system == nullptr || !c->GridView) return;
  c->GridView->SetItems(_system->GetTalentNodeShowListByType(_curTalentTreeInfo->type));
}

// Takes the new count from the event itself, so the item is not looked up again.
void TalentTreeView::OnConsumValueChange(std::int32_t count) {
  TalentTreeViewController* c = Elements();
  if (c != nullptr && c->consumText) c->consumText->SetText(std::to_string(count));
}

void TalentTreeView::OnClickLeftBtn() {
  const int n = static_cast<int>(TalentTreeInfos().size());
  // Adding n first keeps the left side of % from going negative: with four trees, place 0 gives (0
  // + 4 - 1) % 4 = 3, the last tree.
  _curIndex = (_curIndex + n - 1) % n;
  UpdateTalentTreeInfo();
  RefreshUI();
  // An open goods panel still lists the previous tree's items, so it is filled again for the new
  // one.
  if (TalentTreeViewController* c = Elements(); c != nullptr && ViewKit::IsActive(c->elixirScrollView))
    OnGoodsClick();
}

void TalentTreeView::OnClickRightBtn() {
  const int n = static_cast<int>(TalentTreeInfos().size());
  // Wraps the other way: from place 3 of four, (3 + 1) % 4 = 0.
  _curIndex = (_curIndex + 1) % n;
  UpdateTalentTreeInfo();
  RefreshUI();
  if (TalentTreeViewController* c = Elements(); c != nullptr && ViewKit::IsActive(c->elixirScrollView))
    OnGoodsClick();
}

// Rebuilds the list of held goods for the current tree and shows the panel. It also serves as the
// refresh after a tree switch and after a bulk use, so it starts from an empty list each time.
void TalentTreeView::OnGoodsClick() {
  TalentTreeViewController* c = Elements();
  if (c == nullptr || _curTalentTreeInfo == nullptr) return;
  _templList.clear();
  const ItemHelper::ItemList goods =
      ItemHelper::GetItemListByTypeAndChildName(kTypeOfGoods, _curTalentTreeInfo->chileSign, kBagOfGoods);
  ZEL::Event::TypeEventSystem::Global().Send(TalentAddItemPointEvent{_curTalentTreeInfo->chileSign});
  if (goods != nullptr && !goods->empty()) {
    std::vector<Item*> held;
    for (Item* item : *goods)
      if (item != nullptr && item->LeftNum() > 0) held.push_back(item);
    // Higher quality comes first, and a missing config row counts as 0. The sort is stable: items
    // A, B and C of quality 2, 4 and 2 come out as B, A, C.
    std::stable_sort(held.begin(), held.end(), [](Item* a, Item* b) {
      const auto* ra = a->Cfg();
      const auto* rb = b->Cfg();
      return (ra != nullptr ? static_cast<int>(ra->Quality()) : 0) > (rb != nullptr ? static_cast<int>(rb->Quality()) : 0);
    });
    // Ids are stored instead of pointers, so OneKeyUseItem can look the items up again later.
    for (Item* item : held) _templList.push_back(item->ID());
  } else {
    ClearTalentElixirButton();
  }
  if (c->elixirScrollView) {
    if (_templList.empty()) {
      c->elixirScrollView->Clear();
    } else {
      c->elixirScrollView->SetItems(_templList);
    }
    ViewKit::SetActive(c->elixirScrollView, true);
  }
}

// Works on the ids from the last filling of the panel and skips those that no longer resolve to an
// item. The panel is refilled whether or not anything was used.
void TalentTreeView::OneKeyUseItem() {
  if (_system == nullptr || _curTalentTreeInfo == nullptr) return;
  std::vector<Item*> goods;
  for (std::int32_t id : _templList)
    if (Item* item = ItemHelper::GetItem(id)) goods.push_back(item);
  if (_system->OneKeyUseItem(goods)) ViewKit::Toast(kUseDone);
  OnGoodsClick();
}

void TalentTreeView::OnClickItemTips(std::int32_t itemId) {
  auto param = std::make_shared<CommonItemTipViewParam>();
  param->ItemId = itemId;
  param->pos = Engine::Vector3{0, 0, 0};
  if (auto* ui = UIManager::Instance()) ui->OpenView<CommonItemTipView>(param).Forget();
}

void TalentTreeView::OnResetClick() {
  if (_curTalentTreeInfo == nullptr) return;
  auto p = std::make_shared<ZEL::App::Views::AlertViewParam>();
  p->title = "提示";
  p->content = std::string("是否重置") + _curTalentTreeInfo->titleName;
  // The type is copied for the callback, so confirming resets the tree named in the question even
  // if the screen has moved to another one.
  const TreeType type = _curTalentTreeInfo->type;
  std::weak_ptr<UIView> weak = weak_from_this();
  p->btnConfirmCallback = [weak, type] {
    // The reset does not depend on the screen; only the grid refresh after it needs the view to be
    // alive.
    if (TalentTreeSystem* trees = Trees()) trees->Reset(type);
    if (auto view = std::dynamic_pointer_cast<TalentTreeView>(weak.lock())) view->SetGridViewData();
  };
  ZEL::App::Views::UIManagerExtension::ShowAlert(UIManager::Instance(), p).Forget();
}

void TalentTreeView::CloseGoodsContent() {
  if (TalentTreeViewController* c = Elements()) ViewKit::SetActive(c->elixirScrollView, false);
}

// Called for each filled cell that has a button helper. It gives the button its way back to this
// screen and adds it to the presses that Tick advances; shared_from_this requires the view to be
// owned by a shared pointer.
void TalentTreeView::Register(TalentElixirButton* button) {
  if (button == nullptr) return;
  button->screen = std::static_pointer_cast<TalentTreeView>(shared_from_this());
  _presses->Add(button);
}

void TalentTreeView::ClearTalentElixirButton() {
  // A hold cut short here still gets its save.
  _presses->StopAll();
}

// Runs on each update from OnShow until StopListening removes it.
void TalentTreeView::Tick() { _presses->Tick(); }

void TalentTreeView::OnCloseClick() {
  Close();
  ClearTalentElixirButton();
}

// Safe to call twice, as OnClose and OnDestroy may both do: the cleared currency flag and the two
// booleans turn the second call into a no-op. The delegates are built anew from the same object
// and methods as at registration, and have to match those.
void TalentTreeView::StopListening() {
  if (!_lastItemFlag.empty())
    ItemHelper::UnRegisterOnValueChanged(_lastItemFlag,
                                         Engine::Delegate<void(std::int32_t)>(this, &TalentTreeView::OnConsumValueChange));
  _lastItemFlag.clear();
  if (_listening && _system != nullptr) _system->TalentUpdate.Unregister(Engine::Action(this, &TalentTreeView::SetGridViewData));
  _listening = false;
  if (_ticking)
    if (auto* updates = ZEL::Manager::UpdateManager::Instance())
      updates->RemoveUpdateListener(Engine::Action(this, &TalentTreeView::Tick));
  _ticking = false;
}

void TalentTreeView::OnClose() {
  UIView::OnClose();
  // Every way of closing stops the buttons (the cells register again when
  // the panel is next filled).
  ClearTalentElixirButton();
  // Pairs with the atlas load in OnPreload.
  ResManager::Unload(kAtlas);
  StopListening();
}

// Listeners that point at this object are removed before the base class tears the view down.
void TalentTreeView::OnDestroy() {
  StopListening();
  _presses->Clear();
  UIView::OnDestroy();
}

}  // namespace App::Runtime::View
