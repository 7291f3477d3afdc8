// The ad-box shop from the hub: counts, the shared cool-down, the reset
// countdown across a midnight, the activity line, each red dot on its own
// box, the timer stopping with the screen, and the skip-ad card picker.
#include <gtest/gtest.h>

#include <cmath>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/systems/activity/ActivityModel.h"
#include "game/systems/mall/MallModel.h"
#include "game/systems/mall/MallSystem.h"
#include "game/systems/reddot/RedDotSystem.h"
#include "game/views/activity/ActivityView.h"
#include "game/views/shop/ShopView.h"
#include "game/views/shop/SkipAdConsumeView.h"
#include "tests/game/views/shop/ShopScreensFixture.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using ::cfg::AdBox::ADBoxType;
using View::BoxAdCtrl;
using View::ShopView;
using View::ShopViewController;
using View::SkipAdConsumeView;
using View::SkipAdConsumeViewController;
using View::SkipAdConsumeViewParam;

// Tests open the shop through the hub, and c then points at the controller of the screen opened
// last. Box() and the tests read c without a check, so Open() has to succeed first; each test
// asserts on the view for that reason.
class AdBoxShopTest : public ShopScreensFixture {
 protected:
  static MallModel& Mall() { return *QXArchitecture::Interface().GetModel<MallModel>(); }
  // Cuts the fraction off the mall's clock, so 100.9 counts as 100 and the expected countdown
  // texts are built from whole seconds.
  static std::int64_t Now() { return static_cast<std::int64_t>(std::trunc(MallNow())); }
  std::shared_ptr<ShopView> Open() {
    auto view = FromHub<ShopView>(9);  // Btn10
    c = view != nullptr ? view->ControllerAs<ShopViewController>() : nullptr;
    return view;
  }
  // Gives null when no box has the type. The callers dereference the result at once, so they may
  // only ask for types the screen really has.
  BoxAdCtrl* Box(ADBoxType type) {
    for (auto& b : c->BoxAdCtrls)
      if (b && b->Type() == type) return b.Get();
    return nullptr;
  }
  ShopViewController* c = nullptr;
};

TEST_F(AdBoxShopTest, TheHubOpensItAndEveryBoxShowsItsOpeningsAndTheResetCountdown) {
  auto view = Open();
  ASSERT_NE(view, nullptr);
  // The count is asserted before the loop, since a loop over an empty list would pass without
  // checking anything.
  ASSERT_EQ(c->BoxAdCtrls.size(), 5u);
  for (auto& box : c->BoxAdCtrls) {
    SCOPED_TRACE(box->BindADBoxType);
    EXPECT_EQ(TextOf(box->TextLeftNum), "剩余：" + std::to_string(Mall().GetBoxADLeftNum(box->Type())));
    EXPECT_TRUE(box->Obj->activeSelf()) << "the ad badge shows while no cool-down runs";
  }
  EXPECT_EQ(TextOf(c->BoxResetTimeText), StaticHelper::SecondsToCD(Mall().BoxAdResetTime - Now(), "后重置"));
  const auto* stage = QXArchitecture::Interface().GetModel<ActivityModel>()->GetCurActivityRewardCfgByActivityID(10000);
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(TextOf(c->activeInfo), "0/" + std::to_string(stage->TimesCondition()));
  EXPECT_EQ(TextOf(c->showText), "今日已开宝箱");
  // Green and red are both read at full, because full green alone would also fit a green text.
  EXPECT_EQ(c->activeInfo->color().g, 1.0f);
  EXPECT_EQ(c->activeInfo->color().r, 1.0f) << "white below the condition";
  // The activity button opens the day's activity with this screen's refreshes.
  Tap(c->activeButton, 5);
  auto activity = WaitFor<View::ActivityView>();
  ASSERT_NE(activity, nullptr);
  auto param = activity->ParamAs<View::ActivityParam>();
  ASSERT_NE(param, nullptr);
  EXPECT_EQ(param->activityID, 10000);
  // The two callbacks are only checked to be set; nothing here runs them.
  EXPECT_TRUE(param->SetShowText && param->RefreshActiveInfo);
}

