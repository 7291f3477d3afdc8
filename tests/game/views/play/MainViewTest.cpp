// The play screen driven by taps: the lock of the story area, the list of
// lines, the run save, floating texts, the restart, the panels and a second
// life on the cached screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ui/dialogs/AlertView.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/play/ItemFubenComponent.h"
#include "tests/game/views/play/PlayScreenFixture.h"

namespace {

using App::Runtime::FuBenStatus;
using App::Runtime::PlotManager;
using App::Runtime::View::MainView;
using PlayTest::PlayScreenFixture;

// All set-up comes from the fixture, which starts a life but opens no screen, so a test must call
// OpenScreen before it taps or reads lines.
class MainViewTest : public PlayScreenFixture {};

TEST_F(MainViewTest, ATurnLocksTheStoryAreaForTheEndOfFrameOneFrameAndAThirdOfASecond) {
  OpenScreen();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"第1年"}));
  // The count is taken after the opening, so the plot already on show doesn't enter into it and a
  // single accepted tap must raise it by exactly one.
  const auto changes = Plots().PlotChangeCount();
  Tap();
  EXPECT_FALSE(Unlocked());
  EXPECT_EQ(Plots().PlotChangeCount(), changes + 1);
  // Taps during the lock ask for nothing.
  Tap();
  Frames(1);
  Tap();
  EXPECT_EQ(Plots().PlotChangeCount(), changes + 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"第2年", "第1年"}));
  // Frame 1 ends with the scroll, frame 2 starts the 0.3 s wait; six more
  // steps of 0.05 s reach it.
  int frames = 1;
  // The bound of 40 frames turns a lock that never ends into a failed expectation instead of an
  // endless loop.
  while (!Unlocked() && frames < 40) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 8);
}

// The opening already shows plot 1, so eleven turns bring plots 2 to 12. With ten kept, plots 1
// and 2 drop out and 3 to 12 remain. The screen lists the newest first while the queue holds the
// oldest first, which is why front and back are swapped between the two checks.
TEST_F(MainViewTest, ElevenTurnsKeepTenLinesAndThePlayBackKeepsTheLastTen) {
  OpenScreen();
  for (int i = 0; i < 11; ++i) Turn();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.front(), "第12年");
  EXPECT_EQ(lines.back(), "第3年");
  const auto& queue = Plots().PlotKillPlayBackQueue;
  ASSERT_EQ(queue.size(), 10u);
  EXPECT_EQ(queue.back().PlotDefine->ID(), 12);
  EXPECT_EQ(queue.front().PlotDefine->ID(), 3);
}

TEST_F(MainViewTest, EachLineSavesTheRunUnlessThePlotErred) {
  OpenScreen();
  for (int i = 0; i < 3; ++i) {
    // Read anew before every turn, so one save early on can't cover for a later turn without one.
    // The check asks for at least one request and allows several for a line.
    const int before = Records().saveRequests;
    Turn();
    EXPECT_GT(Records().saveRequests, before);
  }
  // Plot 1 came with the opening and three turns lead on to plot 4, so the saved record must name
  // the plot now shown and not the one before it.
  EXPECT_EQ(Records().global->PlotDefineID, 4);
}

TEST_F(MainViewTest, FloatingTextsLeaveOneEveryThirdOfASecondOfRealTime) {
  OpenScreen();
  Frames(10);
  // The three texts are queued in one go, with the values -1, 0 and 1, so what leaves afterwards
  // depends on the queue's own pacing.
  for (int i = 0; i < 3; ++i) view->AddNeedShowInfo("智力", i - 1, false);
  // Game time stands still; the texts go on.
  Engine::Time::SetTimeScale(0.0f);
  // Holds the queue length after each step of 0.3 s: from three waiting texts it goes to 2, 1 and
  // 0, and the fourth step shows that an empty queue stays at 0.
  std::vector<std::size_t> left;
  for (int i = 0; i < 4; ++i) {
    Frames(6);  // 0.3 s
    left.push_back(view->PendingShowInfo());
  }
  EXPECT_EQ(left, (std::vector<std::size_t>{2, 1, 0, 0}));
}

TEST_F(MainViewTest, RestartEndsTheLifeOnlyAfterItsConfirmation) {
  OpenScreen();
  // Cancel has to come first: both rounds use the same life, and the confirmed one ends it.
  for (bool confirm : {false, true}) {
    Elements().RestartButton->Press();
    Frames(10);
    ASSERT_TRUE(PressAlert(confirm));
    EXPECT_EQ(Life().IsDead, confirm);
    EXPECT_EQ(Screens().finishViews.size(), confirm ? 1u : 0u);
  }
  // Stops the test here when no finish screen was asked for, since the next line reads element 0.
  ASSERT_EQ(Screens().finishViews.size(), 1u);
  // The finish screen has to be told that this life was ended by the player's choice and not by a
  // natural death.
  EXPECT_FALSE(Screens().finishViews[0]->IsDeadNatual);
}

