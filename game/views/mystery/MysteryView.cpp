#include "game/views/mystery/MysteryView.h"

#include <algorithm>
#include <cmath>

#include "App/Config/ConfigManager.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/dialogs/MessagePopupView.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameEvents.h"
#include "game/core/helpers/SDKHelper.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/play/LifeRules.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/mystery/MysteryModel.h"
#include "game/systems/mystery/MysterySystem.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/views/gains/ItemGainsScrollView.h"
#include "game/views/common/ViewKit.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/tasks/Task.h"
#include "platform/ui/UIMaterial.h"
#include "game/views/setup/ImmortalSelectView.h"
#include "game/views/hub/MainCityView.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::ShowingToken;
using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIManager;
using ZEL::Core::UI::UIView;

namespace {

const ::cfg::Vertical& Constants() { return ConfigManager::Tables().Vertical(); }

// "{0}" of n, as the lab's number texts read.
std::string Number(std::int64_t n) { return std::to_string(n); }

// A cap in hours and minutes ("8小时", "8小时30分", "45分"): one ad adds
// minutes, so the texts before and after it show the change.
std::string HoursAndMinutes(std::int32_t seconds) {
  const std::int32_t h = seconds / 3600, m = (seconds / 60) % 60;
  if (h == 0) return std::to_string(m) + "分";
  return std::to_string(h) + "小时" + (m > 0 ? std::to_string(m) + "分" : std::string());
}

}  // namespace

// ---- MysteryView ----

void MysteryViewController::Register() {
  using C = MysteryViewController;
  UIController::Define<C>("MysteryViewController")
      .Reference("ruleBtn", &C::ruleBtn)
      .Reference("closeBtn", &C::closeBtn)
      .Reference("drawBtn", &C::drawBtn)
      .Reference("enterBtn", &C::enterBtn)
      .Reference("AddBtn", &C::AddBtn)
      .Reference("quickClaimBtn", &C::quickClaimBtn)
      .Reference("storeyNum", &C::storeyNum)
      .Reference("timeText", &C::timeText)
      .Reference("AddTimeText", &C::AddTimeText)
      .Reference("enterBtnText", &C::enterBtnText)
      .Reference("quickClaimText", &C::quickClaimText)
      .Reference("quickClaimText1", &C::quickClaimText1)
      .Reference("scrollView", &C::scrollView);
}

void MysteryView::OnCreate() {
  UIView::OnCreate();
  _controller = ControllerAs<MysteryViewController>();
  if (!_controller) {
    Engine::Debug::LogError("lab: the template has no MysteryViewController");
    return;
  }
  MysteryViewController* c = _controller.Get();
  OnClick(c->closeBtn, *this, &MysteryView::OnCloseBtn);
  OnClick(c->ruleBtn, *this, &MysteryView::OnClickRuleBtn);
  OnClick(c->enterBtn, *this, &MysteryView::OnClickEnterBtn);
  OnClick(c->drawBtn, *this, &MysteryView::OnClickDrawBtn);
  OnClick(c->AddBtn, *this, &MysteryView::OnClickAddBtn);
  OnClick(c->quickClaimBtn, *this, &MysteryView::OnClickQuickBtn);
  auto& architecture = QXArchitecture::Interface();
  _mysterySystem = architecture.GetSystem<MysterySystem>();
  _mysteryModel = architecture.GetModel<MysteryModel>();
}

void MysteryView::OnShow() {
  UIView::OnShow();
  _isGetRewarding = false;
  _showTask = ShowAsync(Showing());
  Engine::Task<void> running = _showTask;
  running.Forget();
}

void MysteryView::OnClose() {
  UIView::OnClose();
  _isGetRewarding = false;
}

Engine::Task<void> MysteryView::ShowAsync(ShowingToken showing) {
  auto view = showing.Lock<MysteryView>();
  if (view == nullptr || view->_mysterySystem == nullptr) co_return;
  MysterySystem* system = view->_mysterySystem;
  view.reset();
  // The minutes accrued since the last roll go into the pot first, so the
  // screen lists them (the daily resets of a new day too).
  co_await system->OnLabOpened();
  view = showing.Lock<MysteryView>();
  if (view == nullptr) co_return;
  view->RefreshData();
  view->RefreshUI();
}