TEST_F(AdBoxShopTest, EachRedDotStandsOnTheBoxOfItsOwnTypeAndTheLingYuBoxHasNone) {
  // Nothing left of the danyao and the weapon boxes: their dots go out.
  Mall().SetSafeBoxWatchAdLeftNumDict(static_cast<int>(ADBoxType::Danyao), 0);
  Mall().SetSafeBoxWatchAdLeftNumDict(static_cast<int>(ADBoxType::Weapon), 0);
  auto* dots = QXArchitecture::Interface().GetSystem<RedDotSystem>();
  // The counts above were changed straight in the model, so the dots are recomputed by hand before
  // the screen opens.
  dots->OnRefreshADBoxRedDot();
  auto view = Open();
  ASSERT_NE(view, nullptr);
  int placed = 0;
  // Each entry pairs a pointer to a controller member with a box type, and c->*dot resolves it on
  // this screen. The test thus walks the view's own table and not a copy of it.
  for (const auto& [dot, type] : ShopView::DotsOfBoxes()) {
    Engine::SceneObject* o = (c->*dot).Get();
    ASSERT_NE(o, nullptr);
    // The dot's parent object must carry the box control. A dot put under a wrong box would be
    // found here with another type.
    auto* box = o->transform()->parent()->sceneObject()->GetComponent<BoxAdCtrl>();
    ASSERT_NE(box, nullptr);
    SCOPED_TRACE(box->BindADBoxType);
    EXPECT_EQ(box->Type(), type) << "the dot stands on the box it is put on";
    EXPECT_EQ(o->activeSelf(), dots->OnGetADBoxIsRedDot(static_cast<int>(type)));
    ++placed;
  }
  // Four of the five boxes carry a dot. The count also keeps an empty table from passing the loop.
  EXPECT_EQ(placed, 4);
  // The loop compares the dots with the system's own answer; these four lines fix the answer
  // itself: off for the two emptied boxes, on for the other two.
  EXPECT_FALSE(c->danyaoBoxRedDot->activeSelf());
  EXPECT_FALSE(c->weaponBoxRedDot->activeSelf());
  EXPECT_TRUE(c->giftBoxRedDot->activeSelf());
  EXPECT_TRUE(c->universalBoxRedDot->activeSelf());
  EXPECT_EQ(Box(ADBoxType::LingYu)->transform()->Find("danyaoBoxRedDot"), nullptr);
}

TEST_F(AdBoxShopTest, AnOpeningStartsTheSharedCoolDownOnEveryBoxAndItEndsWithTheirCountsBack) {
  auto view = Open();
  ASSERT_NE(view, nullptr);
  const std::int32_t before = Mall().GetBoxADLeftNum(ADBoxType::Universal);
  ASSERT_TRUE(Box(ADBoxType::Universal)->Btn->IsActive()) << "the shown screen's own box";
  Tap(Box(ADBoxType::Universal)->Btn);
  AfterAd();
  // One tap asks for exactly one ad.
  ASSERT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(Mall().GetBoxADLeftNum(ADBoxType::Universal), before - 1);
  const std::int32_t cd = ZEL::App::Config::ConfigManager::Tables().Vertical().WatchBoxADCD();
  for (auto& box : c->BoxAdCtrls) {
    SCOPED_TRACE(box->BindADBoxType);
    EXPECT_FALSE(box->isGet);
    EXPECT_FALSE(box->Obj->activeSelf());
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with the prefix, whatever seconds follow.
    EXPECT_EQ(TextOf(box->TextLeftNum).rfind("冷却中：", 0), 0u) << TextOf(box->TextLeftNum);
  }
  // AfterAd has pumped 60 frames, so part of the cool-down may be gone and the rest is worked out
  // from the opening time. With an opening at 1000, a cool-down of 30 and a clock at 1001, the
  // text ends in 29s.
  EXPECT_EQ(TextOf(Box(ADBoxType::Gift)->TextLeftNum), "冷却中：" + std::to_string(Mall().BoxLastWatchAdTime + cd - Now()) + "s");
  // Only the progress before the slash is compared, as the condition after it comes from the
  // configuration.
  EXPECT_EQ(TextOf(c->activeInfo).substr(0, 2), "1/");
  // A tap during the cool-down opens nothing.
  Tap(Box(ADBoxType::Gift)->Btn);
  EXPECT_TRUE(ToastShown("冷却中"));
  // The timer counts it down: after the cool-down the counts come back.
  Pump(cd + 2, 1.0f);
  // The pump ran cd + 2 frames of one second each, so the cool-down is over with two seconds to
  // spare for the timer's tick.
  for (auto& box : c->BoxAdCtrls) {
    SCOPED_TRACE(box->BindADBoxType);
    EXPECT_TRUE(box->isGet);
    EXPECT_EQ(TextOf(box->TextLeftNum), "剩余：" + std::to_string(Mall().GetBoxADLeftNum(box->Type())));
  }
}

TEST_F(AdBoxShopTest, MidnightRefillsTheBoxesAndTheActivityWithinASecond) {
  auto view = Open();
  ASSERT_NE(view, nullptr);
  // The box is emptied first; a box that was still full would look the same before and after the
  // reset.
  Mall().SetSafeBoxWatchAdLeftNumDict(static_cast<int>(ADBoxType::Gift), 0);
  // 70 frames are about 1.17 s, enough for one tick of the screen's timer to redraw the count.
  Pump(70);
  EXPECT_EQ(TextOf(Box(ADBoxType::Gift)->TextLeftNum), "剩余：0");
  // To one second past the reset; the screen's tick applies it.
  Clock().Advance(static_cast<double>(Mall().BoxAdResetTime - Now()) + 1.0);
  Pump(70);
  // The reset time must have moved on to the next midnight. Shortly after a reset almost 86400 s
  // remain, well above 82800, while an unmoved reset time would give a negative difference.
  EXPECT_GT(Mall().BoxAdResetTime - Now(), 23 * 3600);
  EXPECT_EQ(TextOf(c->BoxResetTimeText), StaticHelper::SecondsToCD(Mall().BoxAdResetTime - Now(), "后重置"));
  EXPECT_EQ(TextOf(Box(ADBoxType::Gift)->TextLeftNum), "剩余：" + std::to_string(MallModel::GetAdBoxSettingByType(ADBoxType::Gift)->DayWatchTimes()));
  EXPECT_EQ(TextOf(c->showText), "今日已开宝箱");
  EXPECT_EQ(TextOf(c->activeInfo).substr(0, 2), "0/");
}

