// The idle lab screens over the sample content from the real game start:
// the pot rolled at each showing (a cached screen too), claims that read the
// minutes at the tap and always end the claim in progress, the claim on
// leaving, the quick claim by ad, the lab life's entry, and the add-time
// screen's cap, slots and countdown across local midnight.
#include <gtest/gtest.h>

#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/plot/PlotManager.h"
#include "game/systems/mystery/MysteryModel.h"
#include "game/systems/mystery/MysterySystem.h"
#include "game/systems/views/gains/GainsDialogView.h"
#include "game/views/hub/MainCityView.h"
#include "game/views/mystery/MysteryView.h"
#include "game/views/mystery/WatchAdToTimeView.h"
#include "game/views/setup/ImmortalSelectView.h"
#include "platform/render/Material.h"
#include "platform/ui/UIMaterial.h"
#include "tests/support/game/ScreenFixture.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using View::MysteryView;
using View::MysteryViewController;
using View::WatchAdToTimeView;
using View::WatchAdToTimeViewController;

// Difficulty 1 of the sample drops 2 of this item every minute.
constexpr std::int32_t kPerMinuteItem = 4005003;
// Expected amounts are whole minutes times this rate: 5 minutes give 10 items.
constexpr std::int32_t kPerMinute = 2;

// Tests the lab through the live model and a clock that the test moves. Each test starts with an
// empty pot, no minutes rolled and the idle clock at the present, so the amounts depend only on
// the time the test lets pass.
class MysteryViewTest : public GameTest::ScreenFixture {
 protected:
  // The reset follows Start() because the model is fetched from the running game, and so that it
  // overwrites whatever the start left in the lab.
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Start();
    Lab().CurRewardDict.clear();
    Lab().AlreadyGetRewardMinute = 0;
    Lab().OnHookUnixTime = Clock().Now();
  }
  static MysteryModel& Lab() { return *QXArchitecture::Interface().GetModel<MysteryModel>(); }
  static MysteryViewController& Of(const MysteryView& v) { return *v.ControllerAs<MysteryViewController>(); }
  std::shared_ptr<MysteryView> OpenLab() {
    auto view = OpenAndWait<MysteryView>();
    Pump(3);
    return view;
  }
  // The extra second puts the time just past the minute boundary: Minutes(5) advances 301 s, which
  // counts as 5 whole minutes and is shown as 00:05:01.
  void Minutes(double m) { Clock().Advance(m * 60.0 + 1.0); }
  // The per-minute item of the last rewards dialog (none: -1).
  int LastDialogPerMinute() const {
    const auto* dialogs = UI()->GetViews<View::GainsDialogView>();
    if (dialogs == nullptr || dialogs->empty()) return -1;
    auto dialog = std::dynamic_pointer_cast<View::GainsDialogView>(dialogs->back());
    if (!dialog->Rows()) return -1;
    for (const auto& r : *dialog->Rows())
      if (r.itemID == kPerMinuteItem) return r.itemCount;
    // A dialog whose rows lack the item gives 0, which stays distinct from the -1 for no dialog or
    // no rows.
    return 0;
  }
  // A failed ASSERT here leaves only this helper, not the test that called it; it also keeps
  // back() from running on an empty list.
  void ConfirmLastDialog() {
    const auto* dialogs = UI()->GetViews<View::GainsDialogView>();
    ASSERT_TRUE(dialogs != nullptr && !dialogs->empty());
    Tap(dialogs->back()->ControllerAs<View::GainsDialogViewController>()->sureButton, 5);
  }
  int DialogsOpen() const {
    const auto* dialogs = UI()->GetViews<View::GainsDialogView>();
    return dialogs == nullptr ? 0 : static_cast<int>(dialogs->size());
  }
};

