/*
 * Checks the promotion screen, where a candidate can be chosen once its requirements are met, and
 * the result screen, which shows the weights before and after and closes by itself. The fixture
 * puts the run at period 1001, whose candidate is 1002; the result tests move it on to 1002 first.
 * Time passes only through pumped frames, about 60 to the second, so the frame counts decide which
 * timers have fired.
 */
#include <gtest/gtest.h>

#include "game/core/common/GameKeys.h"
#include "game/views/growth/PromotionResultView.h"
#include "game/views/growth/PromotionView.h"
#include "tests/support/game/ScreenFixture.h"

namespace LifeScreensTest {
namespace {

using namespace App::Runtime;
using View::PromotionController;
using View::PromotionResultController;
using View::PromotionResultView;
using View::PromotionView;

// The period is set after Start on the run state, before a screen opens, because the screens show
// the period they find there.
class PromotionTest : public GameTest::ScreenFixture {
 protected:
  void SetUp() override {
    GameTest::ScreenFixture::SetUp();
    Start();
    RunState().PromotionCtrl().SetPeriod(1001, true);
  }
  static std::string Label(const Engine::Ref<Engine::RectTransform>& row, const char* child) {
    Engine::Transform* t = row->Find(child);
    auto* text = t == nullptr ? nullptr : t->sceneObject()->GetComponent<Engine::Text>();
    return text == nullptr ? "<none>" : text->text();
  }
  // False for a hidden child and also for a missing one, so a false result alone doesn't prove
  // that the child exists.
  static bool Shown(const Engine::Ref<Engine::RectTransform>& row, const char* child) {
    Engine::Transform* t = row->Find(child);
    return t != nullptr && t->sceneObject()->activeSelf();
  }
};

TEST_F(PromotionTest, TheCandidateIsEnabledOnlyWhenItsRequirementsAreMetAndUpgradingCloses) {
  auto view = OpenAndWait<PromotionView>();
  Pump(5);
  ASSERT_EQ(view->Items().size(), 1u);
  auto* item = view->Items()[0].Get();
  EXPECT_EQ(item->id, 1002);
  EXPECT_TRUE(item->sceneObject()->activeSelf());
  EXPECT_FALSE(item->btnUpgrade->interactable()) << "LYB 10 and ZL 3 are not met";
  auto* c = view->ViewObject()->GetComponent<PromotionController>();
  // The current realm's lines: its one SetAttrs entry, the rest hidden.
  const auto lines = c->txtAttrParent->sceneObject()->GetComponentsInChildren<Engine::Text>(true);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines[0]->sceneObject()->activeSelf());
  EXPECT_FALSE(lines[1]->sceneObject()->activeSelf());
  view->Close(true);
  Pump(3);

  // Raises both attributes by exactly the amounts required, while the screen is closed; the next
  // opening must read them afresh.
  RunState().AllAttrsCtrl.AddValue(AttrType::LYB, 10, AttrSourceKey::Origin, true);
  RunState().AllAttrsCtrl.AddValue(AttrType::ZL, 3, AttrSourceKey::Origin, true);
  view = OpenAndWait<PromotionView>();
  Pump(5);
  ASSERT_EQ(view->Items().size(), 1u) << "entries are reused";
  item = view->Items()[0].Get();
  ASSERT_TRUE(item->btnUpgrade->interactable());
  Tap(item->btnUpgrade, 5);
  EXPECT_EQ(RunState().PromotionCtrl().CurPeriodDefine()->ID(), 1002);
  EXPECT_FALSE(IsOpen<PromotionView>());
}

TEST_F(PromotionTest, TheResultShowsTheOldWeightsRisesAt2Point2SecondsAndClosesAt3Point5) {
  RunState().PromotionCtrl().SetPeriod(1002, true);
  auto view = OpenAndWait<PromotionResultView>();
  auto* c = view->ViewObject()->GetComponent<PromotionResultController>();
  ASSERT_EQ(c->tipsTransforms.size(), 4u);
  EXPECT_EQ(c->txtDesc->text(), "恭喜晋升为：通灵者");
  // 70, 25, 5, 0 before; 60, 30, 9, 1 after: the first did not rise.
  const char* before[] = {"70%", "25%", "5%", "0%"};
  const char* after[] = {"60%", "30%", "9%", "1%"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Label(c->tipsTransforms[i], "label"), before[i]) << i;
    // The mark belongs to weights that rose: 25 to 30, 5 to 9 and 0 to 1 have it, while 70 to 60
    // does not.
    EXPECT_EQ(Shown(c->tipsTransforms[i], "jian2"), i != 0) << i;
  }
  Pump(60);  // about 1 s more
  EXPECT_EQ(Label(c->tipsTransforms[1], "label"), "25%");
  // 60 + 72 = 132 frames are 2.2 s, and the frames spent opening the screen put the time past that
  // mark.
  Pump(72);  // past 2.2 s
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Label(c->tipsTransforms[i], "label"), after[i]) << i;
  EXPECT_TRUE(IsOpen<PromotionResultView>());
  Pump(90);  // past 3.5 s
  EXPECT_FALSE(IsOpen<PromotionResultView>());
}

TEST_F(PromotionTest, AClosedResultsTimersReachNotItsNextShowing) {
  RunState().PromotionCtrl().SetPeriod(1002, true);
  auto view = OpenAndWait<PromotionResultView>();
  auto* c = view->ViewObject()->GetComponent<PromotionResultController>();
  ASSERT_EQ(c->tipsTransforms.size(), 4u);
  Pump(60);  // about 1 s into the first showing
  view->Close(true);
  Pump(3);
  view = OpenAndWait<PromotionResultView>();
  c = view->ViewObject()->GetComponent<PromotionResultController>();
  // The first showing is now at least 60 + 3 + 84 = 147 frames old (2.45 s), the second about 84
  // (1.4 s). A rise seen here could come only from a timer of the first.
  Pump(84);  // past the first showing's 2.2 s, well before this one's
  EXPECT_EQ(Label(c->tipsTransforms[1], "label"), "25%") << "the first showing's rise came after it closed";
  Pump(72);  // past the first showing's 3.5 s
  EXPECT_TRUE(IsOpen<PromotionResultView>()) << "the first showing's close reached the second";
  // Now the second showing is 156 frames old (2.6 s), so its own rise has come, but its close at
  // 3.5 s has not.
  EXPECT_EQ(Label(c->tipsTransforms[1], "label"), "30%");
  Pump(72);  // past this showing's 3.5 s
  EXPECT_FALSE(IsOpen<PromotionResultView>());
}

}  // namespace
}  // namespace LifeScreensTest
