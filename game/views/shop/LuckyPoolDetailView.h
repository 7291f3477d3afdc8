/*
 * Declares the pool window and the parameter that carries its rows. The opener fills the
 * parameter, and OnShow hands the rows to the grid, whose cells write the count and the chance.
 */
#pragma once
// The draw pool's items with their chances ("25.00%"). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/systems/lucky/LuckyModel.h"
#include "game/views/shop/ShopKit.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

#include "game/views/shop/LuckyCells.h"

namespace App::Runtime {
class LuckySystem;
}

namespace App::Runtime::View {

class LuckyPoolDetailViewParam : public ZEL::Core::UI::UIViewParam {
 public:
  // Must be filled before the view is shown, as it is read in OnShow only. An empty list gives an
  // empty grid, and a null entry leaves its cell unfilled.
  std::vector<LuckyItemRow> LuckyItemCfgs;
};

class LuckyPoolDetailViewController
    : public Engine::ComponentOf<LuckyPoolDetailViewController, ZEL::Core::UI::UIController> {
 public:
  LuckyPoolDetailViewController() = default;
  LuckyPoolDetailViewController(const LuckyPoolDetailViewController&) = default;

  // Bound under the name given in Register, so renaming the field means checking that name too.
  // OnShow does nothing more when it is unset.
  Engine::Ref<LuckyPoolDetailScrollView> luckItemScrollView;
  Engine::Ref<Engine::Button> closeButton;
};

class LuckyPoolDetailView : public ZEL::Core::UI::ViewOf<LuckyPoolDetailViewController, LuckyPoolDetailViewParam> {
 public:
  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
};

}  // namespace App::Runtime::View
