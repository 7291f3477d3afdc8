/*
 * Fills the lab screen from MysterySystem and MysteryModel and turns its taps into claims. A
 * showing first waits for OnLabOpened, then RefreshData reads the minutes and RefreshUI writes the
 * texts and the reward list. The close, draw and quick-claim buttons share one gate,
 * _isGetRewarding, set at the tap and cleared when the claim ends or the screen is shown or
 * closed. The coroutines carry a ShowingToken instead of the view and lock it again after waiting,
 * before they touch the screen. RefreshData has to run before a test of _curMinNum, which is
 * otherwise as old as its last reading.
 */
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
#include "game/views/mystery/WatchAdToTimeView.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::ShowingToken;

namespace {

const ::cfg::Vertical& Constants() { return ConfigManager::Tables().Vertical(); }

// "{0}" of n, as the lab's number texts read.
std::string Number(std::int64_t n) { return std::to_string(n); }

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

// Without a controller the method returns before it fetches the system and the model. Both
// pointers then stay null, and the handlers that need them test for that; OnCloseBtn still closes
// the screen.
void MysteryView::OnCreate() {
  UIView::OnCreate();
  if (Elements() == nullptr) {
    Engine::Debug::LogError("lab: the template has no MysteryViewController");
    return;
  }
  MysteryViewController* c = Elements();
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
  // A claim whose showing ended can no longer lock its token, so it never reaches its own clearing
  // of the flag. Resetting here keeps a cached screen from coming back with its claim buttons
  // blocked.
  _isGetRewarding = false;
  _showTask = ShowAsync(Showing());
  // Forget is called on a copy, so _showTask still holds the task that ShowingTask hands out.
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
  // The strong pointer is dropped before the wait so that the coroutine does not keep a closed
  // view alive. The system pointer was copied out first because the wait needs it.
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
  if (MysteryViewController* c = Elements(); c != nullptr && c->timeText)
    c->timeText->SetText("当前研究恶灵时长：" + text);
  // The minutes are stored even when the time text is absent, since the close and draw buttons
  // decide by them.
  _curMinNum = minutes;
}

void MysteryView::RefreshUI() {
  MysteryViewController* c = Elements();
  if (c == nullptr || _mysteryModel == nullptr || _mysterySystem == nullptr) return;
  const MysteryModel& model = *_mysteryModel;
  const bool top = model.IsPassMaxDiffCult();
  if (top && c->enterBtnText) c->enterBtnText->SetText("已达最高层");
  // The number advances in tens and leaves out the difficulty still to be passed: CurDifficult 3
  // gives (3 - 1) * 10 = 20, but 3 * 10 = 30 once IsPassMaxDiffCult is true.
  if (c->storeyNum) c->storeyNum->SetText(Number((static_cast<std::int64_t>(model.CurDifficult) - (top ? 0 : 1)) * 10));
  const std::int32_t daily = Constants().MysteryPromptlyNum();
  // Shows what is left out of the daily number, not what was used: with a daily number of 5 and a
  // Count of 2 it reads "3/5".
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

// Writes the cap alone, so a change of the limit can be shown without rebuilding the reward list.
// RefreshUI ends by calling it, which keeps this text in one place.
void MysteryView::OnFocus() {
  UIView::OnFocus();
  MysteryViewController* c = Elements();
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
  // Three outcomes: at least one minute and no claim running claims first and lets ClaimAsync
  // close; no minute closes at once; a claim already running makes the tap do nothing, so the
  // screen stays until that claim is through.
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
  // Unlike the close button, a draw below one whole minute is refused with a toast, whatever the
  // reward list holds.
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
  // If the showing ended during the wait, the claim stops here, before ClaimReward is called.
  if (view == nullptr) co_return;
  std::weak_ptr<UIView> weak = view;
  // A weak pointer alone is not enough, because a cached view can be alive in a later showing.
  // Comparing the number keeps a late answer to the dialog from closing that newer showing. When
  // closeAfter is set the callback is empty, as the view closes itself below.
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
  // The gate stays shut for the whole advertisement and the claim after it. An unrewarded ad opens
  // it again in the callback; a rewarded one leaves that to the end of GetReward.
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
  // From here to the next lock only the system and the UI manager are used. A player who closes
  // the screen during the waiting overlay therefore still gets the reward already paid for with
  // the ad.
  view.reset();
  UIManager* ui = UIManager::Instance();
  ZEL::App::Views::WaitingToken wait{};
  if (ui != nullptr) wait = co_await ZEL::App::Views::UIManagerExtension::ShowWaiting(ui, SDKHelper::kWaitingSeconds, 0.0f);
  // Idle minutes not rolled yet join the quick ones in the one dialog.
  co_await system->OnLabOpened();
  co_await system->QuickClaimReward();
  co_await Engine::Tasks::NextFrame();
  // The overlay is closed before the showing is checked; after an early return for a closed screen
  // it would otherwise stay up.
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
  // EnterLab runs before ImmortalSelectView is opened, so that screen starts with the lab entry
  // already made. The hub is closed as well as this screen, leaving neither open behind the
  // selection.
  LifeRules::EnterLab();
  ViewKit::Close<MainCityView>();
  ViewKit::Open<ImmortalSelectView>();
  Close();
}

void MysteryView::OnClickAddBtn() { ViewKit::Open<WatchAdToTimeView>(); }

}  // namespace App::Runtime::View
