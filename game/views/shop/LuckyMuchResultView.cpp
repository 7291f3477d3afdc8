/*
 * Shows the results of a hundred draw and lets the player draw again from the same window. The
 * rows come from the draw system's temporary results each time the view is shown. A further draw
 * is passed to the open draw screen, and this window closes only if it succeeds.
 */
#include "game/views/shop/LuckyMuchResultView.h"

#include <cmath>
#include <cstdio>

#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/systems/lucky/LuckySystem.h"
#include "game/views/common/ViewKit.h"

#include "game/views/shop/LuckyKit.h"
#include "game/views/shop/LuckyMuchResultView.h"
#include "game/views/shop/LuckyView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;

using namespace LuckyKit;

// ---- a hundred results ----

void LuckyMuchResultView::OnCreate() {
  UIView::OnCreate();
  LuckyMuchResultViewController* c = Elements();
  if (c == nullptr) return;
  OnClick(c->sureButton, *this, [](LuckyMuchResultView& v) { v.Close(); });
  OnClick(c->moreButton, *this, &LuckyMuchResultView::OnMoreClick);
}

void LuckyMuchResultView::OnShow() {
  UIView::OnShow();
  LuckyMuchResultViewController* c = Elements();
  LuckySystem* lucky = Lucky();
  if (c == nullptr || lucky == nullptr) return;
  const auto& results = lucky->TempRewardInfo();
  // Counts the rows, not the draws: a hundred draws merged into 12 rows give 12.
  _luckyTime = static_cast<int>(results.size());
  if (c->luckItemScrollView) {
    c->luckItemScrollView->SetItems(results);
    // A reused list may still be scrolled down from an earlier showing.
    c->luckItemScrollView->ScrollToTop();
  }
  ShopKit::PlayOnce(c->skeletonGraphic.Get(), "animation", nullptr);
}

void LuckyMuchResultView::OnMoreClick() {
  auto lucky = OpenLuckyView();
  LuckySystem* system = Lucky();
  if (lucky == nullptr || system == nullptr) return;
  lucky->OnHundredBtnClick();
  // The result must be read after the click call, as before it the value would belong to an
  // earlier draw. On any other result the window stays open with its old rows.
  if (system->TempDrawResult() == LuckyDrawResult::Success) Close();
}

void LuckyMuchResultView::Register() {
  Engine::ComponentRegistry::Define<LuckyMuchItemScrollView>("LuckyMuchItemScrollView")
      .Reference("list", &LuckyMuchItemScrollView::list);
  using C = LuckyMuchResultViewController;
  UIController::Define<C>("LuckyMuchResultViewController")
      .Reference("luckItemScrollView", &C::luckItemScrollView)
      .Reference("sureButton", &C::sureButton)
      .Reference("moreButton", &C::moreButton)
      .Reference("skeletonGraphic", &C::skeletonGraphic);
  ZEL::Core::UI::UIViewRegistry::Register<LuckyMuchResultView>();
}

}  // namespace App::Runtime::View
