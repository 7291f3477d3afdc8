#pragma once
// The ad-box shop: one widget per daily ad box (openings left or the shared
// cool-down), the countdown to the daily reset, the day's ad-count activity
// (activity 10000) with its button, and a red dot on four of the boxes.
// Opened by type without a parameter (the hub's tenth button).
//
// While shown, a one-second timer on unscaled time applies the daily reset
// and refreshes the counts; it stops when the screen closes. The red dots
// are set at each showing; each dot stands on the box of its own type
// (danyao 5, gift 4, universal 2, weapon 3; the LingYu box 1 has none).
//
// BoxAdHelper and SkipAdConsumeView are small pieces nothing opens or calls.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/event/Unregister.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/reddot/RedDotTreeNode.h"
#include "game/views/shop/ShopKit.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime {
class ActivityModel;
}

namespace App::Runtime::View {

// One box widget: opens the box of BindADBoxType after the ad "广告点2".
class BoxAdCtrl : public Engine::ComponentOf<BoxAdCtrl> {
 public:
  static constexpr const char* kAdPlace = "广告点2";
  static constexpr const char* kCoolingDown = "冷却中";
  static constexpr const char* kNoneLeft = "今日领取次数已用完";

  BoxAdCtrl() = default;
  BoxAdCtrl(const BoxAdCtrl& other) : ComponentOf(other), BindADBoxType(other.BindADBoxType) {}

  std::int32_t BindADBoxType = 0;
  Engine::Ref<Engine::Text> TextLeftNum;
  Engine::Ref<Engine::Button> Btn;
  Engine::Ref<Engine::SceneObject> Obj;
  Engine::Ref<Engine::Text> TextTime;
  bool isGet = true;

  // Finds its elements once (also run when it wakes).
  void Init();
  // The button opens this widget's box (its listeners replaced).
  void BindButton();
  void OnBtnClick();
  void GetReward();
  void SetLeftNum();
  // t: seconds of the shared cool-down left.
  void UpdateBtnInfo(std::int32_t t);

  ::cfg::AdBox::ADBoxType Type() const { return static_cast<::cfg::AdBox::ADBoxType>(BindADBoxType); }

 protected:
  void Awake() override { Init(); }

 private:
  bool _initOK = false;
};

// A cool-down label widget; nothing uses it.
class BoxAdHelper : public Engine::ComponentOf<BoxAdHelper> {
 public:
  BoxAdHelper() = default;
  BoxAdHelper(const BoxAdHelper& other) : ComponentOf(other), textTime(other.textTime) {}

  Engine::Ref<Engine::Button> button;
  Engine::Ref<Engine::Text> textTime;

  // "冷却中 " and t mod 60 as "0{0}s" below 10, else "{0}s".
  static std::string formatTime(std::int32_t t);
  void ShowTime(std::int32_t t);

 protected:
  void Awake() override;
};

class ShopViewController : public Engine::ComponentOf<ShopViewController, ZEL::Core::UI::UIController> {
 public:
  ShopViewController() = default;
  ShopViewController(const ShopViewController&) = default;

  Engine::Ref<Engine::Button> activeButton;
  Engine::Ref<Engine::Text> activeInfo;
  Engine::Ref<Engine::Text> showText;
  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Text> BoxResetTimeText;
  std::vector<Engine::Ref<BoxAdCtrl>> BoxAdCtrls;
  Engine::Ref<Engine::SceneObject> danyaoBoxRedDot, giftBoxRedDot, universalBoxRedDot, weaponBoxRedDot;
  Engine::Ref<Engine::SkeletalFigure> boxOpen;
};

class ShopView : public ZEL::Core::UI::ViewOf<ShopViewController> {
 public:
  static constexpr std::int32_t kActivityId = 10000;
  static constexpr const char* kActivityDone = "今日已领取完毕";
  static constexpr const char* kBoxesOpened = "今日已开宝箱";
  static constexpr const char* kMaxReward = "已获得最大奖励";

  // The dots and the box type each stands on.
  struct DotOfBox {
    Engine::Ref<Engine::SceneObject> ShopViewController::*dot;
    ::cfg::AdBox::ADBoxType type;
  };
  static const std::vector<DotOfBox>& DotsOfBoxes();

  void UpdateBoxAdCtrlInfo();
  void DoUpdateBoxAdCtrlInfo();
  void RefreshActiveInfo();
  void SetShowText();
  void OnADBoxCallBack(int value);
  void OnOpenActivityClick();
  void OnCloseButtonClick();
  void CloseBoxAnimation();

  const ShopKit::LoopTimer& BoxAdTimer() const { return _boxAdTimer; }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  ShopKit::LoopTimer _boxAdTimer;
  ActivityModel* _activityModel = nullptr;
  std::shared_ptr<ZEL::Event::IUnregister> _boxOpened;
  ZEL::RedDot::Runtime::RedDotTreeNode::Callback _dotListener;
  bool _listening = false;
};

}  // namespace App::Runtime::View
