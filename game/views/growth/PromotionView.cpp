/*
 * Drives the realm panel from opening to upgrade. OnShow starts ShowAsync as a detached task,
 * which loads the current realm's icon, writes its attribute lines, then reuses or clones one
 * entry per next realm and lets each entry load its own icon and set its button. The view and the
 * entries are fetched again after an awaited load, since they may be gone by then. A press on an
 * entry goes to the life's promotion controller and closes the panel.
 */
#include "game/views/growth/PromotionView.h"

#include "App/Config/ConfigManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "framework/utils/PositionConverter.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/Notices.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/common/ViewKit.h"
#include "game/views/growth/PromotionTexts.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

using ViewKit::Life;
using PromotionTexts::Number;

namespace {

constexpr const char* kAtlas = "PeriodAtlas";

}  // namespace

// One index runs through both attribute groups: with five texts, two SetAttrs and one ToFabaoAttr,
// texts 0 to 2 are filled and 3 and 4 hidden. Attributes beyond the last text are dropped.
void FillPeriodAttrLines(Engine::Transform* parent, const ::cfg::PeriodDefine& period) {
  if (parent == nullptr) return;
  const auto texts = parent->sceneObject()->GetComponentsInChildren<Engine::Text>(true);
  GlobalUserData* life = Life();
  std::size_t i = 0;
  for (const auto& a : period.SetAttrs()) {
    if (i >= texts.size()) break;
    texts[i]->SetText(StaticHelper::GetAttrNameByType(a.Type()) + Number(a.Value()));
    texts[i++]->sceneObject()->SetActive(true);
  }
  for (const auto& a : period.ToFabaoAttr()) {
    if (i >= texts.size()) break;
    // This group takes its label from the life's attribute config; without a life or a config row
    // the line holds the bare number.
    const auto* cfg = life != nullptr ? life->AllAttrsCtrl.GetAttrCfg(a.Type()) : nullptr;
    texts[i]->SetText((cfg != nullptr ? cfg->Desc() : std::string()) + Number(a.Value()));
    texts[i++]->sceneObject()->SetActive(true);
  }
  for (; i < texts.size(); ++i) texts[i]->sceneObject()->SetActive(false);
}

// ShowAsync calls this once per clone, right after cloning; reused entries keep their binding and
// are not bound again.
void ItemPromotionComponent::Bind() {
  if (!btnUpgrade) return;
  OnClick(btnUpgrade, *this, &ItemPromotionComponent::OnUpgrade);
}

// The id is set before the icon load, so a press during the wait already acts on this realm. The
// component is held through a Ref and checked after the load, as it may have been destroyed
// meanwhile. The row is read again after the wait, so it must outlive the load.
Engine::Task<void> ItemPromotionComponent::ShowUI(const ::cfg::PeriodDefine* period) {
  if (period == nullptr) co_return;
  Engine::Ref<ItemPromotionComponent> self(this);
  id = period->ID();
  if (imgIcon && !period->IconName().empty()) co_await LoadSpriteHelper::LoadSpriteByRes(imgIcon.Get(), kAtlas, period->IconName());
  ItemPromotionComponent* item = self.Get();
  if (item == nullptr) co_return;
  FillPeriodAttrLines(item->objAttrParent.Get(), *period);
  GlobalUserData* life = Life();
  if (item->btnUpgrade) item->btnUpgrade->SetInteractable(life != nullptr && life->PromotionCtrl().CheckIsCanUpgrade(item->id));
}

// The button's state dates from ShowUI, so the requirement is checked again at the press; if it no
// longer holds, nothing happens and the panel stays open.
void ItemPromotionComponent::OnUpgrade() {
  GlobalUserData* life = Life();
  if (life == nullptr || !life->PromotionCtrl().CheckIsCanUpgrade(id)) return;
  life->PromotionCtrl().Upgrade(id);
  ViewKit::Close<PromotionView>();
}

