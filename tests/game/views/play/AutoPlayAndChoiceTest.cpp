// Auto-play with its ad unlock, faces and cadence, the idle hint hand, and
// the choice popup with its layout and locks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "game/core/play/LifeRules.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/views/play/SelectEventView.h"
#include "tests/game/views/play/PlayScreenFixture.h"

namespace {

using App::Runtime::View::ItemSelectEvent;
using App::Runtime::View::SelectEventView;
using App::Runtime::View::SelectEventViewController;
using PlayTest::PlayScreenFixture;

class AutoPlayTest : public PlayScreenFixture {
 protected:
  // A second chapter of three plots, for the idle hand that only the first
  // chapter shows.
  void BuildPlots(GameTest::TestConfig& c) override {
    PlayScreenFixture::BuildPlots(c);
    for (std::int32_t id = 1; id <= 3; ++id)
      c.Add<cfg::Plot::Plot_1_2>(PlotEngineTest::PlotRow(id, id - 1, {"二章第" + std::to_string(id) + "年"}));
    auto chapter = std::make_shared<cfg::ChapterManager::ChapterInfoCfg>();
    chapter->SetId(2);
    chapter->SetDifficulty(0);
    chapter->SetBasePeriod(1001);
    c.Add<cfg::ChapterManager::ChapterInfo>(chapter);
  }
  void SetUp() override {
    PlayScreenFixture::SetUp();
    ad = std::make_shared<GameTest::FakeAd>();
    ZEL::App::Services::IAd::SetCurrent(ad);
  }
  void PressAuto() {
    Elements().AutoBtn->Press();
    Frames(10);
  }
  // Lines shown over `seconds` of game time.
  std::size_t LinesOver(float seconds) {
    const auto before = Plots().PlotChangeCount();
    Frames(static_cast<int>(seconds / kStep + 0.5f));
    return static_cast<std::size_t>(Plots().PlotChangeCount() - before);
  }
  std::shared_ptr<GameTest::FakeAd> ad;
};

TEST_F(AutoPlayTest, TheAdUnlocksItAndThePressesCycleItsFaces) {
  OpenScreen();
  PressAuto();
  // Locked: the ad's question; confirming plays "广告点13".
  ASSERT_TRUE(PressAlert(true));
  Frames(20);
  ASSERT_EQ(ad->requests.size(), 1u);
  EXPECT_EQ(ad->requests[0].adName, "广告点13");
  EXPECT_TRUE(view->IsWatch());
  struct Face {
    bool isAuto, isQuick;
    const char* text;
    const char* toast;
  };
  const Face faces[] = {{true, false, "开启", "自动播放已开启"},
                        {true, true, "加速", "自动播放已加速"},
                        {false, false, "暂停", "自动播放已关闭"},
                        {true, false, "开启", "自动播放已开启"}};
  for (std::size_t i = 0; i < std::size(faces); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) PressAuto();
    EXPECT_EQ(view->IsAuto(), faces[i].isAuto);
    EXPECT_EQ(view->IsQuick(), faces[i].isQuick);
    EXPECT_EQ(Elements().AutoText->text(), faces[i].text);
    ASSERT_FALSE(toasts->toasts.empty());
    EXPECT_EQ(toasts->toasts.back(), faces[i].toast);
  }
}

TEST_F(AutoPlayTest, ARefusedAdLeavesItLocked) {
  OpenScreen();
  ad->mode = GameTest::FakeAd::Mode::Refuse;
  PressAuto();
  ASSERT_TRUE(PressAlert(true));
  Frames(20);
  EXPECT_FALSE(view->IsWatch());
  EXPECT_FALSE(view->IsAuto());
  EXPECT_EQ(Elements().AutoText->text(), "自动播放");
}

TEST_F(AutoPlayTest, ItTapsOncePerDelayInGameTimeAndPausesUnderAPopup) {
  OpenScreen();
  view->SetPlotPlayStatus(true, false, false);
  // A tap once the count reaches the delay, on the frame after: one line
  // per 1.05 s of normal play, per 0.55 s of quick play.
  struct Case {
    bool quick;
    float scale;
    std::size_t lines;
  };
  for (const Case& c : {Case{false, 1.0f, 5}, Case{true, 1.0f, 10}, Case{true, 0.5f, 5}}) {
    view->SetPlotPlayStatus(true, c.quick, false);
    Engine::Time::SetTimeScale(c.scale);
    const auto lines = LinesOver(5.6f);
    EXPECT_GE(lines, c.lines - 1);
    EXPECT_LE(lines, c.lines + 1);  // the count goes on across the modes
  }
  Engine::Time::SetTimeScale(1.0f);
  // An alert on top stops the count; it goes on once the alert closes.
  view->OnRestartButtonClick();
  Frames(10);
  EXPECT_EQ(LinesOver(3.0f), 0u);
  ASSERT_TRUE(PressAlert(false));
  EXPECT_TRUE(view->IsFocus());
  EXPECT_GT(LinesOver(2.0f), 0u);
}

TEST_F(AutoPlayTest, ItTapsNothingForADeadHero) {
  OpenScreen();
  view->SetPlotPlayStatus(true, true, false);
  Life().IsDead = true;
  EXPECT_EQ(LinesOver(3.0f), 0u);
}

