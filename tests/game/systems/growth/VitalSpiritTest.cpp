/*
 * Exercises the player's level progress: experience becomes levels and attribute points, points
 * are spent and reset, and leftover experience is converted once into elixirs. VitalSpiritSystem
 * applies the rules, VitalSpiritModel holds the live values, and the saved record both seeds the
 * model and receives its changes. Tests that need a particular starting state therefore write the
 * record before they first ask for the model or the system. Event listeners and the time zone are
 * global, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/storage/RecordJson.h"
#include "game/systems/growth/GrowthEvents.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "game/systems/growth/VitalSpiritSystem.h"
#include "tests/game/systems/growth/GrowthFixture.h"

namespace {

using App::Runtime::ItemHelper;
using App::Runtime::VitalPresistData;
using App::Runtime::VitalSpiritExpChangeEvent;
using App::Runtime::VitalSpiritLevelChangeEvent;
using App::Runtime::VitalSpiritModel;
using App::Runtime::VitalSpiritPointEvent;
using App::Runtime::VitalSpiritSystem;
using GameTest::EventRecorder;
using GameTest::ItemRow;
using ZEL::Core::Utils::DateTime;
using ZEL::Core::Utils::LocalTimeZone;
using ZEL::Core::Utils::TimeUtil;
using ZEL::Event::TypeEventSystem;

constexpr std::int32_t kExp = App::Runtime::ItemId::Experience;
// The first four Elixir rows: 1500, 3000, 6000 and 12000 experience.
constexpr std::int32_t kElixirs[4] = {3001, 3002, 3003, 3004};

class VitalSpiritTest : public GrowthTest::GrowthFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    // Levels 0..4 at 0, 100, 300, 600 and 1000 experience.
    const int totals[] = {0, 100, 300, 600, 1000};
    for (int level = 0; level < 5; ++level) {
      cfg::PlayerLevelCfg row;
      row.SetPlayerLevel(level);
      row.SetExpInTotal(totals[level]);
      // The step up to a level is the difference of two totals, so level 3 needs 600 - 300 = 300;
      // level 0 has no predecessor and needs nothing.
      row.SetRequiredExp(level == 0 ? 0 : totals[level] - totals[level - 1]);
      config.Add<cfg::PlayerLevel>(row);
    }
    // The third entry asks for level 5, one above the table's last level, so gains in these tests
    // cannot open it.
    const int unlockLevels[] = {0, 2, 5};
    for (int i = 0; i < 3; ++i) {
      cfg::UnlockManager::ContentUnlockCfg row;
      row.SetId(i + 1);
      row.SetName("内容" + std::to_string(i + 1));
      row.SetRequiredLevel(unlockLevels[i]);
      config.Add<cfg::UnlockManager::ContentUnlock>(row);
    }
    for (int i = 0; i < 4; ++i) {
      config.Add<cfg::item::Item>(ItemRow(kElixirs[i], "修为丹" + std::to_string(i + 1), 6, 1));
      cfg::item::ItemElixirCfg elixir;
      elixir.SetID(kElixirs[i]);
      elixir.SetItemID(kElixirs[i]);
      elixir.SetAddSpirit(VitalSpiritSystem::kConversionValues[i]);
      config.Add<cfg::item::Elixir>(elixir);
    }
    // Coefficients for GetTotalExp, in the order level squared, level, constant.
    config.Vertical().SetFuncZhenyuan(cfg::Vector3{2.0f, 10.0f, 100.0f});
  }

  void SetUp() override {
    GrowthFixture::SetUp();
    GrowthRecords().vital->IsNewVersionFirstLogin = true;  // no leftover to convert
  }

  VitalSpiritModel& Vital() { return Model<VitalSpiritModel>(); }
  VitalSpiritSystem& Rules() { return System<VitalSpiritSystem>(); }
  // Left side of the rule that free and spent points together equal the level.
  static int Sum(const VitalSpiritModel& m) { return m.AddPoint() + m.ZL + m.XY + m.JJ + m.ML; }
};

TEST_F(VitalSpiritTest, AGainTurnsIntoLevelsAndPointsWithTheInnerPass) {
  VitalSpiritSystem& rules = Rules();
  VitalSpiritModel& vital = Vital();
  EventRecorder<VitalSpiritLevelChangeEvent> levels;
  EventRecorder<VitalSpiritPointEvent> points;
  // The level each experience event sees: the inner pass first, with the old values.
  std::vector<int> seen;
  // The bus is global and the handler captures locals by reference, so it has to be unregistered
  // before this test returns.
  auto handle = TypeEventSystem::Global().Register<VitalSpiritExpChangeEvent>(
      [&](const VitalSpiritExpChangeEvent&) { seen.push_back(vital.Level); });

  // 650 passes the totals 100, 300 and 600 and leaves 50 in UsedExp. Each level gives one point,
  // but the level event is raised once for the whole jump.
  rules.AddExp(650, false);  // three levels at once
  EXPECT_EQ(vital.Level, 3);
  EXPECT_EQ(vital.UsedExp, 50);
  EXPECT_EQ(vital.AddPoint(), 3);
  EXPECT_EQ(levels.Count(), 1u);
  EXPECT_EQ(seen, (std::vector<int>{0, 3}));
  EXPECT_EQ(points.Count(), 2u);
  EXPECT_EQ(Held(kExp), 0);
  EXPECT_EQ(GrowthRecords().vital->Level, 3);
  EXPECT_EQ(GrowthRecords().vital->Addpoint, 3);

  // 50 + 350 = 400, the full step from 600 to 1000; reaching a threshold exactly is enough.
  rules.AddExp(350, false);  // exactly the next threshold
  EXPECT_EQ(vital.Level, 4);
  EXPECT_EQ(vital.UsedExp, 0);

  // Beyond the last row the level stays and the experience keeps growing, past 32 bits.
  rules.AddExp(2'000'000'000, false);
  // Two gains, since 4,000,000,000 exceeds a signed 32-bit integer while each half still fits.
  rules.AddExp(2'000'000'000, false);
  EXPECT_EQ(vital.Level, 4);
  EXPECT_EQ(vital.UsedExp, 4'000'000'000LL);
  EXPECT_EQ(vital.AddPoint(), 4);
  handle->Unregister();
}

TEST_F(VitalSpiritTest, AForcedSaveIsDoneOnceAndAGainDuringAConversionIsNotLost) {
  VitalSpiritSystem& rules = Rules();
  const int before = Store().saveRequests;
  rules.AddExp(10, true);
  EXPECT_FALSE(rules.isForcedSave);
  EXPECT_GT(Store().saveRequests, before);

  // Something that grants experience while the count is being taken out.
  bool granted = false;
  auto handle = TypeEventSystem::Global().Register<App::Runtime::ItemTypeEvent>([&](const App::Runtime::ItemTypeEvent& e) {
    // Reacts only to the removal of experience, and just once: the granted 200 are taken out in
    // turn, which would otherwise trigger grant after grant.
    if (e.ID == kExp && !e.IsAdd && !granted) {
      granted = true;
      ItemHelper::AddItem(kExp, 200, false);
    }
  });
  rules.AddExp(100, false);
  handle->Unregister();
  EXPECT_TRUE(granted);
  EXPECT_EQ(Vital().Level, 2);   // 10 + 100 + 200 = 310
  EXPECT_EQ(Vital().UsedExp, 10);
  EXPECT_EQ(Vital().AddPoint(), 2);
  EXPECT_EQ(Held(kExp), 0);
}

TEST_F(VitalSpiritTest, PointsAreSpentOnlyWhenHeld) {
  VitalSpiritSystem& rules = Rules();
  const int saves = GrowthRecords().saveRequests;
  EXPECT_FALSE(rules.AddZL(1));
  EXPECT_EQ(Notices().ToastTexts(), std::vector<std::string>{"无点数可用"});
  EXPECT_EQ(GrowthRecords().saveRequests, saves);

  rules.AddExp(300, false);  // level 2
  EventRecorder<App::Runtime::VitalSpiritAttrChangeEvent> spent;
  EXPECT_TRUE(rules.AddZL(1));
  EXPECT_TRUE(rules.AddML(1));
  EXPECT_FALSE(rules.AddXY(1));
  // Zero is refused as well, although with 0 points held it would pass a plain held >= amount
  // test.
  EXPECT_FALSE(rules.AddJJ(0));
  EXPECT_EQ(spent.Count(), 2u);
  EXPECT_EQ(Vital().ZL, 1);
  EXPECT_EQ(Vital().ML, 1);
  EXPECT_EQ(Vital().AddPoint(), 0);
}

// AddPoint + ZL + XY + JJ + ML = Level over any run of gains, spends and resets.
TEST_F(VitalSpiritTest, PointsAlwaysAddUpToTheLevel) {
  VitalSpiritSystem& rules = Rules();
  VitalSpiritModel& vital = Vital();
  // The fixed seed repeats the same steps in each run, so the step number printed on failure leads
  // back to the call.
  std::mt19937 rng(7);
  for (int step = 0; step < 300; ++step) {
    switch (rng() % 6) {
      case 0: rules.AddExp(static_cast<int>(rng() % 400), rng() % 2 == 0); break;
      case 1: rules.AddZL(1); break;
      case 2: rules.AddXY(1); break;
      case 3: rules.AddJJ(1); break;
      // Asks for 1 or 2, so the request can exceed a single free point and must not push the free
      // points below 0.
      case 4: rules.AddML(1 + static_cast<int>(rng() % 2)); break;
      default:
        // A reset uses up the day's allowance, so it is granted anew before each one.
        vital.refreshTimes = 1;
        rules.ResetAttrPoints();
    }
    ASSERT_EQ(Sum(vital), vital.Level) << "step " << step;
    ASSERT_GE(vital.AddPoint(), 0);
  }
  EXPECT_EQ(vital.Level, 4);
}

TEST_F(VitalSpiritTest, TheDailyResetFollowsTheLocalDay) {
  const std::string zone = LocalTimeZone::Current();
  // In POSIX notation the sign is reversed: CST-8 lies eight hours ahead of UTC.
  LocalTimeZone::Set("CST-8");
  // 2024-03-01 20:00 local; the last refresh was the day before.
  auto& record = *GrowthRecords().vital;
  // Prepared before Vital() starts the model, which then sees a new day and raises the count from
  // 0 to 1.
  record.LastRefreshSpiritTime.value = TimeUtil::LocalNow().AddDays(-1);
  record.refreshTimes = 0;
  VitalSpiritModel& vital = Vital();
  EXPECT_EQ(vital.refreshTimes, 1);
  EXPECT_TRUE(TimeUtil::IsSameDay(vital.lastRefreshTime, TimeUtil::LocalNow()));
  EXPECT_FALSE(vital.LastAddSpiritTime.Year() <= 1);  // set at the first start

  // One reset per local day: the first uses the count up, the second finds 0.
  EXPECT_TRUE(System<VitalSpiritSystem>().ResetAttrPoints());
  EXPECT_FALSE(System<VitalSpiritSystem>().ResetAttrPoints());
  Clock().Advance(3 * 3600);  // 23:00, the same local day
  vital.UpdateRefreshStatus();
  EXPECT_EQ(vital.refreshTimes, 0);
  // The test began at 12:00 UTC, so it is now 17:00 UTC on 1 March but 01:00 on 2 March locally; a
  // comparison in UTC would miss the new day.
  Clock().Advance(2 * 3600);  // 01:00 the next local day (still the same day in UTC)
  vital.UpdateRefreshStatus();
  EXPECT_EQ(vital.refreshTimes, 1);
  EXPECT_EQ(GrowthRecords().vital->refreshTimes, 1);
  LocalTimeZone::Set(zone);
}

TEST_F(VitalSpiritTest, ContentOpensByLevel) {
  VitalSpiritModel& vital = Vital();
  // A reference to the live map, which is the record's own, so later openings show without asking
  // again.
  auto& unlocks = vital.GetUnlockDict();
  EXPECT_EQ(unlocks, (std::map<std::int32_t, bool>{{1, true}, {2, false}, {3, false}}));
  System<VitalSpiritSystem>().AddExp(300, false);  // level 2
  EXPECT_EQ(unlocks, (std::map<std::int32_t, bool>{{1, true}, {2, true}, {3, false}}));
  EXPECT_EQ(&unlocks, &GrowthRecords().vital->UnlockDict);
  vital.SetUnlockDict(9, true);  // unknown ids are not added
  EXPECT_EQ(unlocks.count(9), 0u);
}

TEST_F(VitalSpiritTest, TotalExpFormula) {
  GrowthRecords().vital->Level = 3;
  EXPECT_EQ(System<VitalSpiritSystem>().GetTotalExp(), 148);  // 2*9 + 10*3 + 100
}

TEST_F(VitalSpiritTest, TotalExpTakesTheLinearTermInSinglePrecision) {
  Config().Vertical().SetFuncZhenyuan(cfg::Vector3{0.0f, 0.7f, 0.0f});
  Reload();
  GrowthRecords().vital->Level = 10;
  // 0.7f * 10 is 7 in single precision; the same product in double is 6.99999988.
  EXPECT_EQ(System<VitalSpiritSystem>().GetTotalExp(), 7);
}

TEST_F(VitalSpiritTest, TheRecordKeepsItsArchiveNamesAndDates) {
  VitalPresistData record;
  record.Addpoint = 2;
  record.UsedExp = 5'000'000'000LL;
  record.UnlockDict = {{3, true}};
  record.LastRefreshSpiritTime.value = DateTime(2024, 3, 1, 20, 0, 0, 0, ZEL::Core::Utils::DateTimeKind::Utc);
  const std::string json = ZEL::App::Storage::RecordToJson(record);
  // Existing saves are read by these exact keys, so a renamed one would leave the old value
  // unread.
  EXPECT_NE(json.find("\"Addpoint\":2"), std::string::npos);
  EXPECT_NE(json.find("\"UsedExp\":5000000000"), std::string::npos);
  EXPECT_NE(json.find("\"UnlockDict\":{\"3\":true}"), std::string::npos);
  EXPECT_NE(json.find("\"LastRefreshSpiritTime\":\"2024-03-01T20:00:00"), std::string::npos);

  VitalPresistData back;
  ZEL::App::Storage::ReadRecord(nlohmann::json::parse(json), back);
  EXPECT_EQ(back.LastRefreshSpiritTime.value, record.LastRefreshSpiritTime.value);
  EXPECT_EQ(back.UsedExp, record.UsedExp);
  // A damaged date reads as unset and costs nothing else.
  VitalPresistData damaged;
  ZEL::App::Storage::ReadRecord(nlohmann::json::parse(R"({"LastAddSpiritTime":"yesterday","Level":7})"), damaged);
  EXPECT_TRUE(damaged.LastAddSpiritTime.IsUnset());
  EXPECT_EQ(damaged.Level, 7);
}

// The one-time conversion of leftover experience into elixirs.
struct ConversionCase {
  int count;
  int level;
  std::vector<int> elixirs;  // of 1500, 3000, 6000, 12000
  bool alert;
};

class LeftoverConversionTest : public VitalSpiritTest, public ::testing::WithParamInterface<ConversionCase> {
 protected:
  // The base SetUp marks the conversion as done, so the flag is cleared after it. Level and
  // leftovers also have to be in place before the test starts the model.
  void SetUp() override {
    VitalSpiritTest::SetUp();
    GrowthRecords().vital->IsNewVersionFirstLogin = false;
    GrowthRecords().vital->Level = GetParam().level;
    ItemHelper::AddItem(kExp, GetParam().count, false);
  }
};

TEST_P(LeftoverConversionTest, GrantsElixirsOnceAndTellsOnlyWhenSomethingCame) {
  const ConversionCase& c = GetParam();
  // The conversion runs within the Vital() call below, so its alert has to wait until the UI is
  // ready and frames are pumped.
  Notices().ready = false;  // the UI is not up while the architecture starts
  VitalSpiritModel& vital = Vital();
  std::vector<int> held;
  for (int id : kElixirs) held.push_back(Held(id));
  EXPECT_EQ(held, c.elixirs);
  EXPECT_EQ(Held(kExp), 0);
  EXPECT_EQ(vital.Level, c.level);  // leftovers give no level experience
  EXPECT_EQ(vital.UsedExp, 0);
  EXPECT_TRUE(vital.GetNewVersionFirstLogin());
  // Set even when there was nothing to convert, so the conversion counts as done in either case.
  EXPECT_TRUE(GrowthRecords().vital->IsNewVersionFirstLogin);
  EXPECT_TRUE(Notices().alerts.empty());
  Notices().ready = true;
  Pump(2);
  ASSERT_EQ(Notices().alerts.size(), c.alert ? 1u : 0u);
  if (c.alert) {
    const auto& a = *Notices().alerts[0];
    EXPECT_EQ(a.title, "提示");
    EXPECT_EQ(a.content, "您的未使用修习经验已转化为丹药");
    EXPECT_TRUE(a.onlyOneButton);
    EXPECT_TRUE(a.maskInteractable);
  }
}

// The largest elixirs are used first and any rest rounds up to one more of 1500. 20000 takes 12000
// and 6000, leaving 2000: too little for 3000, so one of 1500 and another for the last 500. By the
// same rule 1501 gives two small ones, while 0 gives none and no alert.
INSTANTIATE_TEST_SUITE_P(Counts, LeftoverConversionTest,
                         ::testing::Values(ConversionCase{1, 0, {1, 0, 0, 0}, true},
                                           ConversionCase{1500, 0, {1, 0, 0, 0}, true},
                                           ConversionCase{1501, 0, {2, 0, 0, 0}, true},
                                           ConversionCase{3000, 0, {0, 1, 0, 0}, true},
                                           ConversionCase{4499, 0, {1, 1, 0, 0}, true},
                                           ConversionCase{20000, 2, {2, 0, 1, 1}, true},
                                           ConversionCase{0, 0, {0, 0, 0, 0}, false},
                                           ConversionCase{0, 3, {0, 0, 0, 0}, false}));

}  // namespace