void PromotionController::Register() {
  using C = PromotionController;
  Engine::ComponentRegistry::Define<ItemPromotionComponent>("ItemPromotionComponent")
      .Reference("imgIcon", &ItemPromotionComponent::imgIcon)
      .Reference("btnUpgrade", &ItemPromotionComponent::btnUpgrade)
      .Reference("objAttrParent", &ItemPromotionComponent::objAttrParent);
  UIController::Define<C>("PromotionController")
      .Reference("btnClose", &C::btnClose)
      .Reference("imgIcon", &C::imgIcon)
      .Reference("txtAttrParent", &C::txtAttrParent)
      .Reference("objNextParent", &C::objNextParent)
      .Reference("objItem", &C::objItem)
      .Reference("objItemPar", &C::objItemPar)
      .Reference("txtGongxun", &C::txtGongxun);
}

void PromotionView::OnCreate() {
  UIView::OnCreate();
  if (Elements() == nullptr) {
    Engine::Debug::LogError("promotion: the template has no PromotionController");
    return;
  }
  OnClick(Elements()->btnClose, *this, [](PromotionView& v) { v.Close(); });
}

void PromotionView::OnShow() {
  UIView::OnShow();
  ShowAsync(Showing()).Forget();
}

Engine::Task<void> PromotionView::ShowAsync(ZEL::Core::UI::ShowingToken showing) {
  auto view = showing.Lock<PromotionView>();
  if (view == nullptr || view->Elements() == nullptr) co_return;
  GlobalUserData* life = Life();
  if (life == nullptr) co_return;
  const auto& promotion = life->PromotionCtrl();
  if (const auto* current = promotion.CurPeriodDefine()) {
    Engine::Ref<Engine::Image> icon = view->Elements()->imgIcon;
    // The strong pointer is dropped before the wait so that a slow load does not hold the view;
    // the token gives it back only if it can still be locked.
    view.reset();
    if (icon && !current->IconName().empty()) co_await LoadSpriteHelper::LoadSpriteByRes(icon.Get(), kAtlas, current->IconName());
    view = showing.Lock<PromotionView>();
    if (view == nullptr || view->Elements() == nullptr) co_return;
    FillPeriodAttrLines(view->Elements()->txtAttrParent.Get(), *current);
  }
  PromotionController* c = view->Elements();
  const auto& next = promotion.NextLvlPeriodDefines();
  // At the last realm the whole next block is hidden and the entries are left as they are.
  if (!next || promotion.IsMaxLvl()) {
    ViewKit::SetActive(c->objNextParent, false);
    co_return;
  }
  ViewKit::SetActive(c->objNextParent, true);
  auto& items = view->itemPromotions;
  // Entries whose object is gone are removed first, so the size below counts live entries only.
  std::erase_if(items, [](const auto& i) { return !i; });
  // Only the shortfall is cloned: with one entry kept and three next realms, "Item1" and "Item2"
  // are added.
  while (items.size() < next->size() && c->objItem) {
    Engine::Transform* parent = c->objItemPar ? c->objItemPar.Get() : c->objItem->transform()->parent();
    auto copy = Engine::Instantiate(*c->objItem, parent);
    copy->SetName("Item" + std::to_string(items.size()));
    auto* item = copy->GetComponent<ItemPromotionComponent>();
    // The list would not grow without the component, so the loop has to end here.
    if (item == nullptr) break;
    item->Bind();
    items.emplace_back(item);
  }
  // Entries beyond the number of next realms are hidden, not destroyed, and serve again when more
  // are needed.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const bool shown = i < next->size();
    items[i]->sceneObject()->SetActive(shown);
    if (shown) items[i]->ShowUI((*next)[i]).Forget();
  }
  // The progress toward the first candidate's first requirement; a
  // candidate without requirements shows none.
  if (PlotManager::Instance() != nullptr && PlotManager::Instance()->PlotType() == PLOTTYPE::PlotType1 && c->txtGongxun &&
      !next->empty() && (*next)[0] != nullptr && !(*next)[0]->BreakReq().empty())
  {
    c->txtGongxun->SetText("修为：" + std::to_string(life->AllAttrsCtrl.GetFinalAttrValue(AttrType::LYB)) + " /" +
                           Number((*next)[0]->BreakReq().front().Value()));
  }
}

}  // namespace App::Runtime::View
