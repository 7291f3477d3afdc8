/*
 * Shows how far one more rewarded ad would raise the lab's time cap, and grants that ad. Two
 * limits apply: WatchAdCount against kDailyAds for the day and WatchAdAllCount against the
 * configured total. A tap checks both, plays the ad and passes the reward to MysterySystem; the
 * redraw comes through WatchAdRewardRefreshEvent, not from the tap's own path. RefreshUI also
 * starts the countdown, in which Tick starts its own successor until the day ends and the model is
 * told to refresh its ads.
 */
#include "game/views/mystery/WatchAdToTimeView.h"
#include <algorithm>
#include <cmath>

#include "App/Config/ConfigManager.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/systems/mystery/MysteryModel.h"
#include "game/systems/mystery/MysterySystem.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/FindByPath.h"
#include "platform/ui/UIMaterial.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;

namespace {

const ::cfg::Vertical& Constants() { return ConfigManager::Tables().Vertical(); }

// A cap in hours and minutes ("8小时", "8小时30分", "45分"): one ad adds
// minutes, so the texts before and after it show the change.
std::string HoursAndMinutes(std::int32_t seconds) {
  // For 30600 seconds h is 8 and m is 510 % 60 = 30. Seconds below a full minute are dropped, so
  // 59 gives "0分".
  const std::int32_t h = seconds / 3600, m = (seconds / 60) % 60;
  if (h == 0) return std::to_string(m) + "分";
  return std::to_string(h) + "小时" + (m > 0 ? std::to_string(m) + "分" : std::string());
}

}  // namespace

void WatchAdToTimeViewController::Register() {
  using C = WatchAdToTimeViewController;
  UIController::Define<C>("WatchAdToTimeViewController")
      .Reference("CloseBtn", &C::CloseBtn)
      .Reference("WatchAdBtn", &C::WatchAdBtn)
      .ReferenceList("WatchTransforms", &C::WatchTransforms)
      .Reference("LeftText", &C::LeftText)
      .Reference("RightText", &C::RightText)
      .Reference("TimeText", &C::TimeText)
      .Reference("WatchAdBtnText", &C::WatchAdBtnText)
      .Reference("CountText", &C::CountText)
      .Reference("WatchAdObj", &C::WatchAdObj);
}

void WatchAdToTimeView::OnCreate() {
  UIView::OnCreate();
  if (Elements() == nullptr) {
    Engine::Debug::LogError("lab: the template has no WatchAdToTimeViewController");
    return;
  }
  WatchAdToTimeViewController* c = Elements();
  OnClick(c->CloseBtn, *this, [](WatchAdToTimeView& v) { v.Close(); });
  OnClick(c->WatchAdBtn, *this, &WatchAdToTimeView::OnClickWatchAdBtn);
  // The position is taken before the button can be greyed, because greying moves the text and
  // OnShow needs the template's place to put it back.
  if (c->WatchAdBtnText) _btnTextAt = c->WatchAdBtnText->rectTransform()->anchoredPosition();
  auto& architecture = QXArchitecture::Interface();
  _mysterySystem = architecture.GetSystem<MysterySystem>();
  _mysteryModel = architecture.GetModel<MysteryModel>();
  // The global event system holds this handler until OnDestroy unregisters it, so it captures a
  // weak pointer and does not keep the view alive. The ViewObject test skips a view whose scene
  // object is gone.
  std::weak_ptr<UIView> weak = weak_from_this();
  _refreshHandle = ZEL::Event::TypeEventSystem::Global().Register<WatchAdRewardRefreshEvent>(
      [weak](const WatchAdRewardRefreshEvent&) {
        if (auto v = std::dynamic_pointer_cast<WatchAdToTimeView>(weak.lock()); v != nullptr && v->ViewObject() != nullptr)
          v->RefreshUI();
      });
}

