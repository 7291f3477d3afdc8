/*
 * Shows the clues of one achievement in a list and sells the locked ones for either of two
 * currencies. OnShow sizes the panel and hands the clues to the grid adapter, which fills cells on
 * the list's request. A purchase runs from the cell's button through AchievementSystem, and the
 * cell then reports back through onBought so that the adapter's own copy and the line height
 * follow. Cells and screen also listen for changes of the held amounts, and each registration is
 * paired with a removal guarded by a flag.
 */
#include "game/views/achieve/AchievementClueView.h"

#include "framework/ui/core/UIManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/achieve/AchievementModel.h"
#include "game/views/common/ViewKit.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace App::Runtime::View {

namespace {

constexpr const char* kPrestige = "Prestige";
constexpr const char* kLingYu = "LingYu";

// An item that cannot be found counts as 0 held, so any positive cost shows as too high.
std::int32_t Held(std::string_view flag) {
  Item* item = ItemHelper::GetItemByFlag(flag);
  return item == nullptr ? 0 : item->LeftNum();
}

// The text gives the cost, not the amount held. With 30 held and a cost of 50 it is
// "<color=#FF0000>50</color>"; with 50 held it turns black, since an exact amount is enough.
std::string CostText(std::int32_t held, std::int32_t cost) {
  return std::string("<color=") + (held < cost ? "#FF0000" : "#000000") + ">" + std::to_string(cost) + "</color>";
}

// The parent is switched rather than the text, so whatever else sits under that parent appears and
// disappears with it.
void ShowParent(const Engine::Ref<Engine::Text>& text, bool shown) {
  if (text && text->transform()->parent() != nullptr) text->transform()->parent()->sceneObject()->SetActive(shown);
}

}  // namespace

// ---- a cell ----

void ClueItemViewsHolder::Unlisten() {
  // The flag makes repeated calls harmless. The callbacks are built from the same object and
  // methods as in UpdateViews, and the two places have to stay in step.
  if (!_listening) return;
  _listening = false;
  ItemHelper::UnRegisterOnValueChanged(kPrestige, ItemHasEvent::Callback(this, &ClueItemViewsHolder::ShowPointCost));
  ItemHelper::UnRegisterOnValueChanged(kLingYu, ItemHasEvent::Callback(this, &ClueItemViewsHolder::ShowLingYuCost));
}

// The callbacks are bound to this holder, so they must be gone before it is.
void ClueItemViewsHolder::OnDestroy() { Unlisten(); }

void ClueItemViewsHolder::UpdateViews(const ClueGridItem& item) {
  if (LockText) LockText->SetText(item.LockText);
  if (ClueText) ClueText->SetText(item.ClueText);
  // Stored before the costs are drawn, because ShowPointCost and ShowLingYuCost read them from
  // _model.
  _model = item;
  ShowPointCost(Held(kPrestige));
  ShowLingYuCost(Held(kLingYu));
  // A cell can be filled again for another clue; dropping the old registrations first keeps it at
  // one per currency.
  Unlisten();
  ItemHelper::RegisterOnValueChanged(kPrestige, ItemHasEvent::Callback(this, &ClueItemViewsHolder::ShowPointCost));
  ItemHelper::RegisterOnValueChanged(kLingYu, ItemHasEvent::Callback(this, &ClueItemViewsHolder::ShowLingYuCost));
  _listening = true;
  UnlockClue(item.IsUnlocked);
  // The ids and costs are captured by value, as item refers to an element of the adapter's vector,
  // which SetItems replaces.
  const std::int32_t achievement = item.AchievementId;
  const std::int32_t clue = item.ClueId;
  OnClick(UnlockByPointButton, *this, [achievement, clue, cost = item.PointCost](ClueItemViewsHolder& h) {
    h.OnPointUnlockClicked(achievement, clue, cost);
  });
  OnClick(UnlockByLingYuButton, *this, [achievement, clue, cost = item.LingYuCost](ClueItemViewsHolder& h) {
    h.OnLingYuClicked(achievement, clue, cost);
  });
}

void ClueItemViewsHolder::ShowPointCost(std::int32_t count) {
  if (PointCost) PointCost->SetText(CostText(count, _model.PointCost));
}

