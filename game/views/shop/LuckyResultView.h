/*
 * Declares the result screen of the one and ten draws and the elements it works on. The view keeps
 * its own list of result rows and an index into it; one timer moves the index on, a second one
 * ends the input block.
 */
#pragma once
// The cards of a one or ten draw, one per 0.1 s, input released 300 ms
// after the last; emptied at each showing. Main thread only.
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

class LuckyResultViewController
    : public Engine::ComponentOf<LuckyResultViewController, ZEL::Core::UI::UIController> {
 public:
  LuckyResultViewController() = default;
  LuckyResultViewController(const LuckyResultViewController&) = default;

  Engine::Ref<LuckyItemScrollView> luckItemScrollView;
  Engine::Ref<Engine::Button> sureButton, moreButton;
  Engine::Ref<Engine::Text> moreText;
  Engine::Ref<Engine::SkeletalFigure> skeletonGraphicTitle;
  Engine::Ref<Engine::SceneObject> ObjMask;
};

class LuckyResultView : public ZEL::Core::UI::ViewOf<LuckyResultViewController> {
 public:
  static constexpr float kCardSeconds = 0.1f;
  // Counted from the call to Release(), which for several cards comes on the tick after the last
  // card.
  static constexpr float kReleaseSeconds = 0.3f;

  void OnMoreClick();
  bool InputBlocked() const;

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void AddNext();
  void Release();
  int _luckyTime = 0;
  // Index of the next row to show, from 0 up to the size of _luckyItemCfgs, where AddNext does
  // nothing more.
  int _curIndex = 0;
  // A separate vector, so a new draw that refills the system's list does not change the cards
  // halfway through.
  std::vector<LuckyItemRow> _luckyItemCfgs;
  ShopKit::LoopTimer _timer;
  Engine::Timer _release;
};

}  // namespace App::Runtime::View
