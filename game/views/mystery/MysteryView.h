#pragma once
// The idle lab ("总部实验室"): research time and its cap, the pot of pending
// rewards, the claim, the quick claim paid by a rewarded ad ("广告点12"),
// the rules, the entry into a lab life and the button to the add-time
// screen. Opened by type without a parameter (the hub's lab button).
//
// Each showing first rolls the research minutes not rolled yet into the pot
// (a cached screen shown again rolls too). Claims read the research minutes
// at the tap and roll what accrued while the screen was open, so nothing
// accrued is lost when the clock restarts; every claim ends the claim in
// progress. Leaving with at least one minute claims the pot.
//
// Its add-time button opens WatchAdToTimeView.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/Timer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime {
class MysteryModel;
class MysterySystem;
}  // namespace App::Runtime

namespace App::Runtime::View {

class ItemGainsScrollView;

class MysteryViewController : public Engine::ComponentOf<MysteryViewController, ZEL::Core::UI::UIController> {
 public:
  MysteryViewController() = default;
  MysteryViewController(const MysteryViewController&) = default;

  Engine::Ref<Engine::Button> ruleBtn, closeBtn, drawBtn, enterBtn, AddBtn, quickClaimBtn;
  Engine::Ref<Engine::Text> storeyNum, timeText, AddTimeText, enterBtnText, quickClaimText, quickClaimText1;
  Engine::Ref<ItemGainsScrollView> scrollView;

  static void Register();
};

class MysteryView : public ZEL::Core::UI::ViewOf<MysteryViewController> {
 public:
  static constexpr const char* kRuleTitle = "总部实验室工作规范";

  void OnCloseBtn();
  void OnClickRuleBtn();
  void OnClickEnterBtn();
  void OnClickDrawBtn();
  void OnClickAddBtn();
  void OnClickQuickBtn();
  // Reads the research time (its text and whole minutes).
  void RefreshData();
  void RefreshUI();

  std::int32_t CurMinutes() const { return _curMinNum; }
  bool IsGetRewarding() const { return _isGetRewarding; }
  // The running showing's set-up (rolling the pot, then filling).
  const Engine::Task<void>& ShowingTask() const { return _showTask; }

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnFocus() override;
  void OnClose() override;

 private:
  static Engine::Task<void> ShowAsync(ZEL::Core::UI::ShowingToken showing);
  // Rolls the minutes accrued so far, then claims (and closes when asked).
  static Engine::Task<void> ClaimAsync(ZEL::Core::UI::ShowingToken showing, bool closeAfter);
  static Engine::Task<void> GetReward(ZEL::Core::UI::ShowingToken showing);

  MysterySystem* _mysterySystem = nullptr;
  MysteryModel* _mysteryModel = nullptr;
  std::int32_t _curMinNum = 0;
  bool _isGetRewarding = false;
  Engine::Task<void> _showTask;
};

}  // namespace App::Runtime::View