void WatchAdToTimeView::OnShow() {
  UIView::OnShow();
  // A cached screen starts from the template's look again.
  if (WatchAdToTimeViewController* c = Elements()) {
    ViewKit::SetActive(c->WatchAdObj, true);
    if (c->WatchAdBtnText) c->WatchAdBtnText->rectTransform()->SetAnchoredPosition(_btnTextAt);
    if (c->WatchAdBtn)
      if (auto* image = c->WatchAdBtn->sceneObject()->GetComponent<Engine::Image>()) Engine::UIMaterial::Set(image, nullptr);
    // RefreshUI only switches these marks on, so they are cleared before it runs. Otherwise a
    // cached screen opened on a new day would still show the earlier day's ads as watched.
    for (const auto& slot : c->WatchTransforms) {
      if (!slot) continue;
      for (const char* child : {"Mask", "go"})
        if (Engine::Transform* t = Engine::FindByPath<Engine::Transform>(slot.Get(), child)) t->sceneObject()->SetActive(false);
    }
  }
  RefreshUI();
  ZEL::Event::TypeEventSystem::Global().Send(MysteryRedPointEvent{});
}

void WatchAdToTimeView::OnClose() {
  UIView::OnClose();
  // Stops the chain of ticks, which would otherwise go on renewing itself behind a closed screen
  // that is kept in the cache.
  _timer.Cancel();
}

void WatchAdToTimeView::OnDestroy() {
  UIView::OnDestroy();
  _timer.Cancel();
  if (_refreshHandle) _refreshHandle->Unregister();
  _refreshHandle.reset();
}

void WatchAdToTimeView::RefreshUI() {
  WatchAdToTimeViewController* c = Elements();
  if (c == nullptr || _mysterySystem == nullptr || _mysteryModel == nullptr) return;
  const MysteryModel& model = *_mysteryModel;
  const auto& constants = Constants();
  const auto cap = static_cast<std::int32_t>(_mysterySystem->GetLimitTime());
  if (c->LeftText) c->LeftText->SetText(HoursAndMinutes(cap));
  // The cap is in seconds and the gain in minutes, hence the factor 60: a cap of 28800 with a gain
  // of 30 gives 30600, shown as "8小时30分".
  if (c->RightText) c->RightText->SetText(HoursAndMinutes(cap + constants.MysteryWatchAdAddTime() * 60));
  auto markSlot = [](const Engine::Ref<Engine::RectTransform>& slot) {
    if (!slot) return;
    for (const char* child : {"Mask", "go"})
      if (Engine::Transform* t = Engine::FindByPath<Engine::Transform>(slot.Get(), child)) t->sceneObject()->SetActive(true);
  };
  // With the ad icon hidden, the text moves to x 0 and keeps its height. OnShow undoes all three
  // changes.
  auto greyButton = [c, this] {
    ViewKit::SetActive(c->WatchAdObj, false);
    if (c->WatchAdBtn)
      if (auto* image = c->WatchAdBtn->sceneObject()->GetComponent<Engine::Image>())
        Engine::UIMaterial::Set(image, Engine::Material::Grey());
    if (c->WatchAdBtnText) c->WatchAdBtnText->rectTransform()->SetAnchoredPosition({0.0f, _btnTextAt.y});
  };
  // The total limit is tested first because a new day does not lift it: that branch stops the
  // countdown and marks every slot. At the daily limit alone the countdown goes on.
  if (model.WatchAdAllCount < constants.MysteryWatchAdAllCount()) {
    // This comes before the counts are read. If the day is already over, Tick calls RefreshWatchAd
    // at once, and since model is a reference the lines below see the counts as they are after
    // that call.
    UpDateTime();
    for (std::size_t i = 0; i < c->WatchTransforms.size(); ++i)
      if (static_cast<std::int32_t>(i) < model.WatchAdCount) markSlot(c->WatchTransforms[i]);
    if (model.WatchAdCount >= kDailyAds) {
      greyButton();
      if (c->WatchAdBtnText) c->WatchAdBtnText->SetText("今日已达上限");
      if (c->RightText) c->RightText->SetText("<color=#FF0000>今日已达上限</color>");
    }
  } else {
    _timer.Cancel();
    if (c->TimeText) c->TimeText->SetText("已达上限");
    for (const auto& slot : c->WatchTransforms) markSlot(slot);
    greyButton();
    if (c->WatchAdBtnText) c->WatchAdBtnText->SetText("已达上限");
  }
  if (c->CountText)
    c->CountText->SetText(std::to_string(constants.MysteryWatchAdAllCount() - model.WatchAdAllCount) + "次");
}