TEST_F(MysteryViewTest, EachShowingRollsThePendingMinutesAndAReusedScreenClaimsAgain) {
  Minutes(5);
  auto view = OpenLab();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Lab().AlreadyGetRewardMinute, 5);
  EXPECT_EQ(Lab().CurRewardDict[kPerMinuteItem], 5 * kPerMinute);
  EXPECT_EQ(view->CurMinutes(), 5);
  EXPECT_EQ(Of(*view).timeText->text(), "当前研究恶灵时长：00:05:01");
  EXPECT_EQ(Of(*view).storeyNum->text(), "0") << "difficulty 1, not passed";
  EXPECT_EQ(Of(*view).quickClaimText1->text(), "3/3");

  // Three more minutes while open: the claim rolls them before the clock restarts.
  Minutes(3);
  Tap(Of(*view).drawBtn, 5);
  // The 5 minutes rolled at the showing plus the 3 rolled at the tap give 16 items. Paying only
  // the pot from the showing would give 10.
  EXPECT_EQ(LastDialogPerMinute(), 8 * kPerMinute) << "no accrued minute is lost";
  EXPECT_FALSE(view->IsGetRewarding()) << "the claim is over";
  EXPECT_EQ(Lab().AlreadyGetRewardMinute, 0);
  // Game time moves on with the pumped frames, so the restart is compared within a second rather
  // than exactly.
  EXPECT_NEAR(Lab().OnHookUnixTime, Clock().Now(), 1.0);
  ConfirmLastDialog();
  Pump(30);
  EXPECT_FALSE(IsOpen<MysteryView>()) << "the dialog's answer closes the lab";

  // The cached screen shown again rolls again and claims again.
  Minutes(2);
  auto again = OpenLab();
  ASSERT_EQ(again, view) << "the screen is reused";
  // Counts from the restarted clock: the 8 minutes already paid must not come back.
  EXPECT_EQ(Lab().AlreadyGetRewardMinute, 2);
  EXPECT_EQ(again->CurMinutes(), 2);
  // Dialogs from the first claim may still be listed, so the check compares the count before and
  // after the tap.
  const int dialogs = DialogsOpen();
  Tap(Of(*again).drawBtn, 5);
  EXPECT_EQ(DialogsOpen(), dialogs + 1) << "the second showing claims";
  EXPECT_EQ(LastDialogPerMinute(), 2 * kPerMinute);
}

TEST_F(MysteryViewTest, WithinAMinuteNothingIsClaimedAndLeavingClaimsOnlyFromOneMinute) {
  auto view = OpenLab();
  // Kept for an exact comparison: a claim that is turned down must not restart the clock, or the
  // partial minute would be lost.
  const double clock = Lab().OnHookUnixTime;
  Tap(Of(*view).drawBtn, 3);
  EXPECT_EQ(DialogsOpen(), 0);
  EXPECT_NE(std::find(Toasts().begin(), Toasts().end(), "小于最小领取时间"), Toasts().end());
  Tap(Of(*view).closeBtn, 30);
  EXPECT_FALSE(IsOpen<MysteryView>());
  EXPECT_EQ(DialogsOpen(), 0) << "nothing to claim";
  EXPECT_EQ(Lab().OnHookUnixTime, clock) << "the clock keeps running";

  // Opening twice in the same minute rolls once; the minute accrued while
  // open is claimed on leaving.
  view = OpenLab();
  Minutes(1);
  Tap(Of(*view).closeBtn, 30);
  EXPECT_FALSE(IsOpen<MysteryView>());
  EXPECT_EQ(LastDialogPerMinute(), 1 * kPerMinute);
  // Accepts either way of emptying the pot: no entries left, or an entry with a count of zero.
  EXPECT_TRUE(Lab().CurRewardDict.empty() || Lab().CurRewardDict[kPerMinuteItem] == 0) << "the pot was credited";
  EXPECT_NEAR(Lab().OnHookUnixTime, Clock().Now(), 1.0);
}

TEST_F(MysteryViewTest, TheQuickClaimPaysIdleAndQuickMinutesInOneDialogAndARefusedAdChangesNothing) {
  Minutes(5);
  auto view = OpenLab();
  ad->mode = GameTest::FakeAd::Mode::Refuse;
  Tap(Of(*view).quickClaimBtn, 5);
  // The request proves that the tap reached the ad, so the unchanged state below comes from the
  // refusal and not from an ignored tap.
  ASSERT_FALSE(ad->requests.empty());
  EXPECT_EQ(ad->requests.back().adName, "广告点12");
  // A claim still marked as in progress would stand in the way of the next tap, which has to
  // succeed.
  EXPECT_FALSE(view->IsGetRewarding());
  EXPECT_EQ(Lab().Count, 0);
  EXPECT_EQ(DialogsOpen(), 0);

  ad->mode = GameTest::FakeAd::Mode::Reward;
  Tap(Of(*view).quickClaimBtn, 20);
  // 5 idle minutes and 120 quick ones make 125, so one dialog shows 250 items.
  EXPECT_EQ(LastDialogPerMinute(), (5 + 120) * kPerMinute);
  EXPECT_EQ(Lab().Count, 1);
  EXPECT_EQ(Of(*view).quickClaimText1->text(), "2/3");
  EXPECT_FALSE(view->IsGetRewarding());
  EXPECT_TRUE(IsOpen<MysteryView>()) << "the quick claim keeps the lab open";

  // Sets the day's three quick claims as used; the number of ad requests is then saved to show
  // that the tap adds none.
  Lab().Count = 3;
  const auto asked = ad->requests.size();
  Tap(Of(*view).quickClaimBtn, 5);
  EXPECT_EQ(ad->requests.size(), asked) << "none left today: no ad";
  EXPECT_NE(std::find(Toasts().begin(), Toasts().end(), "今日快速领取次数已使用完"), Toasts().end());
}

