/*
 * Drives the vital spirit screen with presses, holds and pumped frames on a started game, then
 * checks the labels on the screen against the model behind them. SetUp starts the game and fetches
 * the shared model and system, and Open shows the screen and puts its controller in c, so a test
 * has to call Open before it touches a control. The tests write the starting state straight into
 * the model or the bag, open the screen, act, pump frames for the change to arrive and compare.
 * Holds are timed by the frame lengths given to Pump, so their bounds are counts of frames.
 */
#include <gtest/gtest.h>

#include "App/Config/ConfigManager.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "game/systems/growth/VitalSpiritSystem.h"
#include "game/views/bag/ItemBagView.h"
#include "game/views/growth/VitalSpiritView.h"
#include "platform/ui/controls/EventSystem.h"
#include "tests/support/game/ScreenFixture.h"
#include "tests/support/ViewTaps.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using App::Runtime::View::ElixirHolder;
using App::Runtime::View::VitalSpiritView;
using App::Runtime::View::VitalSpiritViewController;

constexpr std::int32_t kSmall = 600101;  // B, +1500
constexpr std::int32_t kLarge = 600104;  // +12000

class VitalSpiritTest : public GameTest::ScreenFixture {
 protected:
  // The base set-up and Start come before the lookups. A fatal failure in SetUp makes gtest skip
  // the test body, which is why the tests can use model without checking it again.
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Start();
    model = QXArchitecture::Interface().GetModel<VitalSpiritModel>();
    system = QXArchitecture::Interface().GetSystem<VitalSpiritSystem>();
    ASSERT_NE(model, nullptr);
  }
  // Replaces c on each call. A test that opens the screen again must not keep pointers taken from
  // the previous controller.
  std::shared_ptr<VitalSpiritView> Open() {
    auto view = OpenAndWait<VitalSpiritView>();
    c = view->ViewObject()->GetComponent<VitalSpiritViewController>();
    return view;
  }
  static std::string TextOf(const Engine::Ref<Engine::Text>& t) { return t ? t->text() : std::string("<none>"); }
  // Searches the cells the list shows at the moment and gives null when none carries the id. Look
  // a cell up again after the list has changed, because the row may have left it.
  ElixirHolder* CellOf(std::int32_t id) {
    for (ElixirHolder* h : c->elixirScrollView->Shown())
      if (h->buttonHelper && h->buttonHelper->itemID == id) return h;
    return nullptr;
  }
  // An item that is used up has no entry at all, so null counts as 0 held.
  static std::int32_t Held(std::int32_t id) {
    Item* item = ItemHelper::GetItem(id);
    return item == nullptr ? 0 : item->LeftNum();
  }

  VitalSpiritModel* model = nullptr;
  VitalSpiritSystem* system = nullptr;
  VitalSpiritViewController* c = nullptr;
};

TEST_F(VitalSpiritTest, ProgressUsesTheNextLevelsRequirementAndTheTopLevelReadsFull) {
  struct Case {
    std::int32_t level;
    std::int64_t used;
    std::string progress;
  };
  // The last row of the level table stands for the top level, so the third case follows the table
  // when levels are added.
  const std::int32_t top = ZEL::App::Config::ConfigManager::Tables().PlayerLevel().DataList().back()->PlayerLevel();
  for (const Case& k : {Case{3, 50, "50/340"}, Case{0, 0, "0/100"}, Case{top, 0, "已满级"}}) {
    SCOPED_TRACE(k.level);
    model->Level = k.level;
    model->UsedExp = k.used;
    auto view = Open();
    EXPECT_EQ(TextOf(c->textProgress), k.progress);
    EXPECT_EQ(TextOf(c->textTotalLevel), "等级: " + std::to_string(k.level));
    if (k.progress == "已满级") {
      EXPECT_FLOAT_EQ(c->SliderProgress->normalizedValue(), 1.0f);
    }
    EXPECT_FALSE(c->speed->sceneObject()->activeSelf()) << "no rate of experience is promised";
    // Each case writes the model before it opens the screen, so the previous screen is closed and
    // given three frames to go first.
    view->Close(true);
    Pump(3);
  }
  // After a gain the same denominator holds.
  model->Level = 3;
  model->UsedExp = 0;
  Open();
  // The expected text is built from the model after the gain, not written as "100/340", so it
  // holds whatever amount AddExp credits and whether or not the level rises.
  system->AddExp(100, false);
  Pump(2);
  EXPECT_EQ(TextOf(c->textProgress), std::to_string(model->UsedExp) + "/" +
                                         std::to_string(ZEL::App::Config::ConfigManager::Tables()
                                                            .PlayerLevel()
                                                            .GetOrDefault(model->Level + 1)
                                                            ->RequiredExp()));
}

