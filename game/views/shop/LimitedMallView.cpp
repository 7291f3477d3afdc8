/*
 * Runs the limited shop, from the pack list down to the tiles inside each row. Showing the view
 * reads the list from the mall system, starts the countdown and fills the grid, and each row then
 * dresses itself from its own copy of a pack. When the countdown ends, the stored callback
 * regenerates the packs and fills the grid again. A tap on a row's button goes to the mall system,
 * while a MallRefreshEvent makes the row recompute its labels only. Sprites arrive later from
 * detached tasks, so each task checks that its target still exists before touching it.
 */
#include "game/views/shop/LimitedMallView.h"

#include <algorithm>

#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/mall/MallSystem.h"
#include "game/views/common/ViewKit.h"
#include "platform/ui/Outline.h"

#include "game/views/shop/MallKit.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

using namespace MallKit;

// ---- a limited pack row ----

LimitedItem::Dressing LimitedItem::GetResByQuality(int quality) {
  // The four qualities share one frame sprite and differ in title sprite and outline colour. Any
  // other quality gives empty names and a transparent outline; UpdateViews tests the empty frame
  // name to skip loading, so the row keeps the sprites it had.
  switch (quality) {
    case 1: return {"Shangpu_Di_1_1", "Shangpu_Di_1_2", {0.27058825f, 0.4f, 0.5647059f, 1}};
    case 2: return {"Shangpu_Di_1_1", "Shangpu_Di_2_2", {0.39607844f, 0.27058825f, 0.5647059f, 1}};
    case 3: return {"Shangpu_Di_1_1", "Shangpu_Di_3_2", {0.61960787f, 0.42352942f, 0.16862746f, 1}};
    case 4: return {"Shangpu_Di_1_1", "Shangpu_Di_4_2", {0.5647059f, 0.27058825f, 0.27058825f, 1}};
    default: return {};
  }
}

// The sold-out case is tested first, so a free pack that is used up reads "已售空" and not "免费". With
// a limit of 3 and 1 bought, 2 remain and the price shows; with 3 bought, the limit line reads 0.
// A count above the limit also ends up as 0, never as a negative number.
std::pair<std::string, std::string> LimitedItem::Labels(const MallItemData& model, std::int32_t bought) {
  const std::int32_t remaining = model.RestrictionsNum - bought;
  if (remaining <= 0) return {"限购：0", "已售空"};
  return {"限购：" + std::to_string(remaining), model.price / 100.0f > 0 ? ShopKit::YuanText(model.price) : "免费"};
}

void LimitedItem::CollectViews(Engine::SceneObject& root) {
  Engine::Transform* t = root.transform();
  bg = Engine::FindByPath<Engine::Image>(t, "Views/bg");
  titleBg = Engine::FindByPath<Engine::Image>(t, "Views/titleBg");
  giftName = Engine::FindByPath<Engine::Text>(t, "Views/titleBg/giftName");
  goods = Engine::FindByPath<Engine::SceneObject>(t, "Views/goods");
  BuyBtn = Engine::FindByPath<Engine::Button>(t, "Views/BuyBtn");
  BuyDesc = Engine::FindByPath<Engine::Text>(t, "Views/BuyBtn/desc");
  BuyLabel = Engine::FindByPath<Engine::Text>(t, "Views/BuyBtn/label");
  content = Engine::FindByPath<Engine::Transform>(t, "Views/ScrollView/ViewPort/Content");
  ScrollRect = Engine::FindByPath<Engine::ScrollRect>(t, "Views/ScrollView");
  // goods is the template that CreateGiftItems copies, so it stays hidden itself. It sits outside
  // Content, which is why clearing the old tiles does not remove it.
  ViewKit::SetActive(goods, false);
}

LimitedItem::~LimitedItem() {
  // _refresh is null for a row that was never filled. Otherwise the handler must be taken out of
  // the global event system, which outlives the row.
  if (_refresh) _refresh->Unregister();
}