void MysteryView::RefreshData() {
  if (_mysterySystem == nullptr) return;
  const auto [text, minutes] = _mysterySystem->GetOnHookTime();
  if (MysteryViewController* c = _controller.Get(); c != nullptr && c->timeText)
    c->timeText->SetText("当前研究恶灵时长：" + text);
  _curMinNum = minutes;
}

void MysteryView::RefreshUI() {
  MysteryViewController* c = _controller.Get();
  if (c == nullptr || _mysteryModel == nullptr || _mysterySystem == nullptr) return;
  const MysteryModel& model = *_mysteryModel;
  const bool top = model.IsPassMaxDiffCult();
  if (top && c->enterBtnText) c->enterBtnText->SetText("已达最高层");
  if (c->storeyNum) c->storeyNum->SetText(Number((static_cast<std::int64_t>(model.CurDifficult) - (top ? 0 : 1)) * 10));
  const std::int32_t daily = Constants().MysteryPromptlyNum();
  if (c->quickClaimText1) c->quickClaimText1->SetText(Number(daily - model.Count) + "/" + Number(daily));
  if (c->quickClaimText)
    c->quickClaimText->SetText("立即获得<color=#A8BC57>" + Number(Constants().MysteryQuickDrawTime()) + "</color>分钟研究收益");
  if (c->scrollView) {
    auto rows = std::make_shared<ItemGainsScrollView::Rows>();
    for (const auto& r : _mysterySystem->GetItemGainsDatas()) rows->push_back({r.itemID, r.itemCount, r.quality});
    c->scrollView->SetItems(std::move(rows));
  }
  OnFocus();
}

void MysteryView::OnFocus() {
  UIView::OnFocus();
  MysteryViewController* c = _controller.Get();
  if (c == nullptr || _mysterySystem == nullptr || !c->AddTimeText) return;
  c->AddTimeText->SetText("研究恶灵时长上限：" +
                          StaticHelper::SecondsToCD(static_cast<std::int64_t>(_mysterySystem->GetLimitTime()), ""));
}

void MysteryView::OnCloseBtn() {
  if (_mysterySystem == nullptr) {
    Close();
    return;
  }
  // The minutes are read now, not when the screen was shown.
  RefreshData();
  if (_curMinNum > 0 && !_isGetRewarding) {
    _isGetRewarding = true;
    ClaimAsync(Showing(), true).Forget();
    return;
  }
  if (!_isGetRewarding) Close();
}

void MysteryView::OnClickDrawBtn() {
  if (_mysterySystem == nullptr) return;
  RefreshData();
  if (_curMinNum <= 0) {
    StaticHelper::ToastLanguageTextWithCountent("小于最小领取时间");
    return;
  }
  if (_isGetRewarding) return;
  _isGetRewarding = true;
  ClaimAsync(Showing(), false).Forget();
}

Engine::Task<void> MysteryView::ClaimAsync(ShowingToken showing, bool closeAfter) {
  auto view = showing.Lock<MysteryView>();
  if (view == nullptr) co_return;
  MysterySystem* system = view->_mysterySystem;
  view.reset();
  // What accrued while the screen was open joins the pot before the clock
  // restarts, so no minute is lost.
  co_await system->OnLabOpened();
  view = showing.Lock<MysteryView>();
  if (view == nullptr) co_return;
  std::weak_ptr<UIView> weak = view;
  const std::uint64_t number = view->ShowingNumber();
  // The dialog's answer closes the lab screen of this showing.
  system->ClaimReward(closeAfter ? std::function<void()>{} : std::function<void()>{[weak, number] {
    if (auto v = weak.lock(); v != nullptr && v->ShowingNumber() == number) v->Close();
  }});
  view->_isGetRewarding = false;
  view->RefreshData();
  if (closeAfter) {
    view->Close();
    co_return;
  }
  view->RefreshUI();
}