TEST_F(MainViewTest, GoldIsClampedAtZeroAndTheYearTextShowsTheSeasonIncome) {
  OpenScreen();
  Frames(2);
  // The 100 gold comes from the effect that the fixture puts on plot 1, so the opening line must
  // already have been applied.
  EXPECT_EQ(Elements().textStone->text(), "100");
  // This sets the total and doesn't subtract from it. One frame later both the life's own value
  // and the text must read 0, so the clamp isn't just a matter of display.
  Life().SetStone(-50);
  Frames(1);
  EXPECT_EQ(Life().stone(), 0);
  EXPECT_EQ(Elements().textStone->text(), "0");
  EXPECT_EQ(Elements().TxtYearAddMoney->text(), std::to_string(Life().CalcSeasonAddMoney()));
}

TEST_F(MainViewTest, ARisingAttributePlaysItsPlaceEffectAndAFallOnlyChangesTheNumber) {
  OpenScreen();
  Frames(2);
  auto& attrs = Life().AllAttrsCtrl;
  // Places 2 (智力) and 5 (武力) rise, place 4 (真身) falls, all in one frame.
  attrs.AddValue(App::Runtime::AttrType::ZL, 7, "test", true);
  // The two rises and the fall are made before a single frame passes, so the screen has to tell
  // them apart by place within one update.
  attrs.AddValue(App::Runtime::AttrType::WL, 3, "test", true);
  attrs.AddValue(App::Runtime::AttrType::ZS, -2, "test", true);
  Frames(1);
  auto& c = Elements();
  EXPECT_TRUE(c.arrEffs[2]->activeSelf());
  EXPECT_TRUE(c.arrEffs[5]->activeSelf());
  EXPECT_FALSE(c.arrEffs[4]->activeSelf());
  EXPECT_EQ(c.textAttrs[2]->text(), std::to_string(attrs.GetFinalAttrValue(App::Runtime::AttrType::ZL)));
  EXPECT_EQ(c.textAttrs[4]->text(), std::to_string(attrs.GetFinalAttrValue(App::Runtime::AttrType::ZS)));
  // The screen's remembered value has moved on to the new one as well, so the same rise isn't left
  // standing as a difference.
  EXPECT_EQ(view->LastAttrValues()[2], attrs.GetFinalAttrValue(App::Runtime::AttrType::ZL));
}

TEST_F(MainViewTest, DungeonButtonsFollowTheirStatus) {
  OpenScreen();
  auto& fuben = *Elements().ZFFuben;
  struct Case {
    FuBenStatus status;
    bool enabled, interactable, lock, animation;
  };
  // The columns are enabled, interactable, lock and animation. Enabled and interactable are
  // separate switches: under ING the button is not enabled but stays interactable, and under LOCK
  // it is the other way round.
  const Case cases[] = {
      {FuBenStatus::LOCK, true, false, true, false},
      {FuBenStatus::CANENTER, true, true, false, true},
      {FuBenStatus::ING, false, true, false, true},
      {FuBenStatus::PASSALL, false, true, false, false},
  };
  // One widget passes through the four states in turn, so a state must also undo what the one
  // before it switched on, such as the lock shown in the first case.
  for (const auto& c : cases) {
    // Adds the status number to a failure message, as the checks in the loop are the same for
    // every case.
    SCOPED_TRACE(static_cast<int>(c.status));
    fuben.UpdateState(c.status);
    EXPECT_EQ(fuben.BtnFuben->enabled(), c.enabled);
    EXPECT_EQ(fuben.BtnFuben->interactable(), c.interactable);
    EXPECT_EQ(fuben.ObjFunBenLock->activeSelf(), c.lock);
    EXPECT_EQ(fuben.kSkeletonFuben->activeSelf(), c.animation);
  }
}

TEST_F(MainViewTest, ASecondLifeOnTheCachedScreenShowsItsOwnPlotsOnce) {
  OpenScreen();
  for (int i = 0; i < 3; ++i) Turn();
  // This second owner keeps the first screen object alive, so the later comparison of pointers
  // proves reuse and can't be met by a new object at the same address.
  auto first = view;
  CloseScreen();
  EXPECT_EQ(App::Runtime::Seams::PlayScreen::Get(), nullptr);
  // A change of plot while the screen is closed reaches no line.
  NewLife();
  OpenScreen();
  EXPECT_EQ(view, first);
  // The old life had reached year 4 after three turns, so a first line of year 1 shows that its
  // lines were cleared from the reused screen.
  EXPECT_EQ(Lines().front(), "第1年");
  Turn();
  const auto lines = Lines();
  EXPECT_EQ(lines[0], "第2年");
  EXPECT_EQ(lines[1], "第1年");
  EXPECT_NE(App::Runtime::Seams::PlayScreen::Get(), nullptr);
  // One tap, one line: the screen listens once.
  const auto count = lines.size();
  Turn();
  // A listener left over from the first opening would add the same plot twice, and the count would
  // rise by two.
  EXPECT_EQ(Lines().size(), count + 1);
}

}  // namespace
