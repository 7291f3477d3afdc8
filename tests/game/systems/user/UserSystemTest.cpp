/*
 * Drives UserSystem on top of a real UserModel. Redeem events have to end up as one gains dialog,
 * tip rows are filtered by an age and drawn at random, go-to rows lead to screens through a seam,
 * and a user record is loaded, changed and saved. The fixture attaches the model before each test,
 * and the redeem test has to register its listener before it sends an event. Tests that add config
 * rows call Reload before they query them. The event system and the screen seam are global, so the
 * tests that touch them undo it at the end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/systems/user/UserSystem.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::UserModel;
using App::Runtime::UserSystem;
using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Both ids must be known to the fixture's config; the redeem test sends 999999 as the unknown one.
constexpr std::int32_t kA = 4005001;
constexpr std::int32_t kB = 4005004;

// The shape of the shell's redeem event: the server reply as `data`.
struct FakeRedeemEvent {
  // The count is 64 bits wide so that a case can send a number that does not fit the 32-bit counts
  // in Pairs.
  struct Reward {
    std::int32_t id;
    std::int64_t count;
    std::int32_t itemid() const { return id; }
    std::int64_t itemcount() const { return count; }
  };
  struct Reply {
    std::vector<Reward> list;
    const std::vector<Reward>& rewards() const { return list; }
  } data;
};

// Both calls write to the same log, so a test can check their order and not only that they
// happened.
class RecordingScreens : public App::Runtime::Seams::IUserScreens {
 public:
  void CloseStrengthenView() override { log.push_back("close StrengthenView"); }
  void Open(App::Runtime::Seams::GoToScreen screen) override {
    using App::Runtime::Seams::GoToScreen;
    // Indexed by the numeric value of the screen, so the names must stand in the order of
    // GoToScreen, and a new value needs a name here too.
    const char* names[] = {"GeneralSoulBagView", "WeaponsBagView", "TalentTreeView", "PartnerView"};
    log.push_back("open " + std::string(names[static_cast<int>(screen)]));
  }
  std::vector<std::string> log;
};

// The section decides who sees the tip: an empty one fits whatever age is asked, two numbers are
// the lower and upper end of a range.
std::shared_ptr<cfg::StrengthTipsCfg> Tip(std::int32_t id, std::string desc, std::vector<std::int32_t> section) {
  auto row = std::make_shared<cfg::StrengthTipsCfg>();
  row->SetID(id);
  row->SetDesc(std::move(desc));
  row->SetRandomSection(std::move(section));
  return row;
}

class UserSystemTest : public GameTest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    _model.LoadFrom(nullptr);
    _system.Attach(&_model);
  }
  // The tests read the recorded dialogs right after this returns, with no frames run in between,
  // so handling must happen inside Send.
  void Redeem(std::vector<FakeRedeemEvent::Reward> rewards) {
    ZEL::Event::TypeEventSystem::Global().Send(FakeRedeemEvent{{std::move(rewards)}});
  }
  // Declared before the system so that it is destroyed after it, since the system is attached to
  // it by pointer.
  UserModel _model;
  UserSystem _system;
};

TEST_F(UserSystemTest, RedeemRewardsAreSummedPerItemInOneDialog) {
  auto listening = _system.ListenForRedeem<FakeRedeemEvent>();
  // Held as 64 bits, so kMax + 1 in the table is a true larger number and does not overflow in the
  // test itself.
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // In the first case kA comes as 2 and 5 with kB between them. The expected rows are kA with 7,
  // at the place where kA first appeared, then kB with 3.
  struct Case {
    const char* name;
    std::vector<FakeRedeemEvent::Reward> rewards;
    Pairs expected;  // empty: no dialog
  } cases[] = {
      {"summed in reply order", {{kA, 2}, {kB, 3}, {kA, 5}}, {{kA, 7}, {kB, 3}}},
      {"no rewards", {}, {}},
      {"unknown ids dropped", {{999999, 4}, {kB, 1}}, {{kB, 1}}},
      {"only unknown ids", {{999999, 4}}, {}},
      // Counts beyond 32 bits are refused, not wrapped; sums stop at the top.
      {"out of range", {{kA, kMax + 1}, {kA, -3}, {kB, 9}}, {{kB, 9}}},
      {"sum clamped", {{kA, kMax}, {kA, 10}}, {{kA, static_cast<std::int32_t>(kMax)}}},
  };
  for (const auto& c : cases) {
    // The recorder lives as long as the test, so a dialog left from the case before would break
    // the size checks.
    Screens().gains.clear();
    Redeem(c.rewards);
    if (c.expected.empty()) {
      EXPECT_TRUE(Screens().gains.empty()) << c.name;
    } else {
      ASSERT_EQ(Screens().gains.size(), 1u) << c.name;
      EXPECT_EQ(Screens().gains[0]->items, c.expected) << c.name;
      // The dialog itself is left to credit the items.
      EXPECT_TRUE(Screens().gains[0]->IsAddItems) << c.name;
    }
  }
  // The event system outlives this test while the system does not, so the listener must go first.
  listening->Unregister();
}

TEST_F(UserSystemTest, TipsMatchTheAgeAndPickTwoOfMany) {
  // Age 30 lies in 10 to 40, 55 lies in 50 to 60 and 0 in neither, so 0 leaves only the row with
  // the empty section. The row with three numbers is expected in none of the results.
  Config().Add<cfg::StrengthTips>(Tip(1, "总是", {}));
  Config().Add<cfg::StrengthTips>(Tip(2, "十到四十", {10, 40}));
  Config().Add<cfg::StrengthTips>(Tip(3, "五十到六十", {50, 60}));
  Config().Add<cfg::StrengthTips>(Tip(4, "三个数", {1, 2, 3}));
  Reload();
  EXPECT_EQ(_system.GetStrengthTips(30), (std::vector<std::string>{"总是", "十到四十"}));
  EXPECT_EQ(_system.GetStrengthTips(55), (std::vector<std::string>{"总是", "五十到六十"}));
  EXPECT_EQ(_system.GetStrengthTips(0), (std::vector<std::string>{"总是"}));

  // Age 30 now fits four rows, 1, 2, 5 and 6, which is more than are returned.
  Config().Add<cfg::StrengthTips>(Tip(5, "二十到三十", {20, 30}));
  Config().Add<cfg::StrengthTips>(Tip(6, "也总是", {}));
  Reload();
  // Which two are drawn may change with the seed, so only what holds for each draw is checked: two
  // tips, different, and none from a row that does not fit.
  for (int seed = 1; seed <= 5; ++seed) {
    SeedRandom(seed);
    auto tips = _system.GetStrengthTips(30);
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_NE(tips[0], tips[1]);
    for (const auto& t : tips) EXPECT_TRUE(t != "五十到六十" && t != "三个数") << t;
  }
}

TEST_F(UserSystemTest, GoToRowsCloseTheStrengthenScreenThenOpenTheirView) {
  auto row = std::make_shared<cfg::StrengthGoToCfg>();
  row->SetID("天赋");
  row->SetTitle("提升天赋");
  Config().Add<cfg::StrengthGoTo>(row);
  Reload();
  auto screens = std::make_shared<RecordingScreens>();
  ::App::Runtime::Seams::UserScreens::Set(screens);
  auto rows = _system.GetTipsItemDataList();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Title, "提升天赋");
  rows[0].GoToCallBack();
  // TalentTreeView is entry 2 of the names in RecordingScreens. Closing must come first in the
  // log.
  EXPECT_EQ(screens->log, (std::vector<std::string>{"close StrengthenView", "open TalentTreeView"}));
  ::App::Runtime::Seams::UserScreens::Set(nullptr);
}

TEST_F(UserSystemTest, RecordRoundTripAndSendRewardSaves) {
  auto record = std::make_shared<App::Runtime::UserData>();
  record->IsAddAppletToMe = true;
  record->TotalChargeMoney = 68;
  record->IsChargeMoneyValid = true;
  _model.LoadFrom(record);
  EXPECT_TRUE(_model.IsAddAppletToMe);
  EXPECT_EQ(_model.TotalChargeMoney, 68);
  // Compared as a difference, so saves counted before this point do not matter.
  const int saves = _model.SaveCount();
  _system.OnSendReward();
  // Read through the test's own pointer, so the change has to reach the record that was loaded and
  // not just the model's fields.
  EXPECT_FALSE(record->IsChargeMoneyValid);
  EXPECT_EQ(_model.SaveCount(), saves + 1);

  App::Runtime::RegisterUser();
  EXPECT_TRUE(App::Runtime::QXArchitecture::IsProvided("UserModel"));
  EXPECT_TRUE(App::Runtime::QXArchitecture::IsProvided("UserSystem"));
}

}  // namespace
