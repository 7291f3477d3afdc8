// The debug panel over the started game: each operation changes what it
// should, through its buttons where it has them.
#include <gtest/gtest.h>

#include <algorithm>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/chapter/ChapterManagerModel.h"
#include "game/core/common/GameKeys.h"
#include "game/core/plot/PlotManager.h"
#include "game/guide/GMView.h"
#include "game/systems/mystery/MysteryModel.h"
#include "tests/game/guide/GuideFixture.h"

namespace GuideTest {
namespace {

using namespace App::Runtime;
using ZEL::App::Config::ConfigManager;

// Each test opens the panel with OpenPanel and then works it by typing into its fields and tapping
// its buttons. What happened is checked in the game's models and in the panel's report, not just
// on the screen.
class GMViewTest : public GuideFixture {
 protected:
  // Starts the game as well, so tables and conditions a test needs have to be set up before this
  // call. It also fills in controls, which is null until then.
  std::shared_ptr<View::GMView> OpenPanel() {
    Start();
    auto panel = OpenAndWait<View::GMView>();
    controls = panel->ControllerAs<View::GMViewController>();
    return panel;
  }
  // Borrowed from the panel's controller, so use it while the panel is open.
  View::GMViewController* controls = nullptr;
};

TEST_F(GMViewTest, AddAndReduceChangeTheHerosOriginContribution) {
  auto panel = OpenPanel();
  ASSERT_NE(controls, nullptr);
  auto& attrs = RunState().AllAttrsCtrl;
  const auto& rows = ConfigManager::Tables().Attr().DataList();
  // The arrow moves on to the second row, so there have to be at least two.
  ASSERT_GT(rows.size(), 1u);
  // The second row by the arrow, 7 typed, then added; 3 taken.
  Tap(controls->NextAttrBtn);
  ASSERT_EQ(panel->SelectedAttr(), 1u);
  const auto type = rows[1]->Key();
  EXPECT_NE(controls->AttrName->text().find(rows[1]->Name()), std::string::npos);
  // The value may start above zero, so the checks below are relative to it.
  const int before = attrs.GetAttrValue(type);
  controls->AttrInput->SetText("7");
  Tap(controls->AddBtn);
  EXPECT_EQ(attrs.GetAttrValue(type), before + 7);
  controls->AttrInput->SetText("3");
  Tap(controls->ReduceBtn);
  EXPECT_EQ(attrs.GetAttrValue(type), before + 4);
  const auto* ctrl = attrs.GetAttrCtrl(type);
  ASSERT_NE(ctrl, nullptr);
  // The attribute's own breakdown must show 7 - 3 = 4 under the origin source, whatever the total
  // is.
  EXPECT_NE(ctrl->Info().find(std::string(AttrSourceKey::Origin) + ": 4"), std::string::npos) << ctrl->Info();
  // What is no whole number changes nothing and says so.
  for (const char* bad : {"", "abc", "-2", "12x", "99999999999"}) {
    controls->AttrInput->SetText(bad);
    Tap(controls->AddBtn);
    EXPECT_EQ(attrs.GetAttrValue(type), before + 4) << bad;
    EXPECT_FALSE(panel->ReportText().empty()) << bad;
  }
}

TEST_F(GMViewTest, CheckPlotChecksTheTableTypedOfTheKindChosenAndUnlockOpensEveryChapter) {
  auto panel = OpenPanel();
  PlotManager* plots = PlotManager::Instance();
  const std::string none = "没有找到对应的剧情表";
  // Table 1 has to exist in both kinds. Otherwise the answer for 99 could not be told apart from
  // that for table 1.
  ASSERT_NE(plots->CheckPlot(1, PLOTTYPE::PlotType1), none);
  ASSERT_NE(plots->CheckPlot(1, PLOTTYPE::PlotType2), none);
  struct Case {
    bool lab;  // the kind button pressed to the lab's tables
    const char* typed;
    std::int32_t table;  // 0: the text is refused
  };
  // Spaces around a number are accepted, but letters after it are not. 99 is a valid number
  // without a table, so it gets the plot manager's own answer and not the refusal of the input.
  const Case cases[] = {
      {false, "1", 1}, {false, " 2 ", 2}, {false, "99", 99}, {true, "1", 1}, {true, "99", 99},
      {false, "", 0},  {false, "abc", 0}, {false, "0", 0},   {false, "-1", 0}, {false, "3x", 0},
      {false, "99999999999", 0},
  };
  for (const Case& c : cases) {
    // The button switches between the two kinds, so it is tapped just when the kind shown is not
    // the one the case needs.
    if ((panel->SelectedPlotType() == PLOTTYPE::PlotType2) != c.lab) Tap(controls->PlotTypeBtn);
    const PLOTTYPE type = c.lab ? PLOTTYPE::PlotType2 : PLOTTYPE::PlotType1;
    ASSERT_EQ(panel->SelectedPlotType(), type);
    EXPECT_EQ(controls->PlotTypeName->text(), c.lab ? "秘境剧情" : "章节剧情");
    controls->PlotInput->SetText(c.typed);
    Tap(controls->CheckPlotBtn);
    if (c.table > 0) {
      EXPECT_EQ(panel->ReportText(), plots->CheckPlot(c.table, type)) << c.typed;
      if (c.table == 99) {
        EXPECT_EQ(panel->ReportText(), none) << "not table 1";
      }
    } else {
      EXPECT_EQ(panel->ReportText(), "请输入剧情表序号（从 1 起的整数）") << c.typed;
    }
    EXPECT_EQ(controls->Report->text(), panel->ReportText());
  }
  auto* chapters = QXArchitecture::Interface().GetModel<ChapterManagerModel>();
  auto& unlocked = chapters->GetChapterUnlockDict();
  // At least one chapter must still be locked, or the check after the tap would prove nothing. The
  // dictionary is held by reference, so it shows the change.
  ASSERT_TRUE(std::any_of(unlocked.begin(), unlocked.end(), [](const auto& e) { return !e.second; }));
  Tap(controls->UnlockBtn);
  for (const auto& [chapter, open] : unlocked) EXPECT_TRUE(open) << chapter;
}

TEST_F(GMViewTest, SetMysteryDiffToastsRecordsAndRaisesTheDifficulty) {
  auto panel = OpenPanel();
  auto* mystery = QXArchitecture::Interface().GetModel<MysteryModel>();
  ASSERT_LT(mystery->CurDifficult, ConfigManager::Tables().Vertical().MysteryDiffcultMax());
  struct Case {
    const char* input;
    bool noInputToast;
  };
  const int max = ConfigManager::Tables().Vertical().MysteryDiffcultMax();
  // Blank input, text, and once more at the top difficulty (which stays).
  for (const Case c : {Case{"  ", false}, Case{"3", true}, Case{"", false}, Case{"", false}}) {
    const int difficulty = mystery->CurDifficult;
    const auto passed = mystery->PassDifficultList.size();
    const auto toasts = Toasts().size();
    controls->MysteryInput->SetText(c.input);
    Tap(controls->MysteryBtn);
    auto shown = Toasts();
    // Drops the toasts that were there before the tap. The smaller of the two counts is used so
    // that the erase stays in range if the list has become shorter.
    shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(std::min(toasts, shown.size())));
    std::vector<std::string> expected;
    // Typed text is not used as a difficulty: it just adds this toast ahead of the usual one.
    // Blanks count as no input.
    if (c.noInputToast) expected.push_back("无需输入");
    expected.push_back("通关秘境难度" + std::to_string(difficulty));
    EXPECT_EQ(shown, expected) << "input \"" << c.input << "\"";
    // The pass is recorded at the maximum as well, where the difficulty no longer rises, so the
    // same number can be in the list twice.
    ASSERT_EQ(mystery->PassDifficultList.size(), passed + 1);
    EXPECT_EQ(mystery->PassDifficultList.back(), difficulty);
    EXPECT_EQ(mystery->CurDifficult, std::min(difficulty + 1, max));
  }
  EXPECT_EQ(mystery->CurDifficult, max);
}

TEST_F(GMViewTest, CompleteAllGuidesSavesEveryGroupSoNoneStarts) {
  // Each group waits for its own condition, and neither condition is set yet, so no guide has
  // begun when the panel opens.
  UseGroups("[" + Group(1, "T1", 1, "[]", Step("[0]", "")) + "," + Group(2, "T2", 1, "[-1]", Step("[0]", "")) + "]");
  AddCondition("T1");
  AddCondition("T2");
  auto panel = OpenPanel();
  ASSERT_FALSE(Guide()->AllCompleted());
  Tap(controls->GuideBtn);
  EXPECT_TRUE(Guide()->AllCompleted());
  EXPECT_EQ(SavedGroups(), (std::vector<std::int32_t>{1, 2}));
  panel->Close();
  // Both conditions come true after the groups were saved as completed. Sixty frames give a group
  // that was missed the time to start.
  flags["T1"] = flags["T2"] = true;
  Pump(60);
  EXPECT_FALSE(Guide()->IsGuideShowing());
}

}  // namespace
}  // namespace GuideTest
