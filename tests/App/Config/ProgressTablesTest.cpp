// The run-end reward and rating tables, the lab's difficulties, the
// achievements and the tutorial and auto-play tables: the one long field, and
// the rules the end screens, the lab, the achievements and the tutorial rely
// on in the sample pack's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "App/Config/ConfigJson.h"
#include "App/Config/Gen/Json.h"
#include "SamplePackTables.h"

using cfg::Role::AttrType;

namespace {

// The build's sample pack, loaded once for the read-only checks below.
const cfg::Tables& SampleTables() {
  // Loaded at the first call and then kept until the program ends. The rows are shared by the
  // tests of this file, so they are handed out as const; a test that edits rows should call
  // LoadSampleTables for a registry of its own.
  static const std::unique_ptr<cfg::Tables> tables = cfgtest_support::LoadSampleTables();
  return *tables;
}

// Takes JSON text the whole way the data goes: parsed, encoded to pack bytes by the table's codec,
// then read back as a table. A test can so compare both the values that come out and, through
// bytesOut, the bytes in between.
cfg::GuideStepAction StepActions(const std::string& json, cfg::ByteBuffer* bytesOut = nullptr) {
  const cfg::EntryCodec* codec = cfg::FindCodec(cfg::EntryCodecs(), "guidestepaction");
  cfg::JsonContext ctx("guidestepaction.json");
  auto bytes = std::make_shared<const cfg::ByteBuffer>(codec->encode(cfg::Json::parse(json), ctx));
  // Copies the bytes for the caller, since the shared buffer itself is const and goes on to the
  // reader.
  if (bytesOut) *bytesOut = *bytes;
  cfg::ConfigReader reader(bytes, 0, bytes->size());
  return cfg::GuideStepAction(reader);
}

}  // namespace