void ClueItemViewsHolder::ShowLingYuCost(std::int32_t count) {
  if (LingYuCost) LingYuCost->SetText(CostText(count, _model.LingYuCost));
}

// Exactly one of the two texts is shown, and both buy buttons go away once the clue is bought.
void ClueItemViewsHolder::UnlockClue(bool bought) {
  ShowParent(ClueText, bought);
  ShowParent(LockText, !bought);
  ViewKit::SetActive(UnlockByPointButton, !bought);
  ViewKit::SetActive(UnlockByLingYuButton, !bought);
}

void ClueItemViewsHolder::OnUnlockButtonClicked(ResourceType kind, std::int32_t achievementId, std::int32_t clueId,
                                                std::int32_t cost) {
  auto& architecture = QXArchitecture::Interface();
  auto* model = architecture.GetModel<AchievementModel>();
  auto* system = architecture.GetSystem<AchievementSystem>();
  // An achievement without an entry in the clue dictionary is ignored without a toast.
  if (model == nullptr || system == nullptr || !model->GetAchievementClueDict().contains(achievementId)) return;
  // When the purchase is refused the cell stays as it is, and the toast names the currency that
  // was asked for.
  if (!system->BuyClue(achievementId, clueId, kind == ResourceType::Point, cost)) {
    StaticHelper::ToastLanguageTextWithCountent(kind == ResourceType::Point ? "成就点不足" : "黄金不足");
    return;
  }
  // The cell updates its own copy and look first, then tells the adapter, which holds a separate
  // copy of the item.
  _model.IsUnlocked = true;
  UnlockClue(true);
  if (onBought) onBought();
}

void ClueItemViewsHolder::OnPointUnlockClicked(std::int32_t achievementId, std::int32_t clueId, std::int32_t cost) {
  OnUnlockButtonClicked(ResourceType::Point, achievementId, clueId, cost);
}

void ClueItemViewsHolder::OnLingYuClicked(std::int32_t achievementId, std::int32_t clueId, std::int32_t cost) {
  OnUnlockButtonClicked(ResourceType::LingYu, achievementId, clueId, cost);
}

// ---- the grid ----

void AchievementClueGridAdapter::Hook() {
  // The flag is set only once a list exists, so a call made too early leaves the hooking to a
  // later SetItems.
  if (_hooked || !list) return;
  _hooked = true;
  // The handlers live in the list, so they hold a Ref and check it instead of relying on the
  // adapter being there.
  Engine::Ref<AchievementClueGridAdapter> self(this);
  list->lineSize = [self](int line) {
    AchievementClueGridAdapter* a = self.Get();
    // Each line holds one clue, so the line number is also the index into _items; a line without
    // an item gets -1.
    if (a == nullptr || line < 0 || line >= static_cast<int>(a->_items.size())) return -1.0f;
    return a->_items[static_cast<std::size_t>(line)].IsUnlocked ? kBoughtHeight : kOfferedHeight;
  };
  list->onFillCell = [self](Engine::ListCell& cell) {
    AchievementClueGridAdapter* a = self.Get();
    auto* holder = cell.root->GetComponent<ClueItemViewsHolder>();
    if (a == nullptr || holder == nullptr || cell.index < 0 || cell.index >= static_cast<int>(a->_items.size())) return;
    const int index = cell.index;
    // Set again on every fill, so a reused cell reports the index it shows now.
    holder->onBought = [self, index] {
      AchievementClueGridAdapter* g = self.Get();
      if (g == nullptr || index >= static_cast<int>(g->_items.size())) return;
      // Without this the next fill of the line would offer the bought clue again.
      g->_items[static_cast<std::size_t>(index)].IsUnlocked = true;
      if (g->list) g->list->SetLineSize(index, kBoughtHeight);
    };
    holder->UpdateViews(a->_items[static_cast<std::size_t>(index)]);
  };
}

void AchievementClueGridAdapter::SetItems(std::vector<ClueGridItem> items) {
  Hook();
  _items = std::move(items);
  if (!list) return;
  // The count comes first, then each line's height, so lines left from an earlier list take the
  // height of their new clue; the shown cells are refreshed last.
  list->SetItemCount(static_cast<int>(_items.size()));
  for (int i = 0; i < static_cast<int>(_items.size()); ++i)
    list->SetLineSize(i, _items[static_cast<std::size_t>(i)].IsUnlocked ? kBoughtHeight : kOfferedHeight);
  list->RefreshShown();
}

