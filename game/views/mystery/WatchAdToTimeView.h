#pragma once
// The lab's add-time screen: the cap now and after one more ad, today's ad
// slots, the countdown to the next local day and the ad ("广告点3") that
// adds permanent minutes to the cap. Opened by type from the lab. Main
// thread only.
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

class WatchAdToTimeViewController
    : public Engine::ComponentOf<WatchAdToTimeViewController, ZEL::Core::UI::UIController> {
 public:
  WatchAdToTimeViewController() = default;
  WatchAdToTimeViewController(const WatchAdToTimeViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn, WatchAdBtn;
  std::vector<Engine::Ref<Engine::RectTransform>> WatchTransforms;
  Engine::Ref<Engine::Text> LeftText, RightText, TimeText, WatchAdBtnText, CountText;
  Engine::Ref<Engine::SceneObject> WatchAdObj;
  static void Register();
};

class WatchAdToTimeView : public ZEL::Core::UI::ViewOf<WatchAdToTimeViewController> {
 public:
  static constexpr int kDailyAds = 3;

  void OnClickWatchAdBtn();
  void RefreshUI();
  // Starts the countdown to the next local day of the last reset.
  void UpDateTime();
  void GetReward();
  bool CountdownRunning() const { return _timer.IsPending(); }

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void Tick();
  MysterySystem* _mysterySystem = nullptr;
  MysteryModel* _mysteryModel = nullptr;
  Engine::Timer _timer;
  double _target = 0.0;
  // Where the button's text sits beside the ad icon (restored on show).
  Engine::Vector2 _btnTextAt{};
  std::shared_ptr<ZEL::Event::IUnregister> _refreshHandle;
};

}  // namespace App::Runtime::View
