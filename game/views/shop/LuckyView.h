#pragma once
// The card draw (pool 1001): price rows of one, ten and a hundred draws,
// the free-draw countdown, the one/ten selection on the box, the draw
// effects. Opened without a parameter (the hub's third button, an item's
// jump to the draw). It sets itself up at each showing (a kept screen shown
// again starts clean: the controls shown, no effect half played) and stops
// its timers when closed; they run on the game's clock. Main thread only.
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

class LuckyViewController : public Engine::ComponentOf<LuckyViewController, ZEL::Core::UI::UIController> {
 public:
  LuckyViewController() = default;
  LuckyViewController(const LuckyViewController&) = default;

  Engine::Ref<Engine::Image> costIcon;
  Engine::Ref<Engine::Text> costNum;
  Engine::Ref<Engine::Button> costAddBtn;
  Engine::Ref<Engine::Image> toolIcon;
  Engine::Ref<Engine::Text> toolNum;
  Engine::Ref<Engine::Button> itemDetailBtn, closeBtn, oneBtn, tenBtn, hundredBtn;
  Engine::Ref<Engine::Image> oneInfoIcon;
  Engine::Ref<Engine::Text> oneText;
  Engine::Ref<Engine::Image> tenInfoIcon;
  Engine::Ref<Engine::Text> tenText;
  Engine::Ref<Engine::Image> hundredInfoIcon;
  Engine::Ref<Engine::Text> hundredText;
  Engine::Ref<Engine::SceneObject> topParent, bottomParent, timeParent;
  Engine::Ref<Engine::Text> txtTime;
  Engine::Ref<Engine::SkeletalFigure> oneFlashSkeleton, hundredFlashSkeleton, tenFlashSkeleton, BgSk;
  Engine::Ref<Engine::SceneObject> MainPlaneObj;
  Engine::Ref<Engine::Button> tipsBtn;
  Engine::Ref<Engine::SceneObject> SkOneObj, SkTenObj;
  Engine::Ref<Engine::Button> BeginBtn;
};

class LuckyView : public ZEL::Core::UI::ViewOf<LuckyViewController> {
 public:
  static constexpr std::int32_t kPoolId = 1001;
  static constexpr const char* kNotEnough = "黄金不足";
  static constexpr const char* kError = "抽奖异常";
  static constexpr const char* kFree = "免费";

  void OnOneBtnClick();
  void OnTenBtnClick();
  void OnHundredBtnClick();
  void OnClickBeginBtn();
  void OnBtnClick(int idx);
  void RefreshUI();
  void UpdateOneDrawInfo();
  void UpdateTenDrawInfo();
  void UpdateHundredDrawInfo();
  // Icon of the cost's item, then (after it loaded) its Num in green, or red
  // when fewer are held; nothing for an item without a row or no icon.
  void SetDrawInfo(const ::cfg::item::Simple& cost, const Engine::Ref<Engine::Image>& icon,
                   const Engine::Ref<Engine::Text>& text);
  // A draw's price row: its cost while enough of it is held, else the other.
  void ShowPrice(const ::cfg::item::Simple& cost, const ::cfg::item::Simple& otherwise,
                 const Engine::Ref<Engine::Image>& icon, const Engine::Ref<Engine::Text>& text);
  void PlayOneDrawEff();
  void PlayTenDrawEff();
  void PlayHundredDrawEff();
  // The controls back and the price rows refreshed; without isMuch the
  // result screen opens.
  void PlayEndAction(bool isMuch);
  static std::string GetBoxAnimName(int quality);
  std::string GetFlashName() const;
  void SetIdleStatus(int t);
  void OnCostChange(std::int32_t count);

  int SelectedType() const { return _iType; }
  // True from a draw's effect start to its end.
  bool IsPlayingEffect() const { return _effectPlaying; }
  const ShopKit::LoopTimer& CountdownTimer() const { return _timer; }

  static void Register();

 protected:
  void OnCreate() override;
  void OnShow() override;
  void OnClose() override;

 private:
  void OnBgAnimationEnd(const std::string& name);
  void OnFlashEnd(Engine::Ref<Engine::SkeletalFigure> flash, bool isMuch);
  // The draw's flash: the controls hidden while `animation` plays once, then
  // OnFlashEnd (in this showing only).
  void PlayDrawEff(Engine::Ref<Engine::SkeletalFigure> flash, const std::string& animation, bool isMuch);
  void PlayBg(const std::string& name);
  void OpenItemTip(std::int32_t itemId);
  void ShowMarks();
  bool Draw(LuckyDrawResult result);
  const std::int32_t _selectPollId = kPoolId;
  LuckyPoolData* _curLuckyPoolData = nullptr;
  LuckySystem* _bindSystem = nullptr;
  ShopKit::LoopTimer _timer;
  ShopKit::CurrencyWatch _cost;
  int _curPlayEffCount = 0;
  int _iType = 0;
  bool _effectPlaying = false;
};

}  // namespace App::Runtime::View
