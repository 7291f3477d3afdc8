// Auto-play and the idle hint hand of the play screen.
#include <exception>
#include <string>

#include "App/Config/ConfigManager.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/ui/widgets/LoadSpriteHelper.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/play/MainView.h"
#include "game/views/common/PlaySprites.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ViewKit::Life;
using ViewKit::SetActive;
using ViewKit::Toast;

using Engine::IsNull;
using ZEL::Core::UI::Widgets::LoadSpriteHelper;

// Stores both flags, picks the matching auto-play delay from the config, and repaints the auto
// button. Three pairs of flags have a face: auto, auto with quick, and both off. Quick without
// auto leaves the sprite null, so the button and the toast are skipped.
void MainView::SetPlotPlayStatus(bool isAuto, bool isQuick, bool showTips) {
  _isAuto = isAuto;
  _isQuick = isQuick;
  const auto& vertical = ConfigManager::Tables().Vertical();
  _plotAutoDelay = isQuick ? vertical.AutoQuickPlayPlotDelay() : vertical.AutoPlayPlotDelay();
  const char* sprite = nullptr;
  const char* label = nullptr;
  const char* tip = nullptr;
  if (isAuto && !isQuick) {
    sprite = "Battle_Btn_1_7_2", label = "开启", tip = "自动播放已开启";
  } else if (isAuto && isQuick) {
    sprite = "Battle_Icon_2_1", label = "加速", tip = "自动播放已加速";
  } else if (!isAuto && !isQuick) {
    // With auto off the face depends on the unlock: "pause" once _isWatch is set, otherwise the
    // plain auto-play face.
    sprite = _isWatch ? "Battle_Icon_2_2" : "Battle_Icon_2_3";
    label = _isWatch ? "暂停" : "自动播放";
    tip = "自动播放已关闭";
  }
  if (sprite != nullptr) {
    MainViewController* c = Elements();
    // The label follows the sprite's load.
    Engine::Ref<Engine::Text> text = c != nullptr ? c->AutoText : Engine::Ref<Engine::Text>();
    Engine::Ref<Engine::Image> image = c != nullptr ? c->AutoImage : Engine::Ref<Engine::Image>();
    // The lambda captures nothing and takes its values as parameters, because the closure is gone
    // after this statement while the parameters live on in the coroutine's frame.
    [](Engine::Ref<Engine::Image> image, Engine::Ref<Engine::Text> text, std::string sprite, std::string label,
       std::string tip) -> Engine::Task<void> {
      if (!IsNull(image)) {
        auto face = co_await LoadPlaySprite(std::string(LoadSpriteHelper::Atlas_10) + "/" + sprite);
        // Tested a second time, since the image may have been destroyed during the load.
        if (face != nullptr && !IsNull(image)) image->SetSprite(std::move(face));
      }
      if (!IsNull(text)) text->SetText(label);
      if (!tip.empty()) Toast(tip);
    }(image, text, sprite, label, showTips ? tip : "").Forget();
  }
  // UpdateGide returns early while auto runs, so it would not clear the idle time; that is done
  // here, and a hand still showing is hidden.
  if (_isAuto) {
    _idleTime = 0.0f;
    if (MainViewController* c = Elements(); c != nullptr && !IsNull(c->GuideObj)) c->GuideObj->SetActive(false);
  }
}

// Once unlocked, clicks cycle through off, auto, auto with quick, and off again. Before that, a
// click leads to the ad question instead.
void MainView::OnClickAutoBtn() {
  if (!_isFocus) {
    Toast("未在剧情界面，无法使用该按钮");
    return;
  }
  if (_isWatch) {
    if (!_isAuto)
      SetPlotPlayStatus(true, false, true);
    else if (!_isQuick)
      SetPlotPlayStatus(true, true, true);
    else
      SetPlotPlayStatus(false, false, true);
    return;
  }
  AskAutoAd(Weak()).Forget();
}

// Holds the screen weakly, so neither the icon load nor an open alert keeps it alive.
Engine::Task<void> MainView::AskAutoAd(std::weak_ptr<MainView> self) {
  auto p = std::make_shared<ZEL::App::Views::AlertViewParam>();
  p->title = "提示";
  p->content = "是否观看广告在本局解锁自动播放功能？\n(解锁后可再次点击播放按钮切换播放速度)";
  p->btnConfirmIcon = co_await LoadPlaySprite(std::string(LoadSpriteHelper::Atlas_3) + "/AdIcon_2");
  p->btnConfirmCallback = [self] {
    SDKHelper::WatchRewardAd(
        [self](bool rewarded) {
          if (!rewarded) return;
          if (auto view = self.lock()) view->GetReward();
        },
        SDKHelper::AdPlace(13));
  };
  // The screen may have gone while the icon loaded; then no alert opens.
  if (self.expired()) co_return;
  co_await ZEL::App::Views::UIManagerExtension::ShowAlert(UIManager::Instance(), p);
}

// Unlocks auto-play 0.1 s after the reward and starts it at normal speed. With _isWatch set, later
// clicks switch the speed without asking again.
void MainView::GetReward() {
  [](std::weak_ptr<MainView> self) -> Engine::Task<void> {
    co_await Engine::Tasks::Delay(0.1f);
    auto view = self.lock();
    if (view == nullptr) co_return;
    view->_isWatch = true;
    view->SetPlotPlayStatus(true, false, true);
  }(Weak()).Forget();
}

// Adds up frame time until the delay is reached, then acts as a tap on the background mask. With a
// delay of 2 s and frames of 0.5 s, four calls fill the time and the fifth taps.
void MainView::CheckAutoPlayPlot() {
  GlobalUserData* life = Life();
  if (!_isAuto || !_isFocus || life == nullptr || life->IsDead) return;
  UIManager* ui = UIManager::Instance();
  // Another view on top pauses the wait; the time gathered so far is kept.
  if (ui == nullptr || ui->GetTopView().get() != this) return;
  if (_curAutoTime < _plotAutoDelay) {
    _curAutoTime += Engine::Time::deltaTime();
    return;
  }
  _curAutoTime = 0.0f;
  OnButtonBGMaskClick();
}

// Shows the hint hand after a stretch without action in chapter 1 of a PlotType1 story, until
// _guideNum passes 2.
void MainView::UpdateGide() {
  if (_guideNum > 2) return;
  PlotManager* plots = PlotManager::Instance();
  GlobalUserData* life = Life();
  // A tutorial step on screen points the way itself: no second hand.
  if (Seams::IsGuideShowing() || plots == nullptr || life == nullptr || plots->PlotType() != PLOTTYPE::PlotType1 ||
      life->ChapterId != 1) {
    _idleTime = 0.0f;
    return;
  }
  // Here the idle time is held, not cleared, so losing focus for a while does not restart the
  // count.
  if (_isAuto || !_isFocus) return;
  _idleTime += Engine::Time::deltaTime();
  MainViewController* c = Elements();
  // The activeSelf test makes _guideNum go up once per showing rather than on every frame the hand
  // is visible.
  if (_idleTime > _guideInterval && c != nullptr && !IsNull(c->GuideObj) && !c->GuideObj->activeSelf()) {
    c->GuideObj->SetActive(true);
    ++_guideNum;
  }
}

}  // namespace App::Runtime::View