// The length of the encoding depends on the value: 7 takes one byte, 200 takes two, 4294967297
// takes five and -1 takes nine. In the five-byte form the low bits of the first byte hold the bits
// above 32, so 2^32 + 1 becomes F1 followed by 00 00 00 01.
TEST(ProgressTables, CoppersNumIsACompact64BitInteger) {
  struct Case {
    std::int64_t value;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {200, {0x80, 0xC8}},
      {4294967297, {0xF1, 0x00, 0x00, 0x00, 0x01}},  // beyond 32 bits
      {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    cfg::ByteBuffer bytes;
    // The value goes into the JSON as a bare number. If parsing or encoding passed it through a
    // 32-bit integer, 4294967297 would come back as 1.
    const auto table = StepActions(R"([{"Id": "A", "CoppersNum": )" + std::to_string(c.value) + R"(, "Params": [7]}])",
                                   &bytes);
    EXPECT_EQ(table.Get("A").CoppersNum(), c.value);
    // count 1, "A", the long, then the list [7]
    cfg::ByteBuffer expected = {0x01, 0x01, 'A'};
    // The list after the long is part of the comparison on purpose: an encoding of the wrong
    // length would push it out of place.
    for (std::uint8_t b : c.bytes) expected.push_back(b);
    expected.push_back(0x01);
    expected.push_back(0x07);
    // Reading the value back is not enough, as an encoder and a reader with the same mistake would
    // still agree. Fixed bytes settle the format.
    EXPECT_EQ(bytes, expected) << c.value;
  }
}

// Groups the reward rows into one ladder per difficulty and checks that each starts at year 0 and
// climbs, so that any length of life has a rung.
TEST(ProgressTables, FinishRewardLaddersAscendPerDifficulty) {
  std::map<int, std::vector<const cfg::FinishRewardDefine*>> ladders;
  // Rows are appended in pack order and not sorted, so the checks below test the order in the data
  // itself. The raw pointers stay valid because the registry is static.
  for (const auto& row : SampleTables().FinishReward().DataList()) ladders[row->Diffculty()].push_back(row.get());
  for (int difficulty : {0, 1, 2}) {
    // Indexing the map creates an empty ladder for a difficulty without rows, which the next line
    // then reports.
    const auto& ladder = ladders[difficulty];
    ASSERT_FALSE(ladder.empty()) << "difficulty " << difficulty;
    EXPECT_EQ(ladder.front()->MinYear(), 0) << "a short life of difficulty " << difficulty << " earns nothing";
    for (std::size_t i = 0; i < ladder.size(); ++i) {
      // The first rung has none before it, and i - 1 would wrap around for an unsigned zero.
      if (i > 0) {
        // Strictly greater: with steps 0, 10, 10 the third rung fails, since two rungs would claim
        // the same year.
        EXPECT_GT(ladder[i]->MinYear(), ladder[i - 1]->MinYear()) << ladder[i]->ID();
      }
      EXPECT_FALSE(ladder[i]->RewardWeights().empty()) << ladder[i]->ID();
      for (const auto& r : ladder[i]->NumRange()) EXPECT_LE(r.Min(), r.Max()) << ladder[i]->ID();
    }
  }
  // The loop has made sure that 0, 1 and 2 are keys, so a size of 3 means no row has another
  // difficulty. A row with difficulty 3 would make it 4.
  EXPECT_EQ(ladders.size(), 3u);
}

// Checks three separate tables: the limits of the attribute ratings, the age ranges of the titles
// and the names of the hit effects.
TEST(ProgressTables, RatingsTitlesAndHits) {
  const cfg::Tables& t = SampleTables();
  std::set<AttrType> rated;
  for (const auto& row : t.JudeAttr().DataList()) {
    rated.insert(row->AttrType());
    // The limits may be equal but must not fall. A row with 10, 20, 20 passes, one with 10, 30, 20
    // fails at the next line.
    EXPECT_LE(row->TypeA(), row->TypeS()) << row->ID();
    EXPECT_LE(row->TypeS(), row->TypeSS()) << row->ID();
    EXPECT_GT(row->Max(), 0) << row->ID();
  }
  // Each of these eight attributes needs a rating row. Rows for further attributes are allowed.
  for (AttrType a : {AttrType::ZL, AttrType::XY, AttrType::JJ, AttrType::ML, AttrType::LL, AttrType::WL, AttrType::LY,
                     AttrType::ZS}) {
    EXPECT_TRUE(rated.count(a)) << cfg::Role::EnumName(a);
  }
  for (const auto& row : t.JudeTitle().DataList()) EXPECT_LE(row->ReqAge().x, row->ReqAge().y) << row->ID();

  std::set<std::string> effects;
  for (const auto& row : t.HurtInfo().DataList()) effects.insert(row->EffName());
  // Effects are found by a name built from a number, so the names must run from attack_1 to
  // attack_9 without a gap.
  for (int n = 1; n <= 9; ++n) EXPECT_TRUE(effects.count("attack_" + std::to_string(n))) << n;
}

TEST(ProgressTables, LabDifficultiesRunFromOneWithoutGaps) {
  const auto& rows = SampleTables().MysteryDifficulty().DataList();
  ASSERT_GE(rows.size(), 3u);  // the lab's plot tables serve difficulties 1 to 3
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = *rows[i];
    // The id must be the row's place plus one: ids 1, 2, 4 fail at the third row. This fixes the
    // order as well as the set of ids.
    EXPECT_EQ(row.DifficultyId(), static_cast<int>(i) + 1);
    // Spare drop numbers are allowed, but there must not be more props than numbers.
    EXPECT_GE(row.DropNumList().size(), row.PropList().size()) << row.DifficultyId();
    // Both chances are percentages, with 0 and 100 included.
    for (int chance : {row.LinYuProbability(), row.RewardProbability()}) {
      EXPECT_TRUE(chance >= 0 && chance <= 100) << row.DifficultyId();
    }
    EXPECT_GT(row.LimitTime(), 0) << row.DifficultyId();
  }
}

// Checks that the run-time fields of an achievement start out unset in the data, and that each
// clue row belongs to an achievement.
TEST(ProgressTables, AchievementsStartUnlockedByNothing) {
  const cfg::Tables& t = SampleTables();
  bool init = false;
  for (const auto& row : t.Achievement().DataList()) {
    // Gathered over the whole table, because a single Init row is enough.
    init |= row->AchieveConType() == cfg::achievement::AchieveConType::Init;
    // Counted and set at run time from these values.
    EXPECT_FALSE(row->IsUnlock()) << row->ID();
    EXPECT_EQ(row->BlindBoxSuccTimes(), 0) << row->ID();
    EXPECT_EQ(row->BlindBoxFailTimes(), 0) << row->ID();
    const std::string& points = row->PrestigePoints();
    // The points are text made of digits only: "120" passes, "-5" and "1.5" fail, and an empty
    // text passes because there is nothing to reject. The lambda takes an unsigned char, as
    // isdigit is undefined for negative values.
    EXPECT_TRUE(std::all_of(points.begin(), points.end(), [](unsigned char c) { return std::isdigit(c); }))
        << row->ID() << ": " << points;
    EXPECT_TRUE(row->Group() >= 1) << row->ID();
  }
  EXPECT_TRUE(init) << "the first start selects the first Init achievement as the title";

  for (const auto& row : t.AchievementClue().DataList()) {
    // A clue row has no separate link field. Its own id is the id of the achievement.
    EXPECT_NE(t.Achievement().GetOrDefault(row->ID()), nullptr) << row->ID();
    EXPECT_TRUE(row->ClueInfos().size() >= 1 && row->ClueInfos().size() <= 3) << row->ID();
    std::set<int> ids;
    // The insert reports false for an id seen before. The set is made anew for each row, so two
    // achievements may use the same clue ids.
    for (const auto& clue : row->ClueInfos()) EXPECT_TRUE(ids.insert(clue.ClueId()).second) << row->ID();
  }
}

