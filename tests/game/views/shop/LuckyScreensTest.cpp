// The card draw from the hub: the price rows and the free countdown, the
// one, ten and hundred draws with their effects ending (the controls back),
// the result cards at 0.1 s with input released 300 ms after the last, the
// again button, the pool's chances, and a kept screen shown again.
#include <gtest/gtest.h>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "framework/utils/TimeUtil.h"
#include "game/systems/lucky/LuckySystem.h"
#include "game/views/shop/LuckyMuchResultView.h"
#include "game/views/shop/LuckyPoolDetailView.h"
#include "game/views/shop/LuckyResultView.h"
#include "game/views/shop/LuckyView.h"
#include "tests/game/views/shop/ShopScreensFixture.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using View::LuckyItemDetailHolder;
using View::LuckyMuchResultView;
using View::LuckyMuchResultViewController;
using View::LuckyPoolDetailView;
using View::LuckyPoolDetailViewController;
using View::LuckyResultView;
using View::LuckyResultViewController;
using View::LuckyView;
using View::LuckyViewController;

constexpr std::int32_t kTicket = 4005010;  // the pool's first costs
constexpr std::int32_t kLingYu = 4005004;  // its second costs

// The tests work on pool 1001 and drive effects and countdowns by pumping frames, 60 to the second
// unless a step is given. c belongs to the screen opened last, so it is valid only after Open()
// has found one.
class LuckyScreensTest : public ShopScreensFixture {
 protected:
  static LuckySystem& Lucky() { return *QXArchitecture::Interface().GetSystem<LuckySystem>(); }
  static LuckyPoolData& Pool() { return *QXArchitecture::Interface().GetModel<LuckyModel>()->GetLuckyPoolData(1001); }
  std::shared_ptr<LuckyView> Open() {
    auto view = FromHub<LuckyView>(2);  // Btn3
    c = view != nullptr ? view->ControllerAs<LuckyViewController>() : nullptr;
    Pump(150);  // the opening animation
    return view;
  }
  // A null reference counts as off, so an expected "off" also passes for a control that is not
  // bound. This overload takes the object itself, the template below takes a component and asks
  // its object.
  static bool On(const Engine::Ref<Engine::SceneObject>& o) { return o && o->activeSelf(); }
  template <class T>
  static bool On(const Engine::Ref<T>& o) {
    return o && o->sceneObject()->activeSelf();
  }
  LuckyViewController* c = nullptr;
};

TEST_F(LuckyScreensTest, ThePriceRowsFollowTheFreeDrawAndWhatIsHeld) {
  // With neither cost held, the paid rows must fall back to the second cost.
  SetHeld(kTicket, 0);
  SetHeld(kLingYu, 0);
  auto view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(On(c->MainPlaneObj)) << "the main panel after the opening";
  EXPECT_EQ(view->SelectedType(), 0);
  EXPECT_TRUE(On(c->SkOneObj));
  EXPECT_FALSE(On(c->SkTenObj));
  // Never drawn: the free draw is ready.
  EXPECT_EQ(TextOf(c->oneText), "免费");
  EXPECT_EQ(c->oneText->color().g, 1.0f);
  EXPECT_FALSE(On(c->timeParent));
  const auto& cfg = *Pool().Cfg;
  EXPECT_EQ(TextOf(c->tenText), std::to_string(cfg.TenCost2().Num())) << "neither ten cost held: the second";
  EXPECT_EQ(c->tenText->color().r, 1.0f) << "red";
  // The free draw taken: the countdown row, each second.
  Tap(c->BeginBtn, 200);
  Tap(c->closeBtn, 10);
  // The result screen is a view of its own, opened by the draw, so it is closed separately before
  // the hub is used again.
  UI()->CloseView<LuckyResultView>();
  Pump(3);
  view = Open();
  EXPECT_TRUE(On(c->timeParent));
  // Last free draw plus recovery time minus now: with 1000, 600 and 1010 the countdown stands at
  // 590 s.
  const std::int64_t left = static_cast<std::int64_t>(Lucky().GetLastFreeTime(1001)) + cfg.FreeRecoverTime() -
                            static_cast<std::int64_t>(ZEL::Core::Utils::TimeUtil::CurrentUnixTime());
  EXPECT_EQ(TextOf(c->txtTime), StaticHelper::SecondsToCD(left, "后免费"));
  const std::string before = TextOf(c->txtTime);
  // 61 frames are just over one second, enough for the text to change once.
  Pump(61);
  EXPECT_NE(TextOf(c->txtTime), before) << "the countdown moves each second";
  EXPECT_EQ(TextOf(c->oneText), std::to_string(cfg.OneCost2().Num()));
  EXPECT_EQ(c->oneText->color().r, 1.0f);
  // Exactly the price is held, the smallest amount that must switch the row back to the first
  // cost.
  SetHeld(kTicket, cfg.OneCost().Num());
  Pump(70);
  EXPECT_EQ(TextOf(c->oneText), std::to_string(cfg.OneCost().Num()));
  EXPECT_EQ(c->oneText->color().g, 1.0f) << "the first cost, held: green";
  // At the end of the countdown the row hides and the draw is free again.
  Clock().Advance(static_cast<double>(left));
  // The clock moved by the whole countdown measured earlier, and the 131 frames pumped since that
  // measurement come on top, so the end is surely passed. The 70 frames here let a tick notice it.
  Pump(70);
  EXPECT_FALSE(On(c->timeParent));
  EXPECT_EQ(TextOf(c->oneText), "免费");
}