TEST_F(AutoPlayTest, TheIdleHandShowsAfterFiveSecondsAtMostThreeTimes) {
  OpenScreen();
  auto& hand = *Elements().GuideObj;
  Turn();      // the tap and about 0.4 s for the line
  Frames(80);  // 4 s more
  EXPECT_FALSE(hand.activeSelf());
  std::vector<bool> shown;
  for (int i = 0; i < 4; ++i) {
    Frames(104);  // 5.2 s without a tap
    shown.push_back(hand.activeSelf());
    Turn();
    EXPECT_FALSE(hand.activeSelf());
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(view->GuideNum(), 3);
}

class GuideOn : public App::Runtime::Seams::ITutorial {
 public:
  bool IsGuideShowing() const override { return shown; }
  bool shown = true;
};

// A tutorial step on screen has its own pointer: the idle hand waits until
// the step is gone, and then counts its 5 s afresh.
TEST_F(AutoPlayTest, TheIdleHandStaysHiddenWhileATutorialStepShows) {
  OpenScreen();
  auto guide = std::make_shared<GuideOn>();
  App::Runtime::Seams::Tutorial::Set(guide);
  auto& hand = *Elements().GuideObj;
  Frames(140);  // 7 s idle on the step
  EXPECT_FALSE(hand.activeSelf());
  EXPECT_EQ(view->GuideNum(), 0);
  guide->shown = false;
  Frames(80);  // 4 s after the step
  EXPECT_FALSE(hand.activeSelf());
  Frames(30);
  EXPECT_TRUE(hand.activeSelf());
  App::Runtime::Seams::Tutorial::Set(nullptr);
}

TEST_F(AutoPlayTest, TheIdleHandNeverShowsInAnotherChapterOrWhileAutoPlayRuns) {
  for (int chapter : {1, 2}) {
    SCOPED_TRACE(chapter);
    if (chapter != 1) {
      // A life of the second chapter, set up as the set-up screens do.
      CloseScreen();
      ASSERT_TRUE(App::Runtime::LifeRules::SetUpNewLife(chapter, std::nullopt));
    }
    OpenScreen();
    ASSERT_EQ(Life().ChapterId, chapter);
    view->SetPlotPlayStatus(chapter == 1, false, false);
    Frames(140);
    EXPECT_FALSE(Elements().GuideObj->activeSelf());
    view->SetPlotPlayStatus(false, false, false);
  }
}

class SelectEventTest : public PlayScreenFixture {
 protected:
  // Plays up to the choice plot and taps it: the popup opens.
  std::shared_ptr<SelectEventView> OpenChoice() {
    OpenScreen();
    while (Plots().CurPlotDefine()->ID() != kChoicePlot) Turn();
    Tap();
    Frames(10);
    return Ui().GetSingletonView<SelectEventView>();
  }
  static SelectEventViewController& Popup(const SelectEventView& v) { return *v.ControllerAs<SelectEventViewController>(); }
};

TEST_F(SelectEventTest, TwoOptionsInFourWidgetsShortenTheFrameAndFillTheText) {
  auto popup = OpenChoice();
  ASSERT_NE(popup, nullptr);
  auto& c = Popup(*popup);
  EXPECT_EQ(c.textContent->text(), "岔路");
  std::vector<bool> active;
  for (const auto& item : c.listItemSelectEvent) active.push_back(item->sceneObject()->activeSelf());
  EXPECT_EQ(active, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(c.listItemSelectEvent[1]->textSelect->text(), "走右边");
  const float option = 100.0f, spacing = c.OptionsParent->spacing();
  const float origin = 920.0f;
  EXPECT_FLOAT_EQ(c.FrameTransform->sizeDelta().y,
                  origin - 2 * (option + spacing) + c.textContent->preferredHeight());
}

TEST_F(SelectEventTest, ALockedOptionToastsItsLockAndTheOpenOneAnswersBeforeClosing) {
  auto popup = OpenChoice();
  ASSERT_NE(popup, nullptr);
  auto& c = Popup(*popup);
  ItemSelectEvent& locked = *c.listItemSelectEvent[0];
  ItemSelectEvent& open = *c.listItemSelectEvent[1];
  EXPECT_FALSE(locked.IsUnLock());
  EXPECT_TRUE(locked.Mask->activeSelf());
  EXPECT_FALSE(open.Mask->activeSelf());
  locked.button->Press();
  Frames(2);
  ASSERT_FALSE(toasts->toasts.empty());
  EXPECT_EQ(toasts->toasts.back(), "需要青铜古镜");
  EXPECT_EQ(Ui().GetSingletonView<SelectEventView>(), popup);
  // The answer makes the plot current while the popup is still open.
  bool openDuringAnswer = false;
  auto answer = Plots().CallBackSelectEvent;
  Plots().CallBackSelectEvent = [&, answer](std::int32_t id) {
    openDuringAnswer = Ui().GetSingletonView<SelectEventView>() != nullptr;
    answer(id);
  };
  open.button->Press();
  Frames(2);
  EXPECT_TRUE(openDuringAnswer);
  EXPECT_EQ(Plots().CurPlotDefine()->ID(), kOpenOption);
  EXPECT_EQ(Ui().GetSingletonView<SelectEventView>(), nullptr);
  Frames(10);
  EXPECT_EQ(Lines().front(), "选了102");
}

}  // namespace