void WatchAdToTimeView::UpDateTime() {
  // A refresh can arrive while a tick is pending; cancelling first keeps a single chain running.
  _timer.Cancel();
  if (_mysteryModel == nullptr) return;
  using ZEL::Core::Utils::TimeUtil;
  const auto day = TimeUtil::ToZeroOfTheDay(TimeUtil::ToLocalDateTime(_mysteryModel->WatchAdRefreshTime),
                                            ZEL::Core::Utils::DateTimeKind::Local);
  // The target is the start of the last reset's local day plus 86400 seconds. A reset at 15:20
  // thus counts towards the following midnight, 31200 seconds later. If that reset lies more than
  // a day back, the target is already past and Tick refreshes at once.
  _target = TimeUtil::DateTimeToUnixTime(day) + 86400.0;
  Tick();
}

void WatchAdToTimeView::Tick() {
  WatchAdToTimeViewController* c = Elements();
  if (c == nullptr || _mysteryModel == nullptr) return;
  // The rest is worked out from the clock at each tick, so late timers do not add up to an error.
  const double left = _target - ZEL::Core::Utils::TimeUtil::CurrentUnixTime();
  if (left <= 0.0) {
    _timer.Cancel();
    _mysteryModel->RefreshWatchAd();
    return;
  }
  if (c->TimeText)
    c->TimeText->SetText("每日观看次数刷新倒计时" + StaticHelper::SecondsToCD(static_cast<std::int64_t>(std::ceil(left)), ""));
  std::weak_ptr<UIView> weak = weak_from_this();
  // The wait is one second or the shorter rest: with 0.4 seconds left the text, rounded up, shows
  // one second and the next tick comes after 0.4.
  _timer = Engine::Timer::Start(
      static_cast<float>(std::min(1.0, left)),
      [weak] {
        if (auto v = std::dynamic_pointer_cast<WatchAdToTimeView>(weak.lock())) v->Tick();
      },
      c);
}

void WatchAdToTimeView::OnClickWatchAdBtn() {
  if (_mysteryModel == nullptr) return;
  const MysteryModel& model = *_mysteryModel;
  // The limits are tested in the same order as in RefreshUI, so the toast says the same as the
  // greyed button, which still takes taps.
  if (model.WatchAdAllCount >= Constants().MysteryWatchAdAllCount()) {
    StaticHelper::ToastLanguageTextWithCountent("已达上限");
    return;
  }
  if (model.WatchAdCount >= kDailyAds) {
    StaticHelper::ToastLanguageTextWithCountent("今日已达上限");
    return;
  }
  // The callback holds the view weakly and does not ask for the same showing, so closing the
  // screen during the ad does not cancel the reward while the view object is alive.
  std::weak_ptr<UIView> weak = weak_from_this();
  SDKHelper::WatchRewardAd(
      [weak](bool rewarded) {
        if (!rewarded) return;
        if (auto v = std::dynamic_pointer_cast<WatchAdToTimeView>(weak.lock())) v->GetReward();
      },
      SDKHelper::AdPlace(3));
}

// Nothing is redrawn here; the texts and slots follow when WatchAdRewardRefreshEvent reaches the
// handler set in OnCreate. The red-dot event goes out after the reward, so its listeners read the
// new state.
void WatchAdToTimeView::GetReward() {
  if (_mysterySystem == nullptr) return;
  _mysterySystem->WatchAdReward();
  ZEL::Event::TypeEventSystem::Global().Send(MysteryRedPointEvent{});
}

}  // namespace App::Runtime::View