TEST_F(LuckyScreensTest, SelectingTheShownDrawAgainPlaysNoShake) {
  auto view = Open();
  ASSERT_NE(view, nullptr);
  Tap(c->oneBtn);
  EXPECT_EQ(c->BgSk->GetCurrent(0)->name(), "idle") << "one is selected already";
  Tap(c->tenBtn);
  EXPECT_EQ(c->BgSk->GetCurrent(0)->name(), "shake");
  EXPECT_TRUE(On(c->SkTenObj));
  // 90 frames are 1.5 s, in which the shake runs out and the track goes on to the idle of the new
  // selection.
  Pump(90);
  EXPECT_EQ(c->BgSk->GetCurrent(0)->name(), "idle2");
}

TEST_F(LuckyScreensTest, ATenDrawsEffectEndsWithTheControlsBackAndTheCardsOnePerTenthOfASecond) {
  SetHeld(kTicket, 100);
  auto view = Open();
  ASSERT_NE(view, nullptr);
  // The 90 frames let the selection's shake finish before the draw begins.
  Tap(c->tenBtn, 90);
  // Only one frame is pumped, so the checks below see the screen while the effect is still
  // running.
  Tap(c->BeginBtn, 1);
  EXPECT_FALSE(On(c->topParent));
  EXPECT_FALSE(On(c->bottomParent));
  EXPECT_TRUE(On(c->tenFlashSkeleton));
  // The ten tickets are gone as soon as the draw begins, not when the cards appear.
  EXPECT_EQ(Held(kTicket), 90);
  auto result = WaitFor<LuckyResultView>(200);
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(On(c->topParent));
  EXPECT_TRUE(On(c->bottomParent));
  EXPECT_FALSE(On(c->tenFlashSkeleton));
  auto* rc = result->ControllerAs<LuckyResultViewController>();
  // WaitFor ran two frames after the showing: the first card at once.
  const std::size_t early = rc->luckItemScrollView->Count();
  EXPECT_GE(early, 1u);
  EXPECT_LE(early, 2u);
  EXPECT_TRUE(result->InputBlocked());
  Pump(30, 0.02f);  // 0.6 s
  // The first card comes at 0 s and one more each 0.1 s, which makes about seven after 0.6 s; the
  // range allows for the frames around the showing.
  EXPECT_GE(rc->luckItemScrollView->Count(), 6u);
  EXPECT_LE(rc->luckItemScrollView->Count(), 8u);
  Pump(25, 0.02f);  // 1.1 s: all ten, still blocked
  EXPECT_EQ(rc->luckItemScrollView->Count(), 10u);
  // The tenth card comes at about 0.9 s and the tick after it at 1.0 s, so the 300 ms end near 1.3
  // s. Input is therefore still blocked at 1.1 s and free at 1.4 s.
  EXPECT_TRUE(result->InputBlocked());
  Pump(15, 0.02f);  // 1.4 s
  EXPECT_FALSE(result->InputBlocked()) << "released 300 ms after the tick that followed the tenth card";
  EXPECT_EQ(TextOf(rc->moreText), "再来十次");
}

TEST_F(LuckyScreensTest, TheAgainButtonOfAOneResultDrawsOneEvenWithTenSelected) {
  SetHeld(kTicket, 100);
  auto view = Open();
  Tap(c->BeginBtn, 1);  // the free one
  auto result = WaitFor<LuckyResultView>(200);
  ASSERT_NE(result, nullptr);
  auto* rc = result->ControllerAs<LuckyResultViewController>();
  EXPECT_EQ(rc->luckItemScrollView->Count(), 1u);
  EXPECT_EQ(TextOf(rc->moreText), "再来1次");
  // 20 frames are 0.33 s, just over the 0.3 s the input stays blocked.
  Pump(20);
  EXPECT_FALSE(result->InputBlocked()) << "a one result releases after 0.3 s";
  // Changes the selection on the draw screen while the one result is open, so the again button has
  // to go by the result's own kind. Following the selection would leave 90 tickets.
  Tap(c->tenBtn, 90);
  Tap(rc->moreButton, 3);
  // The first draw was free and left all 100 tickets, so this is the first one paid for.
  EXPECT_EQ(Held(kTicket), 99) << "one draw, not ten";
  EXPECT_TRUE(On(c->oneFlashSkeleton));
  // The kept result screen shows the new draw alone.
  auto again = WaitFor<LuckyResultView>(200);
  ASSERT_NE(again, nullptr);
  Pump(30);
  // A list not cleared between showings would hold two cards here.
  EXPECT_EQ(again->ControllerAs<LuckyResultViewController>()->luckItemScrollView->Count(), 1u);
}