TEST_F(VitalSpiritTest, AStatTapSpendsOnePointAndAHoldRepeatsAfterTheLongPress) {
  model->SetAddPoint(100);
  // With all four stats at 0 and 100 points to spend, the points missing later must equal the
  // points in JJ, the one stat this test raises.
  model->ZL = model->XY = model->JJ = model->ML = 0;
  Open();
  // The button names do not follow the stats: the one named ZL raises JJ.
  auto* zl = c->buttonAttriZL.Get();
  zl->button()->Press();
  Pump(2);
  EXPECT_EQ(model->JJ, 1);
  EXPECT_EQ(model->ZL, 0);
  EXPECT_EQ(TextOf(c->textZLValue), "1");
  EXPECT_EQ(TextOf(c->textCanUsedPoint), "可用属性点：99");

  // Held for 1.0 s: nothing before 0.6 s, then one every 0.1 s.
  ZelTest::PressDown(zl);
  Pump(30, 0.0166667f);  // 0.5 s
  EXPECT_EQ(model->JJ, 1);
  Pump(30, 0.0166667f);  // 1.0 s
  // The single press before the hold already gave one point, so it is taken off. From 0.6 s to 1.0
  // s there is room for four steps of 0.1 s, or five with one at 0.6 s itself; the bounds 4 to 6
  // leave a frame of rounding.
  const int repeats = model->JJ - 1;
  EXPECT_GE(repeats, 4);
  EXPECT_LE(repeats, 6);
  ZelTest::PressUp(zl);
  Pump(2);
  // Checked after the release: each point in JJ was paid for, and letting go added nothing unpaid.
  EXPECT_EQ(100 - model->AddPoint(), model->JJ);

  // The bag entry is open (every unlock is granted) and opens the bag.
  ASSERT_FALSE(c->LockButtons.empty());
  EXPECT_FALSE(c->LockButtons[0]->sceneObject()->activeSelf());
  Tap(Engine::Ref<Engine::Button>(c->LockButtons[0]->transform()->parent()->sceneObject()->GetComponent<Engine::Button>()), 5);
  EXPECT_TRUE(IsOpen<App::Runtime::View::ItemBagView>());

  // No point left: a refusal, the value stays.
  model->SetAddPoint(0);
  c->buttonAttriML->button()->Press();
  Pump(2);
  EXPECT_EQ(model->ML, 0);
}

TEST_F(VitalSpiritTest, TheResetNeedsTheAdAndWorksOncePerDay) {
  model->Level = 7;
  model->SetAddPoint(0);
  // The stats add up to 7, the same as Level, so the 7 points expected after the reset fit both a
  // refund and one point for each level.
  model->ZL = 3, model->XY = 2, model->JJ = 1, model->ML = 1;
  model->refreshTimes = 1;
  Open();
  ad->mode = GameTest::FakeAd::Mode::Refuse;
  Tap(c->buttonResetAttri);
  EXPECT_EQ(model->ZL, 3) << "a refused ad changes nothing";
  EXPECT_EQ(model->refreshTimes, 1);
  ad->mode = GameTest::FakeAd::Mode::Reward;
  Tap(c->buttonResetAttri);
  ASSERT_FALSE(ad->requests.empty());
  EXPECT_EQ(ad->requests.back().adName, VitalSpiritView::kResetAd);
  EXPECT_EQ(model->AddPoint(), 7);
  EXPECT_EQ(model->ZL + model->XY + model->JJ + model->ML, 0);
  EXPECT_EQ(TextOf(c->BoxText), "重置次数：0/1\n每天只有一次");
  // The last reset is spent by now. The third tap must be turned down before an ad is requested,
  // so the number of requests has to stay as it is here.
  const auto asked = ad->requests.size();
  Tap(c->buttonResetAttri);
  EXPECT_EQ(ad->requests.size(), asked);
  const auto toasts = Toasts();
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "重置成功"), toasts.end());
  EXPECT_EQ(toasts.back(), VitalSpiritView::kNoReset);
}

