#pragma once
// The end of a life by a deadly plot: the last lines replayed (newest on
// top), the grades with the radar and the judge title. The time lapse
// (ad "广告点5") continues the life at the killing plot's first next plot;
// ending the life shows the goods in a reward frame, collected once (×1, or
// ×ZhenYuanTimes after the ad "广告点6"), then the return to the hub. A
// mystery run pays nothing here: its ×1 returns to the hub at once.
#include <memory>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/widgets/Radar.h"
#include "game/core/seams/ViewParams.h"
#include "game/views/finish/FinishGoods.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class TimeLapseViewController : public Engine::ComponentOf<TimeLapseViewController, ZEL::Core::UI::UIController> {
 public:
  TimeLapseViewController() = default;
  TimeLapseViewController(const TimeLapseViewController&) = default;

  Engine::Ref<Engine::Image> EndingArtwork;
  std::vector<Engine::Ref<Engine::Text>> AttrTextGroup;
  Engine::Ref<Engine::Text> JudgeTitleText;
  Engine::Ref<::App::Runtime::View::Radar> Radar;
  Engine::Ref<::App::Runtime::View::FinishGoodsScrollView> FinishGoodsScrollView;
  Engine::Ref<Engine::Button> EndButton;
  Engine::Ref<Engine::Button> TimeLapseButton;
  Engine::Ref<Engine::Button> SingleButton;
  Engine::Ref<Engine::Button> DoubleButton;
  Engine::Ref<Engine::Button> CloseRewardButton;
  Engine::Ref<Engine::Button> MaskButton;
  Engine::Ref<Engine::SceneObject> RewardParent;
  Engine::Ref<Engine::SceneObject> PlotItemObj;
  Engine::Ref<Engine::Transform> PlotContent;
  static void Register();
};

class TimeLapseView : public ZEL::Core::UI::ViewOf<TimeLapseViewController, TimeLapseViewParam> {
 public:
  static constexpr const char* kLapseAd = "广告点5";
  static constexpr const char* kDoubleAd = "广告点6";
  static constexpr const char* kNoGoods = "没有奖励，看广告无效";

  void OnEndClick();
  void OnTimeLapseClick();
  void OnSingleClick();
  void OnDoubleClick();
  void OnCloseRewardClick();
  void Rebirth(std::int32_t factor, bool fromOnce);

  bool IsGetReward() const { return _isGetReward; }

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  void Finish(bool fromOnce);

  bool _isGetReward = false;
  bool _returned = false;
};

}  // namespace App::Runtime::View