void LimitedItem::UpdateViews(const MallItemData& model) {
  std::weak_ptr<LimitedItem> weak = weak_from_this();
  // A row can be filled many times, so the click and the event are hooked up on the first fill
  // only; repeating this would add a second subscription. The handler holds a weak pointer, so the
  // subscription does not keep the row alive. The row must be owned by a shared_ptr for
  // weak_from_this to work.
  if (_refresh == nullptr) {
    OnClick(BuyBtn, *this, &LimitedItem::onClickBuyBtn);
    _refresh = ZEL::Event::TypeEventSystem::Global().Register<MallRefreshEvent>(
        Engine::Delegate<void(const MallRefreshEvent&)>([weak](const MallRefreshEvent&) {
          if (auto row = weak.lock()) row->onRefreshUI();
        }));
  }
  // Numbers each fill so that a load can tell whether it is still wanted. If the row shows pack A
  // as binding 1 and then pack B as binding 2 before A's sprites arrive, A's task compares 2 with
  // its own 1 and leaves B's look alone.
  const std::uint64_t binding = ++_binding;
  // The row keeps a copy because the buy button and the refresh event read the pack long after
  // this call returns.
  _model = model;
  const Dressing dressing = GetResByQuality(static_cast<int>(_model.Quality));
  if (!dressing.frame.empty()) {
    // The later binding wins: a stale load is dropped.
    [](std::weak_ptr<LimitedItem> weak, std::uint64_t binding, Dressing d) -> Engine::Task<void> {
      auto frame = co_await ZEL::Manager::ResManager::LoadSpriteAsync("CommonAtlas", d.frame);
      auto title = co_await ZEL::Manager::ResManager::LoadSpriteAsync("CommonAtlas", d.title);
      // The row is locked only after both loads, so waiting for sprites does not prolong its life.
      auto row = weak.lock();
      if (row == nullptr || row->_binding != binding) co_return;
      if (row->bg && frame) LoadSpriteHelper::LoadSpriteByRes(row->bg.Get(), frame);
      if (row->titleBg && title) LoadSpriteHelper::LoadSpriteByRes(row->titleBg.Get(), title);
    }(weak, binding, dressing)
                                                                               .Forget();
  }
  if (giftName) {
    giftName->SetText(_model.Desc);
    if (auto* outline = giftName->sceneObject()->GetComponent<Engine::Outline>()) outline->SetEffectColor(dressing.outline);
  }
  SetLabels();
  // Five tiles fit without scrolling; a sixth turns it on. A short list also gets its content
  // moved back to the start position, since a reused row may have been left scrolled by a longer
  // list.
  const bool scrolls = _model.RewardList.size() > 5;
  if (ScrollRect) ScrollRect->SetEnabled(scrolls);
  if (!scrolls && content) content->SetLocalPosition({-331, 0, 0});
  CreateGiftItems();
}

void LimitedItem::SetLabels() {
  MallModel* mall = Mall();
  // The bought count is read afresh each time instead of being kept in the row. Without a mall
  // model it counts as 0, and the full limit is shown.
  const auto [desc, label] = Labels(_model, mall != nullptr ? mall->GetLimitedMallDictByIdToValue(_model.Id) : 0);
  if (BuyDesc) BuyDesc->SetText(desc);
  if (BuyLabel) BuyLabel->SetText(label);
}

void LimitedItem::CreateGiftItems() {
  Engine::Transform* parent = content.Get();
  Engine::SceneObject* tile = goods.Get();
  if (parent == nullptr || tile == nullptr) return;
  // Tiles of the previous pack go first, or a reused row would show both lists. Counting down
  // keeps the remaining indexes valid even if a child leaves the parent at once.
  for (int i = parent->childCount() - 1; i >= 0; --i) Engine::Object::Destroy(parent->GetChild(i)->sceneObject());
  for (const auto& r : _model.RewardList) {
    const auto* row = ItemHelper::GetItemCfg(r.Id());
    auto made = Engine::Instantiate(*tile, parent, false);
    made->SetActive(true);
    Engine::Transform* t = made->transform();
    if (auto* n = Engine::FindByPath<Engine::Text>(t, "num")) n->SetText(std::to_string(r.Num()));
    // The id is captured by value, because the loop's reward must not be referred to when the tap
    // comes later.
    OnClick(Engine::Ref<Engine::Button>(made->GetComponent<Engine::Button>()), *this,
            [id = r.Id()](LimitedItem&) { OpenTip(id); });
    // A reward without an item row still has its tile, count and tap; only the mark, frame and
    // icon are skipped.
    if (row == nullptr) continue;
    if (auto* mark = Engine::FindByPath<Engine::SceneObject>(t, "leftBottom")) mark->SetActive(row->Type() == 1);
    // The task gets everything as parameters, which live in the coroutine itself; captures would
    // be lost with the temporary lambda. The image references are tested after the wait because a
    // new fill may have destroyed the tile meanwhile.
    [](Engine::Ref<Engine::Image> frame, Engine::Ref<Engine::Image> icon, int quality, std::string atlas,
       std::string name) -> Engine::Task<void> {
      auto sprite = co_await LoadSpriteHelper::LoadItemBGByQuality(quality, LoadSpriteHelper::Bgtype::Type1);
      if (frame) LoadSpriteHelper::LoadSpriteByRes(frame.Get(), sprite);
      if (icon) co_await LoadSpriteHelper::LoadSpriteByRes(icon.Get(), atlas, name);
    }(made->GetComponent<Engine::Image>(), Engine::FindByPath<Engine::Image>(t, "goodsIcon"), static_cast<int>(row->Quality()),
      row->AltasName(), row->Icon())
        .Forget();
  }
}