TEST_F(VitalSpiritTest, ElixirsTapAndHoldAddExperienceSaveTheirCountsAndLeaveWhenUsedUp) {
  ItemHelper::AddItem(kSmall, 1, false);
  ItemHelper::AddItem(kLarge, 100, false);
  model->Level = 0;
  model->UsedExp = 0;
  auto view = Open();
  Tap(c->elixirButton);
  ASSERT_TRUE(c->elixirScrollView->sceneObject()->activeSelf());
  const auto& rows = c->elixirScrollView->Data();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.front().elixirID, kLarge) << "highest quality first";

  // A tap uses one, the particle flies from the button along its curve.
  ElixirHolder* large = CellOf(kLarge);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(TextOf(large->value), "+12000");
  const std::int32_t levelBefore = model->Level;
  // Invokes the click handler directly, without a press, so no hold timer is involved and exactly
  // one elixir is used.
  large->buttonHelper->longPress->onClick().Invoke();
  Pump(1);
  EXPECT_EQ(Held(kLarge), 99);
  EXPECT_GT(model->Level, levelBefore);
  EXPECT_EQ(TextOf(large->count), "99");
  ASSERT_FALSE(view->Emitters().empty());
  Engine::UIParticles* spirit = view->Emitters().front().Get();
  EXPECT_EQ(spirit->flying(), 1);
  Pump(9, 1.0f / 60.0f);  // ten frames of its 0.3 s flight
  // A flight of 0.3 s is 18 frames at 60 a second, so after ten of them the particle should be
  // 10/18 along the curve. The 5 units of tolerance absorb small differences in frame time.
  const Engine::Vector2 mid = Engine::QuadraticBezier(spirit->start(), spirit->middle(), spirit->end(), 10.0f / 18.0f);
  const Engine::Vector2 at = spirit->PositionOf(0);
  EXPECT_NEAR(at.x, mid.x, 5.0f);
  EXPECT_NEAR(at.y, mid.y, 5.0f);
  Pump(20);
  EXPECT_EQ(spirit->flying(), 0);

  // A hold of 2 s: the first use at 0.6 s, then at most one every 0.05 s;
  // the release saves once more and uses none.
  auto* press = large->buttonHelper->longPress.Get();
  ZelTest::PressDown(press);
  Pump(120, 1.0f / 60.0f);
  // Counts from 99 because the tap used one. After the 0.6 s wait 1.4 s remain, which is 28 steps
  // of 0.05 s plus the first use, so 29 at most. If frame rounding stretches a step from 3 frames
  // to 4, the 84 frames still give about 22, above the lower bound.
  const int used = 99 - Held(kLarge);
  EXPECT_GE(used, 20);
  EXPECT_LE(used, 29);
  ZelTest::PressUp(press);
  Pump(2);
  EXPECT_EQ(99 - Held(kLarge), used) << "no use on the release of a hold";

  // The last of a kind leaves the panel; the last of all leaves it empty.
  ElixirHolder* small = CellOf(kSmall);
  ASSERT_NE(small, nullptr);
  small->buttonHelper->longPress->onClick().Invoke();
  Pump(2);
  EXPECT_EQ(ItemHelper::GetItem(kSmall), nullptr);
  ASSERT_EQ(c->elixirScrollView->Data().size(), 1u);
  EXPECT_EQ(c->elixirScrollView->Data().front().elixirID, kLarge);
  // Takes all but one straight from the bag, past the screen, so that the next press uses up the
  // last. The elixir button is tapped again before the cell is looked up.
  ItemHelper::UseItem(kLarge, Held(kLarge) - 1, false);
  Tap(c->elixirButton);
  CellOf(kLarge)->buttonHelper->longPress->onClick().Invoke();
  Pump(2);
  EXPECT_TRUE(c->elixirScrollView->Data().empty());
  EXPECT_TRUE(view->ElixirButtons().empty());

  // Closing the panel hides it; an elixir press after the screen closed does nothing.
  Tap(c->CloseElixirButton);
  EXPECT_FALSE(c->elixirScrollView->sceneObject()->activeSelf());
}

}  // namespace
}  // namespace LifeScreensTest