TEST_F(MysteryViewTest, EnteringALabLifeLeavesThePotAndClockAndStartsTheSetUpAtPeriod1001) {
  Minutes(4);
  auto view = OpenLab();
  // A copy, so later changes to the model's pot cannot alter the value compared at the end.
  const auto pot = Lab().CurRewardDict;
  const double clock = Lab().OnHookUnixTime;
  Tap(Of(*view).enterBtn, 10);
  EXPECT_EQ(PlotManager::Instance()->PlotType(), PLOTTYPE::PlotType2);
  EXPECT_EQ(RunState().PromotionCtrl().CurPeriodDefine()->ID(), 1001);
  EXPECT_NE(WaitFor<View::ImmortalSelectView>(), nullptr);
  EXPECT_FALSE(IsOpen<View::MainCityView>());
  EXPECT_FALSE(IsOpen<MysteryView>());
  // Four minutes are pending, yet entering a lab life pays nothing, unlike the close button, which
  // claims from one minute on.
  EXPECT_EQ(DialogsOpen(), 0);
  EXPECT_EQ(Lab().CurRewardDict, pot);
  EXPECT_EQ(Lab().OnHookUnixTime, clock);
}

TEST_F(MysteryViewTest, TheHubsLabButtonOpensTheLab) {
  auto hub = WaitFor<View::MainCityView>();
  ASSERT_NE(hub, nullptr);
  // The hub's buttons are reached by position, so reordering that list would make this tap open
  // something else.
  Tap(hub->ControllerAs<View::MainCityViewController>()->Btn[11]);
  EXPECT_NE(WaitFor<MysteryView>(), nullptr);
}

// Inherits the game start and lab reset. Its own Of hides the inherited one, so within these tests
// Of takes the add-time view.
class WatchAdToTimeTest : public MysteryViewTest {
 protected:
  static WatchAdToTimeViewController& Of(const WatchAdToTimeView& v) { return *v.ControllerAs<WatchAdToTimeViewController>(); }
  // A slot counts as used while its Mask child is active; a slot without that child counts as
  // unused.
  static bool Used(const Engine::Ref<Engine::RectTransform>& slot) {
    Engine::Transform* mask = slot->Find("Mask");
    return mask != nullptr && mask->sceneObject()->activeSelf();
  }
  // Greyness is judged by identity: the button's image must use the shared grey material, not
  // merely a similar colour.
  static bool Grey(const WatchAdToTimeView& v) {
    return Engine::UIMaterial::Of(Of(v).WatchAdBtn->sceneObject()->GetComponent<Engine::Image>()) ==
           Engine::Material::Grey();
  }
};

