#include "game/views/shop/LuckyMuchResultView.h"

#include <cmath>
#include <cstdio>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/extensions/RichTextExtension.h"
#include "framework/ui/core/UIManager.h"
#include "framework/utils/TimeUtil.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/dialogs/MessagePopupView.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/widgets/ColorString.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/lucky/LuckySystem.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "game/views/common/ViewKit.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutGroup.h"
#include "game/views/shop/PayGenQRCodeView.h"
#include "game/views/shop/RechargeView.h"

#include "game/views/shop/LuckyKit.h"
#include "game/views/shop/LuckyMuchResultView.h"
#include "game/views/shop/LuckyPoolDetailView.h"
#include "game/views/shop/LuckyResultView.h"
#include "game/views/shop/LuckyView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

using namespace LuckyKit;

// ---- a hundred results ----

void LuckyMuchResultView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<LuckyMuchResultViewController>();
  LuckyMuchResultViewController* c = _controller.Get();
  if (c == nullptr) return;
  OnClick(c->sureButton, *this, [](LuckyMuchResultView& v) { v.Close(); });
  OnClick(c->moreButton, *this, &LuckyMuchResultView::OnMoreClick);
}

void LuckyMuchResultView::OnShow() {
  UIView::OnShow();
  LuckyMuchResultViewController* c = _controller.Get();
  LuckySystem* lucky = Lucky();
  if (c == nullptr || lucky == nullptr) return;
  const auto& results = lucky->TempRewardInfo();
  _luckyTime = static_cast<int>(results.size());
  if (c->luckItemScrollView) {
    c->luckItemScrollView->SetItems(results);
    c->luckItemScrollView->ScrollToTop();
  }
  ShopKit::PlayOnce(c->skeletonGraphic.Get(), "animation", nullptr);
}

void LuckyMuchResultView::OnMoreClick() {
  auto lucky = OpenLuckyView();
  LuckySystem* system = Lucky();
  if (lucky == nullptr || system == nullptr) return;
  lucky->OnHundredBtnClick();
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