// Counts live tiles only: a destroyed one can still hang under the parent for a while, so
// childCount alone would be too high just after a refill.
std::size_t LimitedItem::Tiles() const {
  std::size_t n = 0;
  if (Engine::Transform* parent = content.Get())
    for (int i = 0; i < parent->childCount(); ++i)
      if (!parent->GetChild(i)->sceneObject()->IsDestroyed()) ++n;
  return n;
}

void LimitedItem::onClickBuyBtn() {
  MallModel* mall = Mall();
  MallSystem* rules = Rules();
  if (mall == nullptr || rules == nullptr) return;
  // The limit is worked out again at the tap from the current count, not taken from the label. A
  // free pack goes through the same call as a paid one.
  if (_model.RestrictionsNum - mall->GetLimitedMallDictByIdToValue(_model.Id) > 0) {
    rules->BuyItemUseRMB(_model);
  } else {
    ViewKit::Toast("限购次数上限");
  }
}

void LimitedItem::onRefreshUI() { SetLabels(); }

// ---- the limited shop ----

void LimitedMallView::OnCreate() {
  UIView::OnCreate();
  if (LimitedMallViewController* c = Elements()) OnClick(c->CloseBtn, *this, &LimitedMallView::onClickCloseBtn);
}

void LimitedMallView::OnShow() {
  UIView::OnShow();
  RefreshUI();
}

void LimitedMallView::RefreshUI() {
  MallModel* mall = Mall();
  MallSystem* rules = Rules();
  if (mall == nullptr || rules == nullptr) return;
  std::weak_ptr<UIView> weak = weak_from_this();
  // The callback is stored in the view itself, so it holds a weak pointer; a shared one would keep
  // the view alive through its own member. It regenerates the packs before reading the list,
  // otherwise the grid would be filled with the old ones.
  _callBack = [weak] {
    MallSystem* r = Rules();
    auto v = Locked<LimitedMallView>(weak);
    if (r == nullptr || v == nullptr) return;
    r->GetInitLimitedMallDict();
    v->RefreshGridList(r->GetMallDataList(MallType::LimitedMall));
  };
  // The first fill takes the current list as it is; regenerating is left to the countdown.
  RefreshGridList(rules->GetMallDataList(MallType::LimitedMall));
}

void LimitedMallView::RefreshGridList(std::vector<MallItemData> list) {
  MallModel* mall = Mall();
  LimitedMallViewController* c = Elements();
  if (mall == nullptr || c == nullptr) return;
  // Each fill starts the countdown again with the same callback, so the end of the next period
  // refreshes the shop too.
  _page.CountDown(c->TimeText, mall->GetRefreshTime(MallType::LimitedMall), _callBack, ViewObject());
  ShopPage::Fill(c->ScrollView, std::move(list), false);
}

void LimitedMallView::OnClose() {
  // A closed view must not go on counting and refilling its grid. OnDestroy stops the countdown as
  // well, so Stop can run twice for one view.
  _page.Stop();
  UIView::OnClose();
}

void LimitedMallView::OnDestroy() {
  UIView::OnDestroy();
  _page.Stop();
}

void LimitedMallView::Register() {
  Engine::ComponentRegistry::Define<LimitedMallScrollView>("LimitedMallScrollView")
      .Reference("list", &LimitedMallScrollView::list);
  using C = LimitedMallViewController;
  UIController::Define<C>("LimitedMallViewController")
      .Reference("CloseBtn", &C::CloseBtn)
      .Reference("ScrollView", &C::ScrollView)
      .Reference("TimeText", &C::TimeText);
  ZEL::Core::UI::UIViewRegistry::Register<LimitedMallView>();
}

}  // namespace App::Runtime::View