TEST_F(AdBoxShopTest, TheTimerRunsOnlyWhileShownAndAKeptScreenWorksTheSecondTime) {
  auto first = Open();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->BoxAdTimer().IsRunning());
  Tap(c->CloseBtn, 10);
  EXPECT_FALSE(first->BoxAdTimer().IsRunning()) << "closed, the shop does not tick";
  auto second = Open();
  // The same object comes back, so whatever the first showing started must have been stopped or it
  // would run beside the second's.
  ASSERT_EQ(second, first) << "the template keeps the screen";
  EXPECT_TRUE(second->BoxAdTimer().IsRunning());
  // 130 frames are about 2.17 s, so one timer ticking each second gives two ticks, or three with
  // the frames spent on opening. A second timer feeding the same count would go past three.
  Pump(130);
  EXPECT_GE(second->BoxAdTimer().Ticks(), 2);
  EXPECT_LE(second->BoxAdTimer().Ticks(), 3) << "one timer, not two";
  // A second showing's dots and box opening work like the first's.
  Tap(Box(ADBoxType::LingYu)->Btn);
  AfterAd();
  // The running cool-down shows that the tap reached the kept screen's box.
  EXPECT_FALSE(Box(ADBoxType::LingYu)->isGet);
}

class SkipAdPickerTest : public ShopScreensFixture {
 protected:
  std::shared_ptr<SkipAdConsumeView> Open(std::int32_t max) {
    auto p = std::make_shared<SkipAdConsumeViewParam>();
    p->IntroContent = "使用免广告卡";
    p->MaxConsumeAmount = max;
    // Notes the cards held at the moment the action runs, which makes the order of taking and
    // giving visible to the test.
    p->OnConfirm = [this](std::int32_t n) { confirmed.push_back({n, Held(SkipAdConsumeView::kSkipAdCardId)}); };
    auto view = OpenAndWait<SkipAdConsumeView>(p);
    c = view->ControllerAs<SkipAdConsumeViewController>();
    return view;
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> confirmed;  // count, cards held when run
  SkipAdConsumeViewController* c = nullptr;
};

TEST_F(SkipAdPickerTest, TheCountWrapsBetweenOneAndTheCardsHeld) {
  SetHeld(SkipAdConsumeView::kSkipAdCardId, 3);
  // The limit of 5 is above the three cards held, so the held count is what the wrap has to
  // follow.
  auto view = Open(5);
  EXPECT_EQ(TextOf(c->AmountText), "拥有: 3");
  // The count starts at 1, so two presses lead over 2 to 3, the last value before the wrap.
  view->PlusBtnClick();
  view->PlusBtnClick();
  EXPECT_EQ(view->Cost(), 3);
  view->PlusBtnClick();
  EXPECT_EQ(view->Cost(), 1) << "plus from 3 goes to 1";
  view->MinusBtnClick();
  EXPECT_EQ(view->Cost(), 3) << "minus from 1 goes to 3";
  EXPECT_EQ(TextOf(c->CostText), "3");
}

TEST_F(SkipAdPickerTest, ConfirmingTakesTheCardsFirstAndRunsTheActionOnlyForCardsTaken) {
  SetHeld(SkipAdConsumeView::kSkipAdCardId, 3);
  auto view = Open(5);
  view->MinusBtnClick();  // 1 -> 3
  // Two cards go before the confirmation.
  SetHeld(SkipAdConsumeView::kSkipAdCardId, 2);
  c->ConfirmButton->Press();
  Pump(3);
  EXPECT_TRUE(confirmed.empty()) << "nothing is given for cards that are not there";
  // Three were chosen and two are held: the purchase fails as a whole and does not take the two.
  EXPECT_EQ(Held(SkipAdConsumeView::kSkipAdCardId), 2);
  EXPECT_TRUE(ToastShown(SkipAdConsumeView::kTooFew));
  EXPECT_NE(UI()->GetSingletonView<SkipAdConsumeView>(), nullptr) << "the picker stays open";
  view->PlusBtnClick();  // 3 -> 1 (wraps past the two held)
  c->ConfirmButton->Press();
  Pump(3);
  ASSERT_EQ(confirmed.size(), 1u);
  EXPECT_EQ(confirmed[0].first, 1);
  // Two cards were held and one was chosen. A recorded 2 would mean that the action ran before the
  // card was taken.
  EXPECT_EQ(confirmed[0].second, 1) << "the card was taken before the action ran";
}

}  // namespace
}  // namespace LifeScreensTest
