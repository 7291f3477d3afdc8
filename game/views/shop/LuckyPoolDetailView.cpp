#include "game/views/shop/LuckyPoolDetailView.h"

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

namespace App::Runtime::View {

using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

using namespace LuckyKit;

// ---- the pool ----

void LuckyPoolDetailView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<LuckyPoolDetailViewController>();
  if (LuckyPoolDetailViewController* c = _controller.Get())
    OnClick(c->closeButton, *this, [](LuckyPoolDetailView& v) { v.Close(); });
}

void LuckyPoolDetailView::OnShow() {
  UIView::OnShow();
  auto param = ParamAs<LuckyPoolDetailViewParam>();
  LuckyPoolDetailViewController* c = _controller.Get();
  if (c == nullptr || !c->luckItemScrollView) return;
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
  Engine::ComponentRegistry::Define<LuckyOverRewardTipAni>("LuckyOverRewardTipAni");
}

}  // namespace App::Runtime::View