void MysteryView::OnClickQuickBtn() {
  if (_mysterySystem == nullptr) return;
  if (_mysterySystem->QuickClaimsLeft() <= 0) {
    StaticHelper::ToastLanguageTextWithCountent("今日快速领取次数已使用完");
    return;
  }
  if (_isGetRewarding) return;
  _isGetRewarding = true;
  ShowingToken showing = Showing();
  SDKHelper::WatchRewardAd(
      [showing](bool rewarded) {
        auto view = showing.Lock<MysteryView>();
        if (view == nullptr) return;
        if (!rewarded) {
          view->_isGetRewarding = false;
          return;
        }
        GetReward(showing).Forget();
      },
      SDKHelper::AdPlace(12));
}

Engine::Task<void> MysteryView::GetReward(ShowingToken showing) {
  auto view = showing.Lock<MysteryView>();
  if (view == nullptr) co_return;
  MysterySystem* system = view->_mysterySystem;
  view.reset();
  UIManager* ui = UIManager::Instance();
  ZEL::App::Views::WaitingToken wait{};
  if (ui != nullptr) wait = co_await ZEL::App::Views::UIManagerExtension::ShowWaiting(ui, SDKHelper::kWaitingSeconds, 0.0f);
  // Idle minutes not rolled yet join the quick ones in the one dialog.
  co_await system->OnLabOpened();
  co_await system->QuickClaimReward();
  co_await Engine::Tasks::NextFrame();
  if (ui != nullptr) ZEL::App::Views::UIManagerExtension::CloseWaiting(ui, wait);
  view = showing.Lock<MysteryView>();
  if (view == nullptr) co_return;
  view->RefreshData();
  view->RefreshUI();
  view->_isGetRewarding = false;
}

void MysteryView::OnClickRuleBtn() {
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  ZEL::App::Views::UIManagerExtension::ShowMessagePopup(
      ui, std::make_shared<ZEL::App::Views::MessagePopupViewParam>(kRuleTitle, Constants().MysteryRuleDesc()))
      .Forget();
}

void MysteryView::OnClickEnterBtn() {
  LifeRules::EnterLab();
  ViewKit::Close<MainCityView>();
  ViewKit::Open<ImmortalSelectView>();
  Close();
}

void MysteryView::OnClickAddBtn() { ViewKit::Open<WatchAdToTimeView>(); }

// ---- WatchAdToTimeView ----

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
  _controller = ControllerAs<WatchAdToTimeViewController>();
  if (!_controller) {
    Engine::Debug::LogError("lab: the template has no WatchAdToTimeViewController");
    return;
  }
  WatchAdToTimeViewController* c = _controller.Get();
  OnClick(c->CloseBtn, *this, [](WatchAdToTimeView& v) { v.Close(); });
  OnClick(c->WatchAdBtn, *this, &WatchAdToTimeView::OnClickWatchAdBtn);
  if (c->WatchAdBtnText) _btnTextAt = c->WatchAdBtnText->rectTransform()->anchoredPosition();
  auto& architecture = QXArchitecture::Interface();
  _mysterySystem = architecture.GetSystem<MysterySystem>();
  _mysteryModel = architecture.GetModel<MysteryModel>();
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
  if (WatchAdToTimeViewController* c = _controller.Get()) {
    ViewKit::SetActive(c->WatchAdObj, true);
    if (c->WatchAdBtnText) c->WatchAdBtnText->rectTransform()->SetAnchoredPosition(_btnTextAt);
    if (c->WatchAdBtn)
      if (auto* image = c->WatchAdBtn->sceneObject()->GetComponent<Engine::Image>()) Engine::UIMaterial::Set(image, nullptr);
    for (const auto& slot : c->WatchTransforms) {
      if (!slot) continue;
      for (const char* child : {"Mask", "go"})
        if (Engine::Transform* t = slot->Find(child)) t->sceneObject()->SetActive(false);
    }
  }
  RefreshUI();
  ZEL::Event::TypeEventSystem::Global().Send(MysteryRedPointEvent{});
}

void WatchAdToTimeView::OnClose() {
  UIView::OnClose();
  _timer.Cancel();
}

