// The live tutorial over the real hub: what a step shows, what a forced
// click lets through, when groups start and when their completion is saved
// (across a restart too), the step actions, and a broken table.
#include <gtest/gtest.h>

#include <algorithm>

#include "App/Config/ConfigJson.h"
#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Json.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/dialogs/ServiceViews.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/ScreenSeams.h"
#include "game/guide/GuideHooks.h"
#include "game/views/chapter/ChapterSelectView.h"
#include "game/views/hub/MainCityView.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransformUtility.h"
#include "tests/game/guide/GuideFixture.h"

namespace GuideTest {
namespace {

using App::Runtime::GuideTempSystem;
using App::Runtime::View::GuideTempViewController;
namespace View = App::Runtime::View;

// Ends in a slash so that a button's name can be appended; TapElement takes these paths.
const std::string kHub = "MainCityView/ScrollView/Viewport/MapContent/";
const std::string kStart = kHub + "Btn8";
const std::string kSetting = "MainCityView/TopBar/SettingBtn";
const std::string kNotice = "MainCityView/TopBar/NoticeBtn";

bool Has(const std::vector<std::int32_t>& ids, std::int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

GuideTempViewController* Controls() {
  auto overlay = GuideTempSystem::Instance()->Overlay();
  // Null until the overlay exists, so callers check it before use.
  return overlay != nullptr ? overlay->ControllerAs<GuideTempViewController>() : nullptr;
}

bool Active(const Engine::Ref<Engine::RectTransform>& rt) { return rt && rt->sceneObject()->activeInHierarchy(); }

// The rectangle of an element in screen points.
Engine::Rect ScreenRect(Engine::RectTransform* rt) {
  const auto corners = rt->GetWorldCorners();
  auto* ui = ZEL::Core::UI::UIManager::Instance();
  // The limits start far outside any screen, so the first corner replaces all four; the result is
  // the upright box around the corners.
  float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
  for (const auto& c : corners) {
    const auto p = Engine::RectTransformUtility::WorldToScreenPoint(ui->UICamera(), c);
    xMin = std::min(xMin, p.x), yMin = std::min(yMin, p.y), xMax = std::max(xMax, p.x), yMax = std::max(yMax, p.y);
  }
  return Engine::Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

// Keeps the text of each log entry so that a test can search it afterwards.
class Recorder : public Engine::ILogSink {
 public:
  void Write(const Engine::LogEntry& entry) override { lines.push_back(entry.message); }
  std::vector<std::string> lines;
};

class GuideTempSystemTest : public GuideFixture {};

TEST_F(GuideTempSystemTest, DialogForcedClickAndHighlightShowTogetherAndOnlyTheTargetTakesInput) {
  // Types 0, 1 and 3 in one step ask for the dialog, the forced click and the highlights together.
  // The flag is still unset at Start(), so the group becomes due only when the test raises it.
  UseGroups("[" + Group(1, "T1", 1, "[]", Step("[0, 1, 3]", "MainCityView",
                                                 "[\"" + kStart + "\", \"" + kSetting + "\", \"" + kNotice + "\"]")) +
            "]");
  AddCondition("T1");
  Start();
  flags["T1"] = true;
  ASSERT_TRUE(PumpUntil(StepShown));
  // Two frames let the typing begin without reaching the end of the text, which the next checks
  // rely on.
  Pump(2);
  auto* c = Controls();
  ASSERT_NE(c, nullptr);
  auto overlay = Overlay();
  // The dialog types its text; the hand and the hole sit on the first path;
  // the other two are framed.
  EXPECT_TRUE(Active(c->Dialog));
  EXPECT_TRUE(overlay->IsTyping());
  EXPECT_NE(c->DialogText->text(), "测试对话");
  EXPECT_TRUE(Active(c->Hand));
  ASSERT_TRUE(Active(c->Hole));
  ASSERT_NE(overlay->ClickTarget(), nullptr);
  const auto hole = ScreenRect(c->Hole.Get()), target = ScreenRect(overlay->ClickTarget());
  EXPECT_NEAR(hole.x, target.x, 0.5f);
  EXPECT_NEAR(hole.y, target.y, 0.5f);
  EXPECT_NEAR(hole.width, target.width, 0.5f);
  EXPECT_NEAR(hole.height, target.height, 0.5f);
  // Only active children count, so a hidden frame would not. Three paths less the first, which has
  // the hole, leave two.
  int frames = 0;
  for (int i = 0; i < c->Highlights->childCount(); ++i)
    if (c->Highlights->GetChild(i)->sceneObject()->activeInHierarchy()) ++frames;
  EXPECT_EQ(frames, 2);
  EXPECT_TRUE(overlay->MissingPaths().empty());
  EXPECT_TRUE(App::Runtime::Seams::IsGuideShowing());

  // A tap finishes the typing; taps anywhere but the target change nothing.
  EXPECT_EQ(TapElement(kSetting).find("SettingBtn"), std::string::npos);
  // That tap was used up by the typing: the text is now whole, and the step is still open.
  EXPECT_FALSE(overlay->IsTyping());
  EXPECT_EQ(c->DialogText->text(), "测试对话");
  // The framed buttons are as blocked as the plain ones. Each clicked path is searched for the
  // last part of the tapped one, such as "Btn7".
  for (const std::string& other : {kSetting, kNotice, kHub + "Btn7", kHub + "Btn1"})
    EXPECT_EQ(TapElement(other).find(other.substr(other.rfind('/') + 1)), std::string::npos) << other;
  // Gives a screen opened by mistake time to appear before the checks below.
  Pump(10);
  EXPECT_FALSE(overlay->StepDone());
  EXPECT_FALSE(IsOpen<ZEL::App::Views::SettingView>());
  EXPECT_FALSE(IsOpen<View::ChapterSelectView>());

  // A tap on the target goes through the hole to it: its own action runs
  // and the group ends.
  EXPECT_NE(TapElement(kStart).find("GuideTempView/Hole"), std::string::npos);
  ASSERT_NE(WaitFor<View::ChapterSelectView>(), nullptr);
  // The record is read only after the group has ended, since with EndType 1 the completion is not
  // expected earlier.
  ASSERT_TRUE(PumpUntil([] { return !GuideTempSystem::Instance()->IsGuideShowing(); }));
  EXPECT_FALSE(App::Runtime::Seams::IsGuideShowing());
  EXPECT_TRUE(Has(SavedGroups(), 1));
}

TEST_F(GuideTempSystemTest, AStepWithoutFocusViewShowsAtOnceAndANamedOneWaitsForItsScreen) {
  UseGroups("[" + Group(1, "T1", 1, "[]", Step("[0]", "") + "," + Step("[0]", "ChapterSelectView")) + "]");
  AddCondition("T1");
  Start();
  flags["T1"] = true;
  // No wait: shown within the frames the overlay takes to open.
  ASSERT_TRUE(PumpUntil(StepShown, 10));
  // Steps count from 0, so the second step is 1 below.
  EXPECT_EQ(Guide()->CurrentStep(), 0);
  Overlay()->OnTapOverlay();  // the rest of the text
  Overlay()->OnTapOverlay();  // the end of the step
  // The second step waits, hidden, while the hub is on top.
  Pump(120);
  // IsGuideShowing speaks of the running group and stays true while a step waits; StepShown speaks
  // of what is drawn.
  EXPECT_TRUE(Guide()->IsGuideShowing());
  EXPECT_EQ(Guide()->CurrentStep(), 1);
  EXPECT_FALSE(StepShown());
  // Btn[7] counts from 0 and opens the chapter screen, as Btn8 does in the first test.
  Tap(UI()->GetSingletonView<View::MainCityView>()->ControllerAs<View::MainCityViewController>()->Btn[7]);
  ASSERT_NE(WaitFor<View::ChapterSelectView>(), nullptr);
  ASSERT_TRUE(PumpUntil(StepShown));
  EXPECT_EQ(Overlay()->ShownText(), "测试对话");
}

TEST_F(GuideTempSystemTest, EndTypeZeroCountsAsCompletedOnceItsOverlayOpens) {
  UseGroups("[" + Group(5, "T1", 0, "[]", Step("[0]", "") + "," + Step("[0]", "")) + "]");
  AddCondition("T1");
  Start();
  flags["T1"] = true;
  ASSERT_TRUE(PumpUntil(StepShown));
  EXPECT_TRUE(Guide()->IsGuideShowing());
  EXPECT_EQ(Guide()->CurrentStep(), 0);
  // No tap has been made and step 0 of two is still on the screen, yet group 5 is already in the
  // record.
  EXPECT_TRUE(Has(SavedGroups(), 5));
  // The player leaves with the steps unfinished: the next game does not
  // show the group again.
  Restart();
  // The rows are given again after Restart, but T1 and its raised flag were carried over. Group 5
  // would therefore be due at once if its completion had been lost.
  UseGroups("[" + Group(5, "T1", 0, "[]", Step("[0]", "") + "," + Step("[0]", "")) + "]");
  Start();
  Pump(60);
  EXPECT_TRUE(Has(SavedGroups(), 5));
  EXPECT_FALSE(Guide()->IsGuideShowing());
}

TEST_F(GuideTempSystemTest, PrebigstepDecidesWhenACompletionIsSaved) {
  // 1 never saves; 2 saves at once; 3 waits for 4, which finishes later.
  UseGroups("[" + Group(1, "T1", 1, "[-1]", Step("[0]", "")) + "," + Group(2, "T2", 1, "[]", Step("[0]", "")) + "," +
            Group(3, "T3", 1, "[4]", Step("[0]", "")) + "," + Group(4, "T4", 1, "[]", Step("[0]", "")) + "]");
  // One flag for each group lets the test run them singly and in its own order.
  for (const char* name : {"T1", "T2", "T3", "T4"}) AddCondition(name);
  Start();
  // Plays a group of one step: the first tap completes the text, the second ends the step. The
  // flag is lowered afterwards so that only the next named group is due. A failed ASSERT leaves
  // just this lambda, not the test.
  auto finish = [this](const char* name) {
    flags[name] = true;
    ASSERT_TRUE(PumpUntil(StepShown));
    Overlay()->OnTapOverlay();
    Overlay()->OnTapOverlay();
    ASSERT_TRUE(PumpUntil([] { return !GuideTempSystem::Instance()->IsGuideShowing(); }));
    flags[name] = false;
  };
  struct Case {
    const char* run;
    std::vector<std::int32_t> saved;
  };
  // After T3 the record is still {2}, because group 3 waits for 4. Finishing 4 saves it and
  // releases 3, which gives {2, 3, 4}.
  const Case cases[] = {{"T1", {}}, {"T2", {2}}, {"T3", {2}}, {"T4", {2, 3, 4}}};
  for (const auto& c : cases) {
    finish(c.run);
    auto saved = SavedGroups();
    // Sorted because the order in which 3 and 4 enter the record does not matter here.
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, c.saved) << "after " << c.run;
  }
  // Group 1 is finished for this game (not shown again) but not saved.
  flags["T1"] = true;
  Pump(30);
  EXPECT_FALSE(Guide()->IsGuideShowing());
  // IsCompleted covers this game, IsSaved only what reached the record; Prebigstep [-1] keeps the
  // two apart.
  EXPECT_TRUE(Guide()->IsCompleted(1));
  EXPECT_FALSE(Guide()->IsSaved(1));
  // A group whose Prebigstep was saved in an earlier game is saved at once.
  Restart();
  UseGroups("[" + Group(3, "T3", 1, "[4]", Step("[0]", "")) + "," + Group(4, "T4", 1, "[]", Step("[0]", "")) + "," +
            Group(6, "T6", 1, "[4]", Step("[0]", "")) + "]");
  // Only T6 is new, as Restart kept T1 to T4. T1's flag is still up, but the new table has no
  // group 1 to start.
  AddCondition("T6");
  Start();
  finish("T6");
  EXPECT_TRUE(Has(SavedGroups(), 6));
}

TEST_F(GuideTempSystemTest, CompletedGroupsStayCompletedAcrossARestart) {
  UseGroups("[" + Group(7, "T1", 1, "[]", Step("[0]", "")) + "]");
  AddCondition("T1");
  Start();
  flags["T1"] = true;
  ASSERT_TRUE(PumpUntil(StepShown));
  Overlay()->OnTapOverlay();
  Overlay()->OnTapOverlay();
  ASSERT_TRUE(PumpUntil([] { return !GuideTempSystem::Instance()->IsGuideShowing(); }));
  Restart();
  // T1 is still true after the restart, so only the saved record keeps group 7 from showing again.
  UseGroups("[" + Group(7, "T1", 1, "[]", Step("[0]", "")) + "]");
  Start();
  EXPECT_TRUE(Guide()->IsSaved(7));
  Pump(60);
  EXPECT_FALSE(Guide()->IsGuideShowing());
  // Group 7 is the whole table, so its completion alone is enough.
  EXPECT_TRUE(Guide()->AllCompleted());
}

TEST_F(GuideTempSystemTest, ARepeatedConditionStopsTheTutorialAndTheGameGoesOn) {
  UseGroups("[" + Group(1, "T1", 1, "[]", Step("[0]", "")) + "," + Group(2, "T1", 1, "[]", Step("[0]", "")) + "]");
  AddCondition("T1");
  auto recorder = std::make_shared<Recorder>();
  // The recorder is in place only while Start() runs, which is when the setup fails and logs its
  // message.
  auto previous = Engine::Debug::SetSink(recorder);
  Start();
  Engine::Debug::SetSink(previous);
  EXPECT_FALSE(Guide()->IsRunning());
  EXPECT_NE(Guide()->SetupFailure().find("groups 1 and 2"), std::string::npos) << Guide()->SetupFailure();
  EXPECT_TRUE(std::any_of(recorder->lines.begin(), recorder->lines.end(), [](const std::string& l) {
    return l.find("guide: the tutorial does not start") != std::string::npos;
  }));
  // The shared condition now holds, and still neither group may start.
  flags["T1"] = true;
  Pump(30);
  EXPECT_FALSE(Guide()->IsGuideShowing());
  EXPECT_FALSE(App::Runtime::Seams::IsGuideShowing());
  // The hub works as without a tutorial.
  Tap(UI()->GetSingletonView<View::MainCityView>()->ControllerAs<View::MainCityViewController>()->Btn[7]);
  EXPECT_NE(WaitFor<View::ChapterSelectView>(), nullptr);
}

TEST(GuideGrant, TheCountIsTheLow32BitsAndNothingAtOrBelowZero) {
  // 4294967297 is 2^32 + 1 and leaves 1; 8589934594 is 2 * 2^32 + 2 and leaves 2. The low bits are
  // read as signed, so 2^32 - 1 gives -1 and 2^31 gives INT32_MIN. Negative counts come back as
  // they are, not as 0.
  const std::pair<std::int64_t, std::int32_t> cases[] = {
      {4294967297LL, 1}, {200, 200}, {0, 0}, {-5, -5}, {4294967295LL, -1}, {2147483648LL, INT32_MIN}, {8589934594LL, 2}};
  for (const auto& [coppers, count] : cases) EXPECT_EQ(App::Runtime::GuideGrantCount(coppers), count) << coppers;
}

TEST_F(GuideTempSystemTest, TheGrantActionGivesTheLow32BitsAndActionsWithoutARowDoNothing) {
  const cfg::EntryCodec* codec = cfg::FindCodec(cfg::EntryCodecs(), "guidestepaction");
  cfg::JsonContext ctx("guidestepaction.json");
  auto bytes = std::make_shared<const cfg::ByteBuffer>(codec->encode(cfg::Json::parse(R"([
    {"Id": "Action_13001_Enter", "CoppersNum": 4294967297, "Params": [4005001]}])"), ctx));
  cfg::ConfigReader reader(bytes, 0, bytes->size());
  // The table now holds a single row, so any other registered action finds none.
  ZEL::App::Config::ConfigManager::Tables().SetGuideStepAction(std::make_unique<cfg::GuideStepAction>(reader));
  Start();
  auto run = [this](const std::string& name) {
    // The action is looked up by name and is passed the same name. at() throws when no such action
    // is registered, so a missing hook is not mistaken for one that does nothing.
    auto task = GuideTempSystem::StepActions().at(name)(name);
    for (int i = 0; i < 60 && !task.IsCompleted(); ++i) Pump();
    ASSERT_TRUE(task.IsCompleted());
    task.Result();
  };
  // An item the player does not have counts as 0, and it is looked up anew on each call because
  // the grant may be what creates it.
  const auto count = [] {
    auto* item = App::Runtime::ItemHelper::GetItem(4005001);
    return item != nullptr ? item->LeftNum() : 0;
  };
  const auto before = count();
  run("Action_13001_Enter");
  // CoppersNum is 2^32 + 1, so its low 32 bits add exactly one.
  EXPECT_EQ(count(), before + 1);
  run("Action_14001_Enter");  // no row: nothing, logged
  EXPECT_EQ(count(), before + 1);
}

}  // namespace
}  // namespace GuideTest
