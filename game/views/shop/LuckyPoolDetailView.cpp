/*
 * Fills a grid with the pool rows handed over in the view's parameter and closes on its button. It
 * asks no system for data, so what the opener passes is what appears.
 */
#include "game/views/shop/LuckyPoolDetailView.h"

#include <cmath>
#include <cstdio>

#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/views/common/ViewKit.h"

#include "game/views/shop/LuckyKit.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;

using namespace LuckyKit;

// ---- the pool ----

void LuckyPoolDetailView::OnCreate() {
  UIView::OnCreate();
  if (LuckyPoolDetailViewController* c = Elements())
    OnClick(c->closeButton, *this, [](LuckyPoolDetailView& v) { v.Close(); });
}

void LuckyPoolDetailView::OnShow() {
  UIView::OnShow();
  auto param = Param();
  LuckyPoolDetailViewController* c = Elements();
  if (c == nullptr || !c->luckItemScrollView) return;
  // Without a parameter the grid gets an empty list, which clears rows left from an earlier
  // showing. The rows are copied, so the parameter keeps its own list.
  c->luckItemScrollView->SetItems(param != nullptr ? param->LuckyItemCfgs : std::vector<LuckyItemRow>{});
  c->luckItemScrollView->ScrollToTop();
}

void LuckyPoolDetailView::Register() {
  Engine::ComponentRegistry::Define<LuckyPoolDetailScrollView>("LuckyPoolDetailScrollView")
      .Reference("list", &LuckyPoolDetailScrollView::list);
  using C = LuckyPoolDetailViewController;
  UIController::Define<C>("LuckyPoolDetailViewController")
      .Reference("luckItemScrollView", &C::luckItemScrollView)
      .Reference("closeButton", &C::closeButton);
  ZEL::Core::UI::UIViewRegistry::Register<LuckyPoolDetailView>();
  // The blinking tip has no references to register, because it finds the text on its own object.
  Engine::ComponentRegistry::Define<LuckyOverRewardTipAni>("LuckyOverRewardTipAni");
}

}  // namespace App::Runtime::View