// Follows the links of the tutorial: from a group to the groups before it, and from each step to
// the actions it runs on entering and leaving.
TEST(ProgressTables, TutorialGroupsAndTheirStepActions) {
  const cfg::Tables& t = SampleTables();
  std::set<std::string> conditions;
  for (const auto& group : t.TbGuide().DataList()) {
    EXPECT_GT(group->Id(), 0);
    // This set spans all groups, so a condition may belong to one group only.
    EXPECT_TRUE(conditions.insert(group->Condition()).second) << "condition repeated: " << group->Condition();
    ASSERT_FALSE(group->StepList().empty()) << group->Id();
    for (int before : group->Prebigstep()) {
      // The value -1 names no group and is not looked up.
      if (before != -1) {
        EXPECT_NE(t.TbGuide().GetOrDefault(before), nullptr) << group->Id();
      }
    }
    for (const auto& step : group->StepList()) {
      // Both actions follow the same rule, so their addresses are looped over. An empty name means
      // that the step has no action, while any other name must be a row of the action table.
      for (const std::string* action : {&step.EnterAction(), &step.LeaveAction()}) {
        if (!action->empty()) {
          EXPECT_NE(t.GuideStepAction().GetOrDefault(*action), nullptr) << *action;
        }
      }
      for (int kind : step.Type()) EXPECT_TRUE(kind >= 0 && kind <= 5) << step.Id();
      EXPECT_TRUE(step.NextAddCondition().empty()) << step.Id() << " would wait for ever";
    }
  }
  // These names are asked for directly and not through a step, so they must exist even if no group
  // mentions them.
  for (const char* name : {"Action_1005_Enter", "Action_5001_Enter", "Action_13001_Enter", "Action_14001_Enter"}) {
    EXPECT_NE(t.GuideStepAction().GetOrDefault(name), nullptr) << name;
  }
  const auto& grant = t.GuideStepAction().Get("Action_13001_Enter");
  if (grant.CoppersNum() > 0) {
    EXPECT_FALSE(grant.Params().empty());
  }
  // The fixed soul offer of the attribute screen names souls.
  for (int soul : t.GuideStepAction().Get("Action_1005_Enter").Params()) {
    EXPECT_NE(t.SoulBase().GetOrDefault(soul), nullptr) << soul;
  }
}

// Expression and state rows name their kind as text, and the names must come from the fixed sets
// here. A new kind has to be added to the set before a row can use it.
TEST(ProgressTables, AutoPlayStatesRunKnownActions) {
  const cfg::Tables& t = SampleTables();
  const std::set<std::string> kinds = {
      "ClickUIItemExpression", "RandomClickUIItemExpression", "RandomClickUIChildItemExpression",
      "RandomClickUICompChildItemExpression", "CheckIsCanEnterDJFuben", "CheckIsCanEnterFLFuben",
      "CheckIsCanEnterGFFuben", "CheckIsCanEnterZFFuben", "DelayExpression", "RandomDoNextExpression",
      "ClickUIPanelExpression", "OpenUIViewExpression", "CloseUIViewExpression", "ToStrongExpression", "RandomAchieveExpression",
      "RepetitionExpression", "SequenceExpression"};
  for (const auto& e : t.Expression().DataList()) EXPECT_TRUE(kinds.count(e->TypeName())) << e->ID();
  for (const auto& state : t.GameRunState().DataList()) {
    EXPECT_TRUE(state->TypeName() == "NormalGameRunState" || state->TypeName() == "RandomBranchRunState") << state->ID();
    // Both lists are held to the same rule. An empty list passes, since there is nothing to look
    // up.
    for (const auto* list : {&state->ExpressionIDs(), &state->SecondExpressionIDs()}) {
      for (int id : *list) EXPECT_NE(t.Expression().GetOrDefault(id), nullptr) << state->ID() << " runs " << id;
    }
  }
}

// ---- Links into the item, period and plot tables and the constants ---------

