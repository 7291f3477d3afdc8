#pragma once
// The end of a life by death or by success: the outcome, the ending text,
// the eight attribute grades with the radar, the judge title and the goods
// of the life, collected once (×1, or ×ZhenYuanTimes after the ad
// "广告点8"); then the run is reset, its save deleted and the hub opened.
// A mystery run's success climbs the lab's ladder; its failure pays
// nothing. A success reports its ending to the chapters.
//
// Each showing is a new end of a life: the goods are made, the souls'
// attributes and the life's bag cleared, then the screen fills.
#include <memory>
#include <string>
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

class FinishViewController : public Engine::ComponentOf<FinishViewController, ZEL::Core::UI::UIController> {
 public:
  FinishViewController() = default;
  FinishViewController(const FinishViewController&) = default;

  Engine::Ref<Engine::SceneObject> goRootDead;
  Engine::Ref<Engine::Image> IconDead;
  Engine::Ref<Engine::Image> IconSucc;
  Engine::Ref<Engine::Text> textDeadDesc;
  Engine::Ref<Engine::SceneObject> goRootSucc;
  Engine::Ref<Engine::Text> textSuccDesc;
  Engine::Ref<Engine::Button> buttonOnce;
  Engine::Ref<Engine::Text> buttonOnceText;
  Engine::Ref<Engine::Button> buttonThreeTimes;
  Engine::Ref<Engine::Text> txtTimes;
  std::vector<Engine::Ref<Engine::Text>> txtAttrs;
  Engine::Ref<Engine::Text> txtJudeTitle;  // (sic)
  Engine::Ref<Radar> radar;
  Engine::Ref<FinishGoodsScrollView> finishGoodsScrollView;
  Engine::Ref<Engine::SceneObject> bgAttrObj;
  Engine::Ref<Engine::SceneObject> bgRewardObj;
  Engine::Ref<Engine::SceneObject> bgTextObj;
  static void Register();
};

class FinishView : public ZEL::Core::UI::ViewOf<FinishViewController, FinishViewParam> {
 public:
  static constexpr const char* kBindResKey = "Event_05";
  static constexpr const char* kSuccessEventPath = "Event_Success";
  static constexpr const char* kAd = "广告点8";
  static constexpr const char* kNoGoods = "没有奖励，看广告无效";

  void OnButtonOnceClick();
  void OnButtonThreeTimesClick();
  // Collects the goods times `factor` (once per end of a life), then
  // returns to the hub once.
  void Rebirth(std::int32_t factor, bool fromOnce);

  bool IsGetReward() const { return _isGetReward; }
  bool IsSucc() const { return isSucc; }

 protected:
  Engine::Task<void> OnPreload() override;
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void Finish(bool fromOnce);
  // A mystery run that succeeded at a difficulty not passed before.
  bool PaysMystery() const;

  std::shared_ptr<Engine::Sprite> _eventSprite;
  std::shared_ptr<Engine::Sprite> _successSprite;
  // The keys of the pictures loaded for it, given back when it closes.
  std::vector<std::string> _heldPictures;
  bool isSucc = false;
  bool isDeadNatual = false;  // (sic)
  bool _isShowTips = false;
  bool _isGetReward = false;
  bool _returned = false;
  bool _firstClear = false;
};

}  // namespace App::Runtime::View
