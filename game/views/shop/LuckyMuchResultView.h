#pragma once
// The merged results of a hundred draw in a grid, opened when the hundred
// draw's effect ends (the controls of LuckyView come back then too). Main
// thread only.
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

class LuckyMuchResultViewController
    : public Engine::ComponentOf<LuckyMuchResultViewController, ZEL::Core::UI::UIController> {
 public:
  LuckyMuchResultViewController() = default;
  LuckyMuchResultViewController(const LuckyMuchResultViewController&) = default;

  Engine::Ref<LuckyMuchItemScrollView> luckItemScrollView;
  Engine::Ref<Engine::Button> sureButton, moreButton;
  Engine::Ref<Engine::SkeletalFigure> skeletonGraphic;
};

class LuckyMuchResultView : public ZEL::Core::UI::ViewOf<LuckyMuchResultViewController> {
 public:
  void OnMoreClick();
  int Shown() const { return _luckyTime; }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  int _luckyTime = 0;
};

}  // namespace App::Runtime::View