TEST_F(LuckyScreensTest, AHundredDrawsEffectBringsTheControlsBackAndOpensTheMergedResults) {
  SetHeld(kTicket, 100);
  auto view = Open();
  ASSERT_NE(view, nullptr);
  // This button starts the draw itself; the one and the ten draw are only selected and then need
  // BeginBtn.
  Tap(c->hundredBtn, 1);
  EXPECT_FALSE(On(c->topParent));
  EXPECT_FALSE(On(c->bottomParent));
  EXPECT_TRUE(On(c->hundredFlashSkeleton));
  // The hundred tickets are taken at the start of the effect.
  EXPECT_EQ(Held(kTicket), 0);
  auto much = WaitFor<LuckyMuchResultView>(200);
  ASSERT_NE(much, nullptr);
  EXPECT_TRUE(On(c->topParent)) << "the controls come back at the end of flash2";
  EXPECT_TRUE(On(c->bottomParent));
  EXPECT_FALSE(On(c->hundredFlashSkeleton));
  EXPECT_FALSE(view->IsPlayingEffect());
  // The grid's count is compared with the system's reward list and not with 100, since equal
  // rewards are merged.
  EXPECT_EQ(much->Shown(), static_cast<int>(Lucky().TempRewardInfo().size()));
  auto* mc = much->ControllerAs<LuckyMuchResultViewController>();
  // The count above comes from the view; this checks that the list has built cells as well.
  EXPECT_FALSE(mc->luckItemScrollView->Shown().empty());
  // Again a hundred: with nothing left the toast, and the grid stays.
  Tap(mc->moreButton);
  EXPECT_TRUE(ToastShown(LuckyView::kNotEnough));
  EXPECT_NE(UI()->GetSingletonView<LuckyMuchResultView>(), nullptr);
}

TEST_F(LuckyScreensTest, AKeptScreenClosedDuringAnEffectOpensAgainWithItsControls) {
  SetHeld(kTicket, 100);
  auto view = Open();
  Tap(c->hundredBtn, 5);
  // Closes the screen five frames into the effect, while the controls are hidden and the flash is
  // on.
  Tap(c->closeBtn, 10);
  auto again = Open();
  // The same object is shown again, so its opening has to undo the hidden controls and the flash
  // left by the cut-off effect.
  ASSERT_EQ(again, view);
  EXPECT_TRUE(On(c->topParent));
  EXPECT_TRUE(On(c->bottomParent));
  EXPECT_FALSE(On(c->hundredFlashSkeleton));
  EXPECT_TRUE(again->CountdownTimer().IsRunning());
  // Together with the 150 frames in Open() this is almost 6 s, time for a leftover effect to reach
  // its end and open the grid.
  Pump(200);
  EXPECT_EQ(UI()->GetSingletonView<LuckyMuchResultView>(), nullptr) << "the closed showing's effect opens nothing";
}

TEST_F(LuckyScreensTest, ThePoolDetailListsEveryItemInPoolOrderWithChancesSummingToAHundred) {
  // The chance is a fraction of one: it is multiplied by 100 and shown with two decimals, so
  // 0.0125 becomes 1.25%.
  EXPECT_EQ(LuckyItemDetailHolder::ChanceText(0.25f), "25.00%");
  EXPECT_EQ(LuckyItemDetailHolder::ChanceText(0.0125f), "1.25%");
  auto view = Open();
  Tap(c->itemDetailBtn, 5);
  auto detail = WaitFor<LuckyPoolDetailView>();
  ASSERT_NE(detail, nullptr);
  auto* dc = detail->ControllerAs<LuckyPoolDetailViewController>();
  const auto& rows = dc->luckItemScrollView->Rows();
  // The sizes must match before the loop, which uses one index for both lists.
  ASSERT_EQ(rows.size(), Pool().LuckyItemCfgs.size());
  float sum = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i], Pool().LuckyItemCfgs[i]);
    sum += rows[i]->Chance();
    if (i > 0) {
      // Equal qualities may follow each other; only a rise is an error. The first row has no row
      // before it and is left out.
      EXPECT_LE(LuckyModel::QualityOf(*rows[i]), LuckyModel::QualityOf(*rows[i - 1])) << "highest first";
    }
  }
  // The chances are added as floats, so the sum is compared with a small tolerance.
  EXPECT_NEAR(sum, 1.0f, 1e-4f);
  // Rows() gives the configuration entries, Shown() the holders whose texts can be read; the first
  // holder must show the first entry.
  auto shown = dc->luckItemScrollView->Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(TextOf(shown[0]->chanceNum), LuckyItemDetailHolder::ChanceText(rows[0]->Chance()));
  EXPECT_EQ(TextOf(shown[0]->e.itemNum), std::to_string(rows[0]->RewardNum()));
}

}  // namespace
}  // namespace LifeScreensTest