void WatchAdToTimeView::OnDestroy() {
  UIView::OnDestroy();
  _timer.Cancel();
  if (_refreshHandle) _refreshHandle->Unregister();
  _refreshHandle.reset();
}

void WatchAdToTimeView::RefreshUI() {
  WatchAdToTimeViewController* c = _controller.Get();
  if (c == nullptr || _mysterySystem == nullptr || _mysteryModel == nullptr) return;
  const MysteryModel& model = *_mysteryModel;
  const auto& constants = Constants();
  const auto cap = static_cast<std::int32_t>(_mysterySystem->GetLimitTime());
  if (c->LeftText) c->LeftText->SetText(HoursAndMinutes(cap));
  if (c->RightText) c->RightText->SetText(HoursAndMinutes(cap + constants.MysteryWatchAdAddTime() * 60));
  auto markSlot = [](const Engine::Ref<Engine::RectTransform>& slot) {
    if (!slot) return;
    for (const char* child : {"Mask", "go"})
      if (Engine::Transform* t = slot->Find(child)) t->sceneObject()->SetActive(true);
  };
  auto greyButton = [c, this] {
    ViewKit::SetActive(c->WatchAdObj, false);
    if (c->WatchAdBtn)
      if (auto* image = c->WatchAdBtn->sceneObject()->GetComponent<Engine::Image>())
        Engine::UIMaterial::Set(image, Engine::Material::Grey());
    if (c->WatchAdBtnText) c->WatchAdBtnText->rectTransform()->SetAnchoredPosition({0.0f, _btnTextAt.y});
  };
  if (model.WatchAdAllCount < constants.MysteryWatchAdAllCount()) {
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
  _timer.Cancel();
  if (_mysteryModel == nullptr) return;
  using ZEL::Core::Utils::TimeUtil;
  const auto day = TimeUtil::ToZeroOfTheDay(TimeUtil::ToLocalDateTime(_mysteryModel->WatchAdRefreshTime),
                                            ZEL::Core::Utils::DateTimeKind::Local);
  _target = TimeUtil::DateTimeToUnixTime(day) + 86400.0;
  Tick();
}

void WatchAdToTimeView::Tick() {
  WatchAdToTimeViewController* c = _controller.Get();
  if (c == nullptr || _mysteryModel == nullptr) return;
  const double left = _target - ZEL::Core::Utils::TimeUtil::CurrentUnixTime();
  if (left <= 0.0) {
    _timer.Cancel();
    _mysteryModel->RefreshWatchAd();
    return;
  }
  if (c->TimeText)
    c->TimeText->SetText("每日观看次数刷新倒计时" + StaticHelper::SecondsToCD(static_cast<std::int64_t>(std::ceil(left)), ""));
  std::weak_ptr<UIView> weak = weak_from_this();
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
  if (model.WatchAdAllCount >= Constants().MysteryWatchAdAllCount()) {
    StaticHelper::ToastLanguageTextWithCountent("已达上限");
    return;
  }
  if (model.WatchAdCount >= kDailyAds) {
    StaticHelper::ToastLanguageTextWithCountent("今日已达上限");
    return;
  }
  std::weak_ptr<UIView> weak = weak_from_this();
  SDKHelper::WatchRewardAd(
      [weak](bool rewarded) {
        if (!rewarded) return;
        if (auto v = std::dynamic_pointer_cast<WatchAdToTimeView>(weak.lock())) v->GetReward();
      },
      SDKHelper::AdPlace(3));
}

void WatchAdToTimeView::GetReward() {
  if (_mysterySystem == nullptr) return;
  _mysterySystem->WatchAdReward();
  ZEL::Event::TypeEventSystem::Global().Send(MysteryRedPointEvent{});
}

void RegisterMysteryScreens() {
  MysteryViewController::Register();
  WatchAdToTimeViewController::Register();
  ZEL::Core::UI::UIViewRegistry::Register<MysteryView>();
  ZEL::Core::UI::UIViewRegistry::Register<WatchAdToTimeView>();
}

}  // namespace App::Runtime::View
