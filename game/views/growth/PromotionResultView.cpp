/*
 * Announces a promotion and closes by itself. Each showing starts two independent tasks: one
 * closes the view after kCloseSeconds, the other writes the new period's name and up to four old
 * percentages, floats the rises as toasts, waits kRiseSeconds and writes the new values. Both
 * carry a token of the showing instead of the view and lock it after waiting, so they stop when
 * the lock yields nothing.
 */
#include "game/views/growth/PromotionResultView.h"

#include "App/Config/ConfigManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "framework/utils/PositionConverter.h"
#include "game/core/seams/Notices.h"
#include "game/core/userdata/GlobalUserData.h"
#include "game/views/common/ViewKit.h"
#include "game/views/growth/PromotionTexts.h"
#include "platform/core/FindByPath.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;

using ViewKit::Life;
using PromotionTexts::Number;

namespace {

// The HideSetAttrs value of a type (0 without an entry).
double HiddenValue(const ::cfg::PeriodDefine& period, AttrType type) {
  for (const auto& a : period.HideSetAttrs())
    if (a.Type() == type) return static_cast<double>(a.Value());
  return 0.0;
}

}  // namespace

void PromotionResultController::Register() {
  using C = PromotionResultController;
  UIController::Define<C>("PromotionResultController")
      .Reference("txtDesc", &C::txtDesc)
      .ReferenceList("tipsTransforms", &C::tipsTransforms);
}

void PromotionResultView::OnCreate() {
  UIView::OnCreate();
}

void PromotionResultView::OnShow() {
  UIView::OnShow();
  CloseLater(Showing()).Forget();
  ShowAsync(Showing()).Forget();
}

void PromotionResultView::CloseSelf() { ViewKit::Close<PromotionResultView>(); }

Engine::Task<void> PromotionResultView::CloseLater(ZEL::Core::UI::ShowingToken showing) {
  co_await Engine::Tasks::Delay(kCloseSeconds);
  if (auto view = showing.Lock<PromotionResultView>()) view->CloseSelf();
}

Engine::Task<void> PromotionResultView::ShowAsync(ZEL::Core::UI::ShowingToken showing) {
  // The order must match the rows in tipsTransforms, since both are read by the same index; these
  // four entries are why the loops stop at 4.
  static constexpr AttrType kTypes[] = {AttrType::WgtLow, AttrType::WgtNor, AttrType::WgtHigh, AttrType::WgtSuper};
  auto view = showing.Lock<PromotionResultView>();
  GlobalUserData* life = Life();
  if (view == nullptr || view->Elements() == nullptr || life == nullptr) co_return;
  const auto* now = life->PromotionCtrl().CurPeriodDefine();
  if (now == nullptr) co_return;
  const ::cfg::PeriodDefine* old = nullptr;
  // The old period is the one a level lower: for a new Lvl of 5, the first row with Lvl 4.
  for (const auto& r : ConfigManager::Tables().Period().DataList())
    if (r && r->Lvl() + 1 == now->Lvl()) {
      old = r.get();
      break;
    }
  PromotionResultController* c = view->Elements();
  if (c->txtDesc) c->txtDesc->SetText("恭喜晋升为：" + now->Name());
  // Without a lower period there is nothing to compare, so only the name is shown.
  if (old == nullptr) co_return;
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  for (std::size_t i = 0; i < c->tipsTransforms.size() && i < 4; ++i) {
    Engine::RectTransform* row = c->tipsTransforms[i].Get();
    if (row == nullptr) continue;
    // With 12 before and 15 now the rise is 3: the label starts at 12, the toast shows 3, and the
    // label turns to 15 after the wait.
    const double rise = HiddenValue(*now, kTypes[i]) - HiddenValue(*old, kTypes[i]);
    if (auto* t = Engine::FindByPath<Engine::Text>(row, "label")) t->SetText(Number(HiddenValue(*old, kTypes[i])) + "%");
    Engine::Transform* arrow = Engine::FindByPath<Engine::Transform>(row, "jian2");
    if (arrow != nullptr) arrow->sceneObject()->SetActive(rise > 0);
    if (rise > 0) {
      ZEL::Core::UI::UIToastParam p;
      p.assetName = "UIFlutter";
      p.content = "+" + Number(rise) + "%";
      p.color = Engine::Color{0.0f, 1.0f, 0.0f, 1.0f};
      p.bgShow = false;
      p.fadeinDuration = 2.0f;
      const Engine::Vector2 at =
          ZEL::Utils::Converter::PositionConverter::UIToScreenPoint(ui != nullptr ? ui->UICamera() : nullptr, row->position());
      p.screenPoint = Engine::Vector2{at.x + 50.0f, at.y};
      Seams::Notices::Toast(p);
    }
  }
  // Released before the wait so that this task does not keep a closed view alive; `c` and the row
  // pointers must not be used past this point.
  view.reset();
  co_await Engine::Tasks::Delay(kRiseSeconds);
  view = showing.Lock<PromotionResultView>();
  if (view == nullptr || view->Elements() == nullptr) co_return;
  for (std::size_t i = 0; i < view->Elements()->tipsTransforms.size() && i < 4; ++i)
    if (Engine::RectTransform* row = view->Elements()->tipsTransforms[i].Get())
      if (auto* t = Engine::FindByPath<Engine::Text>(row, "label")) t->SetText(Number(HiddenValue(*now, kTypes[i])) + "%");
}

}  // namespace App::Runtime::View