TEST(ProgressTables, AchievementsNamePeriodsAndPlotsThatExist) {
  const cfg::Tables& t = SampleTables();
  // Says whether a plot id exists in the tables that belong to a plot type. Type 2 means the three
  // mystery tables and PlotFubenMystery; any other type means the twelve Plot_1 and Fuben_1
  // tables. Fuben_2 and Fuben_3 are not searched, so an id found only there counts as missing.
  auto plotExists = [&t](int plotType, int id) {
    if (plotType == 2) {
      return t.PlotMystery_1().GetOrDefault(id) || t.PlotMystery_2().GetOrDefault(id) ||
             t.PlotMystery_3().GetOrDefault(id) || t.PlotFubenMystery().GetOrDefault(id);
    }
    return t.Plot_1_1().GetOrDefault(id) || t.Fuben_1_1().GetOrDefault(id) || t.Plot_1_2().GetOrDefault(id) ||
           t.Fuben_1_2().GetOrDefault(id) || t.Plot_1_3().GetOrDefault(id) || t.Fuben_1_3().GetOrDefault(id) ||
           t.Plot_1_4().GetOrDefault(id) || t.Fuben_1_4().GetOrDefault(id) || t.Plot_1_5().GetOrDefault(id) ||
           t.Fuben_1_5().GetOrDefault(id) || t.Plot_1_6().GetOrDefault(id) || t.Fuben_1_6().GetOrDefault(id);
  };
  for (const auto& row : t.Achievement().DataList()) {
    using K = cfg::achievement::AchieveConType;
    // The period id is checked for these two kinds only; other rows may leave it at any value.
    if (row->AchieveConType() == K::Period || row->AchieveConType() == K::InitAttrAndPeriod) {
      EXPECT_NE(t.Period().GetOrDefault(row->IdPeriod()), nullptr) << row->ID();
    }
    for (const auto* list : {&row->IdPlots(), &row->MultiIdPlot(), &row->IdPlotBlindBoxListSucc(),
                             &row->IdPlotBlindBoxListFail()}) {
      // One plot type applies to all four lists of a row, so an achievement can't mix plots of
      // both groups of tables.
      for (int plot : *list) EXPECT_TRUE(plotExists(row->PlotTpye(), plot)) << row->ID() << " names plot " << plot;
    }
  }
}

TEST(ProgressTables, LabAndEndRewardsFindTheirItems) {
  const cfg::Tables& t = SampleTables();
  // Every difficulty the lab can reach has its row.
  for (int d = 1; d <= t.Vertical().MysteryDiffcultMax(); ++d) {
    // The upper end comes from the constants, so raising the maximum without adding a row fails
    // here.
    EXPECT_NE(t.MysteryDifficulty().GetOrDefault(d), nullptr) << d;
  }
  for (const auto& row : t.MysteryDifficulty().DataList()) {
    for (int id : row->PropList()) EXPECT_NE(t.Item().GetOrDefault(id), nullptr) << row->DifficultyId();
    for (const auto& s : row->PassReward()) EXPECT_NE(t.Item().GetOrDefault(s.Id()), nullptr) << row->DifficultyId();
  }
  // Each draw group of a finished life has candidates: items of its kind in the outside bag.
  for (const auto& row : t.FinishReward().DataList()) {
    for (const auto& range : row->NumRange()) {
      const auto& items = t.Item().DataList();
      // An item qualifies by its type and its bag alone, and one is enough. Quality is not looked
      // at, so this does not show that each quality in the reward weights can be met.
      const bool candidates = std::any_of(items.begin(), items.end(), [&range](const auto& item) {
        return item->Type() == range.Type() && item->BagType() == 1;
      });
      EXPECT_TRUE(candidates) << row->ID() << " draws kind " << range.Type();
    }
  }
}

TEST(ProgressTables, TutorialActionsOfferWhatTheirScreensShow) {
  const cfg::Tables& t = SampleTables();
  // The tutorial's pill shop shows elixirs of a life.
  for (int pill : t.GuideStepAction().Get("Action_5001_Enter").Params()) {
    EXPECT_NE(t.Consumable().GetOrDefault(pill), nullptr) << pill;
  }
  const auto& grant = t.GuideStepAction().Get("Action_13001_Enter");
  // Guards the index below. It also asks for more than the tutorial group test, which wants
  // parameters only if the row grants coppers.
  ASSERT_FALSE(grant.Params().empty());
  // Only the first parameter is looked up as an item.
  EXPECT_NE(t.Item().GetOrDefault(grant.Params()[0]), nullptr);
}