// Goes through the clues in order and skips those that have no cell at the moment. The pointers
// are not owned by the caller.
std::vector<ClueItemViewsHolder*> AchievementClueGridAdapter::Shown() const {
  std::vector<ClueItemViewsHolder*> out;
  if (!list) return out;
  for (int i = 0; i < static_cast<int>(_items.size()); ++i)
    if (Engine::ListCell* cell = list->CellOf(i))
      if (auto* h = cell->root->GetComponent<ClueItemViewsHolder>()) out.push_back(h);
  return out;
}

// ---- the screen ----

void AchievementClueViewController::Register() {
  using C = AchievementClueViewController;
  Engine::ComponentRegistry::Define<ClueItemViewsHolder>("ClueItemViewsHolder")
      .Reference("LockText", &ClueItemViewsHolder::LockText)
      .Reference("ClueText", &ClueItemViewsHolder::ClueText)
      .Reference("PointCost", &ClueItemViewsHolder::PointCost)
      .Reference("LingYuCost", &ClueItemViewsHolder::LingYuCost)
      .Reference("UnlockByPointButton", &ClueItemViewsHolder::UnlockByPointButton)
      .Reference("UnlockByLingYuButton", &ClueItemViewsHolder::UnlockByLingYuButton);
  Engine::ComponentRegistry::Define<AchievementClueGridAdapter>("AchievementClueGridAdapter")
      .Reference("list", &AchievementClueGridAdapter::list);
  UIController::Define<C>("AchievementClueViewController")
      .Reference("Panel", &C::Panel)
      .Reference("GridAdapter", &C::GridAdapter)
      .Reference("CloseBtn", &C::CloseBtn)
      .Reference("LingYuText", &C::LingYuText);
}

void AchievementClueView::OnCreate() {
  UIView::OnCreate();
  if (Elements() == nullptr) {
    Engine::Debug::LogError("achievements: the template has no AchievementClueViewController");
    return;
  }
  OnClick(Elements()->CloseBtn, *this, [](AchievementClueView& v) { v.Close(); });
}

void AchievementClueView::OnShow() {
  UIView::OnShow();
  AchievementClueViewController* c = Elements();
  auto& architecture = QXArchitecture::Interface();
  auto* model = architecture.GetModel<AchievementModel>();
  auto* system = architecture.GetSystem<AchievementSystem>();
  if (c == nullptr || model == nullptr || system == nullptr || Param() == nullptr || Param()->achievementCfg == nullptr) return;
  const auto& row = *Param()->achievementCfg;
  const auto& clues = model->GetAchievementClueDict();
  auto entry = clues.find(row.ID());
  // An achievement without an entry leaves the panel and grid untouched and registers no listener.
  if (entry == clues.end()) return;
  const std::size_t n = entry->second.size();
  // The height is picked by the number of clues, so three clues take kPanelHeights[2], and the
  // width is kept. With no clues, or more than the table covers, the panel keeps its height.
  if (c->Panel && n >= 1 && n <= kPanelHeights.size())
    c->Panel->SetSizeDelta({c->Panel->sizeDelta().x, kPanelHeights[n - 1]});
  if (c->GridAdapter) c->GridAdapter->SetItems(system->GetClueInfo(row));
  // Registered for this showing only.
  if (!_listening) {
    ItemHelper::RegisterOnValueChanged(kLingYu, ItemHasEvent::Callback(this, &AchievementClueView::ShowLingYu));
    _listening = true;
  }
  // The callback serves later changes, so the present amount is drawn once here.
  ShowLingYu(Held(kLingYu));
}

void AchievementClueView::ShowLingYu(std::int32_t count) {
  if (AchievementClueViewController* c = Elements(); c != nullptr && c->LingYuText)
    c->LingYuText->SetText(StaticHelper::ToShowNumber(count));
}

void AchievementClueView::OnClose() {
  UIView::OnClose();
  // OnShow may have returned before registering; the flag then skips the removal.
  if (_listening) ItemHelper::UnRegisterOnValueChanged(kLingYu, ItemHasEvent::Callback(this, &AchievementClueView::ShowLingYu));
  _listening = false;
  ForgetParam();
}

}  // namespace App::Runtime::View