TEST_F(WatchAdToTimeTest, TheCapNowAndAfterAnAdTheSlotsAndTheDailyLimit) {
  Lab().AddMinuteTime = 0;
  Lab().WatchAdCount = 0;
  Lab().WatchAdAllCount = 0;
  // A refresh time of now belongs to the current day, so opening the screen has no new day to
  // reset.
  Lab().WatchAdRefreshTime = Clock().Now();
  auto view = OpenAndWait<WatchAdToTimeView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Of(*view).LeftText->text(), "8小时");
  // The cap is 8 hours plus AddMinuteTime. With 0 added, the next ad gives 8 hours 30 minutes;
  // after that ad, 30 are added and the next one gives 9 hours.
  EXPECT_EQ(Of(*view).RightText->text(), "8小时30分") << "the cap after one more ad shows the 30 minutes it adds";
  EXPECT_EQ(Of(*view).CountText->text(), "10次");
  ASSERT_EQ(Of(*view).WatchTransforms.size(), 3u);
  EXPECT_FALSE(Used(Of(*view).WatchTransforms[0]));
  EXPECT_FALSE(Grey(*view));

  Tap(Of(*view).WatchAdBtn, 5);
  EXPECT_EQ(ad->requests.back().adName, "广告点3");
  EXPECT_EQ(Lab().AddMinuteTime, 30);
  EXPECT_EQ(Lab().WatchAdCount, 1);
  EXPECT_TRUE(Used(Of(*view).WatchTransforms[0])) << "refreshed by the reward event";
  EXPECT_FALSE(Used(Of(*view).WatchTransforms[1]));
  EXPECT_EQ(Of(*view).CountText->text(), "9次");
  EXPECT_EQ(Of(*view).LeftText->text(), "8小时30分");
  EXPECT_EQ(Of(*view).RightText->text(), "9小时");

  // Fills the three slots of the day while the all-time count stays far below 10, so the grey
  // button comes from the daily limit. The model is changed directly, hence the explicit refresh.
  Lab().WatchAdCount = 3;
  view->RefreshUI();
  for (const auto& slot : Of(*view).WatchTransforms) EXPECT_TRUE(Used(slot));
  EXPECT_TRUE(Grey(*view));
  EXPECT_EQ(Of(*view).RightText->text(), "<color=#FF0000>今日已达上限</color>");
  EXPECT_EQ(Of(*view).WatchAdBtnText->text(), "今日已达上限");
  const auto asked = ad->requests.size();
  Tap(Of(*view).WatchAdBtn, 3);
  EXPECT_EQ(ad->requests.size(), asked);

  // Shown again after a new day: the cached screen starts from its own look.
  view->Close();
  Pump(30);
  Lab().WatchAdCount = 0;
  view = OpenAndWait<WatchAdToTimeView>();
  EXPECT_FALSE(Grey(*view));
  EXPECT_FALSE(Used(Of(*view).WatchTransforms[0]));
  EXPECT_TRUE(view->CountdownRunning());
  view->Close();
  Pump(30);
  EXPECT_FALSE(view->CountdownRunning()) << "closing stops the countdown";
}

TEST_F(WatchAdToTimeTest, TheCountdownRunsToTheNextLocalMidnightAndThenResetsTheDay) {
  using ZEL::Core::Utils::DateTimeKind;
  using ZEL::Core::Utils::TimeUtil;
  // Takes the present in local time, cuts it to 00:00 of that day, converts it back to Unix time
  // and adds a day of 86400 s. At 15:00 this gives the coming midnight, 9 hours ahead.
  const double midnight =
      TimeUtil::DateTimeToUnixTime(TimeUtil::ToZeroOfTheDay(TimeUtil::ToLocalDateTime(Clock().Now()), DateTimeKind::Local)) +
      86400.0;
  Clock().Set(midnight - 3.0);
  // 23:00 of the day that is ending: opening must keep the counts of 2, and passing midnight must
  // clear them.
  Lab().WatchAdRefreshTime = midnight - 3600.0;
  Lab().WatchAdCount = 2;
  Lab().WatchAdAllCount = 2;
  auto view = OpenAndWait<WatchAdToTimeView>();
  EXPECT_EQ(Of(*view).TimeText->text(), "每日观看次数刷新倒计时00:00:03");
  Pump(130);  // about 2 s
  EXPECT_EQ(Lab().WatchAdCount, 2);
  // About 4 s have now passed in all, beyond the 3 s that were left, so midnight lies behind.
  Pump(120);
  EXPECT_FALSE(view->CountdownRunning());
  EXPECT_EQ(Lab().WatchAdCount, 0) << "the day's reset ran at midnight";
  // The reset also moves the refresh time into the new day, which marks that day as already
  // handled.
  EXPECT_GE(Lab().WatchAdRefreshTime, midnight);

  // At the all-time limit there is no countdown.
  Lab().WatchAdAllCount = 10;
  // The day's count is 0 after the reset, so the grey button and the limit text can only come from
  // the all-time count of 10.
  view->RefreshUI();
  EXPECT_FALSE(view->CountdownRunning());
  EXPECT_EQ(Of(*view).TimeText->text(), "已达上限");
  EXPECT_EQ(Of(*view).CountText->text(), "0次");
  EXPECT_TRUE(Grey(*view));
}

}  // namespace
}  // namespace LifeScreensTest
