/*
 * Runs the lucky draw against eight small pools whose weights make the outcomes certain or easy to
 * bound. The fixture puts the pools into the test configuration, points persistent data at a
 * temporary folder, then builds a LuckyModel and attaches a LuckySystem to it. The tests draw
 * through the system and read the outcome from its return value, TempRewardInfo, the held item
 * counts and the free-draw times in PlayerPrefs. The last test works on the instances registered
 * in the architecture instead of the fixture's own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/storage/PlayerPrefs.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/lucky/LuckyModel.h"
#include "game/systems/lucky/LuckySystem.h"
#include "game/systems/reddot/RedDotSystem.h"
#include "platform/core/Application.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::ItemHelper;
using App::Runtime::LuckyDrawResult;
using App::Runtime::LuckyModel;
using App::Runtime::LuckyPoolData;
using App::Runtime::LuckySystem;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::Storage::PlayerPrefs;
using Q = cfg::TypeQuality;

constexpr std::int32_t kWater = 4005020;   // draw tokens (first price)
constexpr std::int32_t kLingYu = 4005004;  // second price
constexpr std::int32_t kB = 900001;
constexpr std::int32_t kS = 900002;
// Two SS items let pool 1001 hold one SS row that plain draws can reach and one that needs
// TenWeight, and let a test tell them apart.
constexpr std::int32_t kSS = 900003;
constexpr std::int32_t kSS2 = 900004;

// Pools: 1001 the main pool (SS 1 in ten, free every hour); 1002 only B;
// 1003 only SS; 1004 two SS in ten; 1005 no SS rows; 1006 no rows; 1007
// rows of weight 0; 1008 one B row and one more of the same item, SS only
// by guarantee.
enum Pool : std::int32_t { kMain = 1001, kOnlyB, kOnlySS, kTwoSS, kNoSS, kEmpty, kZero, kMerge };

// SetUp calls Start once; a test may call Start again to act out a restart, with the stored
// free-draw times carried over.
class LuckyTest : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    config.Add<cfg::item::Item>(GameTest::ItemRow(kWater, "抽卡令", 6, 0, "waterItem"));
    // The pool rows below set no quality, so sorting and QualityOf depend on the quality given to
    // the item rows here.
    for (auto [id, q] : {std::pair{kB, Q::B}, {kS, Q::S}, {kSS, Q::SS}, {kSS2, Q::SS}}) {
      auto row = GameTest::ItemRow(id, "奖品" + std::to_string(id), 6, 1);
      row->SetQuality(q);
      config.Add<cfg::item::Item>(row);
    }
    // Prices are the same for all pools; the id and the guaranteed SS count differ. The second ten
    // price is 900 and not 10 x 100, so holding exactly 900 shows that the ten price is really
    // read from the row.
    auto pool = [&](std::int32_t id, std::int32_t minSS) {
      auto row = std::make_shared<cfg::Lucky::LuckyPoolCfg>();
      row->SetID(id);
      row->SetOneCost(GameTest::Stack(kWater, 1));
      row->SetOneCost2(GameTest::Stack(kLingYu, 100));
      row->SetTenCost(GameTest::Stack(kWater, 10));
      row->SetTenCost2(GameTest::Stack(kLingYu, 900));
      row->SetHundredCost(GameTest::Stack(kWater, 100));
      row->SetHundredCost2(GameTest::Stack(kLingYu, 9000));
      row->SetMinTenSSCount(minSS);
      row->SetFreeRecoverTime(3600);
      config.Add<cfg::Lucky::Pool>(row);
    };
    std::int32_t nextId = 1;
    // weight drives ordinary draws, and ten drives the picks made for the guarantee. A row with
    // one of them at 0 can be reached by the other route alone.
    auto good = [&](std::int32_t poolId, std::int32_t item, std::int32_t num, std::int32_t weight, std::int32_t ten) {
      auto row = std::make_shared<cfg::Lucky::LuckyItemCfg>();
      row->SetID(nextId++);
      row->SetPoolType(poolId);
      row->SetItemID(item);
      row->SetRewardNum(num);
      row->SetWeight(weight);
      row->SetTenWeight(ten);
      // A placeholder chance: the model replaces it with weight / total weight, so 0.5 survives
      // just where that total is 0.
      row->SetChance(0.5f);
      config.Add<cfg::Lucky::Goods>(row);
    };
    for (auto [id, minSS] : {std::pair{kMain, 1}, {kOnlyB, 0}, {kOnlySS, 0}, {kTwoSS, 2}, {kNoSS, 1}, {kEmpty, 1},
                              {kZero, 1}, {kMerge, 1}})
      pool(id, minSS);
    // The four rows are added out of quality order, so that the model's sorting has something to
    // do. Their weights sum to 6 + 1 + 3 + 0 = 10.
    good(kMain, kB, 5, 6, 0);
    good(kMain, kSS, 1, 1, 1);
    good(kMain, kS, 2, 3, 0);
    good(kMain, kSS2, 2, 0, 3);  // only by the guarantee
    good(kOnlyB, kB, 5, 1, 0);
    good(kOnlySS, kSS, 1, 1, 1);
    good(kTwoSS, kB, 5, 1, 0);
    good(kTwoSS, kSS2, 2, 0, 1);
    good(kNoSS, kB, 5, 1, 0);
    // Both weights are 0, so no ordinary draw is possible, yet the SS row keeps a TenWeight and
    // can still serve the guarantee.
    good(kZero, kB, 5, 0, 0);
    good(kZero, kSS, 1, 0, 1);
    good(kMerge, kB, 5, 1, 0);
    good(kMerge, kB, 2, 1, 0);
    good(kMerge, kSS, 1, 0, 1);
  }
  void SetUp() override {
    GameFixture::SetUp();
    // The path has to be set before Start, so that free-draw times are read from and written to
    // this test's own folder.
    Engine::Application::SetPersistentDataPath(_dir.Path().string());
    Start();
  }
  void TearDown() override {
    // The free-draw times reach this test's folder before it goes.
    PlayerPrefs::Save();
    // Cleared after the save above; the folder itself lives until the fixture object is destroyed.
    Engine::Application::SetPersistentDataPath("");
    GameFixture::TearDown();
  }
  // The system is attached to the model by raw pointer, so the model must be built first and
  // outlive the system's use.
  void Start() {
    _model = std::make_shared<LuckyModel>();
    _model->Init();
    _system = std::make_shared<LuckySystem>();
    _system->Attach(_model.get());
  }
  static int Held(std::int32_t id) {
    const auto* item = ItemHelper::GetItem(id);
    return item == nullptr ? 0 : item->LeftNum();
  }
  std::vector<std::int32_t> ResultItems() const {
    std::vector<std::int32_t> out;
    for (const auto& row : _system->TempRewardInfo()) out.push_back(row->ItemID());
    return out;
  }
  // Fills the results with picks from the single-row pools: B everywhere,
  // SS at the given positions.
  void Results(std::size_t count, std::vector<std::size_t> ssAt) {
    // BeforeDraw empties the results of the previous case; without it the ten picks would pile up
    // from case to case.
    _system->BeforeDraw();
    for (std::size_t i = 0; i < count; ++i) {
      const bool ss = std::find(ssAt.begin(), ssAt.end(), i) != ssAt.end();
      // Each of these pools has a single row, so the weighted pick is certain and the test decides
      // what stands at each position.
      _system->DoLuckDraw(*_model->GetLuckyPoolData(ss ? kOnlySS : kOnlyB));
    }
  }

  ZelTest::TempDir _dir;
  std::shared_ptr<LuckyModel> _model;
  // Declared after _model and therefore destroyed before it, which keeps the attached pointer
  // valid to the end.
  std::shared_ptr<LuckySystem> _system;
};

TEST_F(LuckyTest, PoolsHoldTheirRowsByQualityWithTheirChances) {
  const LuckyPoolData* main = _model->GetLuckyPoolData(kMain);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->LastTimeKey, "1001_LastTime");
  // 6 + 1 + 3 + 0; the zero-weight SS row counts as a row but adds nothing to the total.
  EXPECT_EQ(main->TotalWeight, 10);
  std::vector<std::int32_t> items;
  float chances = 0;
  for (const auto& row : main->LuckyItemCfgs) {
    items.push_back(row->ItemID());
    chances += row->Chance();
  }
  EXPECT_EQ(items, (std::vector<std::int32_t>{kSS, kSS2, kS, kB}));  // SS first; equal ones keep their order
  EXPECT_NEAR(chances, 1.0f, 1e-6);
  // Index 2 is the S row after sorting: 3 / 10.
  EXPECT_FLOAT_EQ(main->LuckyItemCfgs[2]->Chance(), 0.3f);
  // Weights summing to 0 keep the configured chances.
  for (const auto& row : _model->GetLuckyPoolData(kZero)->LuckyItemCfgs) EXPECT_FLOAT_EQ(row->Chance(), 0.5f);
  // Pool 1006 has no rows but still gets an entry, so the count is that of the configured pools.
  EXPECT_EQ(_model->AllLuckyPoolData().size(), 8u);
  EXPECT_EQ(_model->AllLuckyPoolData().front().first, kMain);
  EXPECT_EQ(_model->GetLuckyPoolData(42), nullptr);
}

TEST_F(LuckyTest, TheFreeDrawComesFirstAndRecoversAfterItsTime) {
  ItemHelper::AddItem(kWater, 5, false);
  EXPECT_TRUE(_system->IsHaveFreeTime(kMain));
  EXPECT_EQ(_system->GetLastFreeTime(kMain), 0);
  // The free-draw time is stored as a whole number of seconds, hence the cut before comparing.
  const auto t = static_cast<std::int32_t>(std::trunc(Clock().Now()));
  ASSERT_EQ(_system->OneLuckyDraw(kMain), LuckyDrawResult::Success);
  EXPECT_EQ(Held(kWater), 5);  // free although tokens are held
  EXPECT_EQ(PlayerPrefs::GetInt("1001_LastTime"), t);
  EXPECT_EQ(_system->GetLastFreeTime(kMain), t);
  EXPECT_FALSE(_system->IsHaveFreeTime(kMain));

  // Without the free draw: the first price, then the second, then none.
  ASSERT_EQ(_system->OneLuckyDraw(kMain), LuckyDrawResult::Success);
  EXPECT_EQ(Held(kWater), 4);
  // Spends the last tokens so that the first price cannot be paid. The next draw then takes 100 of
  // the 150 held, and the 50 left are too few for another.
  ItemHelper::UseItem(kWater, 4, false);
  ItemHelper::AddItem(kLingYu, 150, false);
  ASSERT_EQ(_system->OneLuckyDraw(kMain), LuckyDrawResult::Success);
  EXPECT_EQ(Held(kLingYu), 50);
  // auto makes a copy here, which is what allows the comparison after the refused draw.
  const auto before = _system->TempRewardInfo();
  EXPECT_EQ(_system->OneLuckyDraw(kMain), LuckyDrawResult::NotEnough);
  EXPECT_EQ(_system->TempDrawResult(), LuckyDrawResult::NotEnough);
  EXPECT_EQ(_system->TempRewardInfo(), before);  // untouched

  // The recover time is 3600 s and its end is inclusive: half a second short is still too early,
  // though rounding 3599.5 would already give 3600.
  Clock().Set(t + 3599.5);
  EXPECT_FALSE(_system->IsHaveFreeTime(kMain));
  Clock().Set(t + 3600.0);
  EXPECT_TRUE(_system->IsHaveFreeTime(kMain));
  // The stored time is read back by a new start.
  Start();
  EXPECT_EQ(_system->GetLastFreeTime(kMain), t);
  EXPECT_FALSE(_system->UseFreeTime(42));
  EXPECT_FALSE(_system->IsHaveFreeTime(42));
}

TEST_F(LuckyTest, OneDrawCreditsItsPick) {
  // No tokens were added, so this draw succeeds through the pool's free draw.
  ASSERT_EQ(_system->OneLuckyDraw(kOnlyB), LuckyDrawResult::Success);
  EXPECT_EQ(ResultItems(), (std::vector<std::int32_t>{kB}));
  EXPECT_EQ(_system->TempRewardInfo()[0]->FinalRewardNum(), 5);
  EXPECT_EQ(Held(kB), 5);
  EXPECT_EQ(_system->OneLuckyDraw(42), LuckyDrawResult::Error);
}

TEST_F(LuckyTest, TheGuaranteeReplacesTheEarliestOtherResults) {
  // ssAt lists where SS results are drawn beforehand, and replaced lists the positions the
  // guarantee is expected to overwrite.
  struct Case {
    Pool pool;
    std::vector<std::size_t> ssAt;
    std::vector<std::size_t> replaced;
  } cases[] = {
      {kMain, {}, {0}},           // one SS in ten, none drawn: the first result
      {kMain, {7}, {}},           // already there
      {kTwoSS, {4}, {0}},         // two in ten, one at 4: only the first
      {kTwoSS, {0, 1}, {}},
      {kTwoSS, {0}, {1}},
      {kOnlyB, {}, {}},           // MinTenSSCount 0
      {kNoSS, {}, {}},            // no SS rows to pick from
      {kZero, {}, {0}},           // picked by TenWeight, whatever its Weight
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("pool " + std::to_string(c.pool));
    Results(10, c.ssAt);
    // The pool passed here need not be the one the results came from: it supplies the required
    // count and the SS rows to pick from. For 1004 with SS at 4, two are required and one is
    // present, so one is missing and position 0 is replaced; with SS at 0, the first other result
    // is position 1.
    _system->GuaranteeAction(*_model->GetLuckyPoolData(c.pool), Q::SS);
    ASSERT_EQ(_system->TempRewardInfo().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
      const bool wasSS = std::find(c.ssAt.begin(), c.ssAt.end(), i) != c.ssAt.end();
      const bool replaced = std::find(c.replaced.begin(), c.replaced.end(), i) != c.replaced.end();
      // 4 is the quality value of SS and 1 that of B. Checking all ten positions also shows that
      // results outside the two lists stay B.
      EXPECT_EQ(LuckyModel::QualityOf(*_system->TempRewardInfo()[i]), wasSS || replaced ? 4 : 1) << "at " << i;
    }
  }
  // Guarantee picks go by TenWeight among the SS rows (1 and 3).
  int second = 0;
  // The expected share of kSS2 is 3 / (1 + 3) = 0.75. Over 400 picks its standard deviation is
  // about 0.022, so the tolerance of 0.07 is a little over three deviations; fewer picks would
  // need a wider one.
  for (int i = 0; i < 400; ++i) {
    auto pick = _system->GetFitQualityLuckyItem(*_model->GetLuckyPoolData(kMain), Q::SS);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->FinalRewardNum(), pick->RewardNum());
    if (pick->ItemID() == kSS2) ++second;
  }
  EXPECT_NEAR(second / 400.0, 0.75, 0.07);
  EXPECT_EQ(_system->GetFitQualityLuckyItem(*_model->GetLuckyPoolData(kNoSS), Q::SS), nullptr);
}

TEST_F(LuckyTest, TenDrawsPayTheTenPriceAndHoldTheGuarantee) {
  ItemHelper::AddItem(kWater, 25, false);
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(_system->TenLuckyDraw(kMain), LuckyDrawResult::Success);
    ASSERT_EQ(_system->TempRewardInfo().size(), 10u);
    int ss = 0;
    for (const auto& row : _system->TempRewardInfo()) ss += LuckyModel::QualityOf(*row) == 4;
    // A lower bound, because the other nine draws can hit the SS row of weight 1 as well.
    EXPECT_GE(ss, 1);
  }
  EXPECT_EQ(Held(kWater), 5);
  // The free draw never pays for ten; the second price does.
  EXPECT_TRUE(_system->IsHaveFreeTime(kMain));
  // 5 tokens are left, short of the 10 needed, and the second currency has not been added yet.
  EXPECT_EQ(_system->TenLuckyDraw(kMain), LuckyDrawResult::NotEnough);
  ItemHelper::AddItem(kLingYu, 900, false);
  ASSERT_EQ(_system->TenLuckyDraw(kMain), LuckyDrawResult::Success);
  EXPECT_EQ(Held(kLingYu), 0);
  // A price is paid in one currency: the 5 tokens are not used up to lower the second price.
  EXPECT_EQ(Held(kWater), 5);

  // One row drawn ten times stands ten times and is credited ten times.
  ItemHelper::AddItem(kWater, 10, false);
  // The earlier draws from 1001 may have credited B items too, so the gain is measured from here:
  // 10 x 5 = 50.
  const int held = Held(kB);
  ASSERT_EQ(_system->TenLuckyDraw(kOnlyB), LuckyDrawResult::Success);
  EXPECT_EQ(ResultItems(), std::vector<std::int32_t>(10, kB));
  EXPECT_EQ(_system->TempRewardInfo()[0], _system->TempRewardInfo()[9]);  // the same shared row
  EXPECT_EQ(Held(kB), held + 50);
}

TEST_F(LuckyTest, AHundredDrawMergesByItemInOrderOfFirstAppearance) {
  ItemHelper::AddItem(kWater, 100, false);
  const int saves = Store().saveRequests;
  ASSERT_EQ(_system->HundredLuckyDraw(kMerge), LuckyDrawResult::Success);
  // Every ten starts with its guaranteed SS; the two B rows share one item.
  EXPECT_EQ(ResultItems(), (std::vector<std::int32_t>{kSS, kB}));
  const auto& results = _system->TempRewardInfo();
  // Ten groups of ten, each with one guaranteed SS of 1 item. The pool's SS row has weight 0, so
  // no others can turn up.
  EXPECT_EQ(results[0]->FinalRewardNum(), 10);
  const int b = results[1]->FinalRewardNum();
  // 90 picks of 5 or 2 each.
  EXPECT_GE(b, 180);
  EXPECT_LE(b, 450);
  // If all 90 picks gave 2, the sum would be 180. Each pick of 5 adds 3 to that, so the excess
  // divides by 3, up to 450.
  EXPECT_EQ((b - 180) % 3, 0);
  EXPECT_EQ(Held(kSS), 10);
  EXPECT_EQ(Held(kB), b);
  EXPECT_EQ(Held(kWater), 0);
  EXPECT_GT(Store().saveRequests, saves);
  EXPECT_EQ(_system->HundredLuckyDraw(kMerge), LuckyDrawResult::NotEnough);
}

TEST_F(LuckyTest, APoolThatCannotBeDrawnFromTakesNothing) {
  // Enough for a hundred draw in either currency, so a refusal below comes from the pool and not
  // from the price.
  ItemHelper::AddItem(kWater, 200, false);
  ItemHelper::AddItem(kLingYu, 20000, false);
  using Draw = LuckyDrawResult (LuckySystem::*)(std::int32_t);
  for (Draw draw : {&LuckySystem::OneLuckyDraw, &LuckySystem::TenLuckyDraw, &LuckySystem::HundredLuckyDraw}) {
    for (Pool pool : {kEmpty, kZero}) {
      SCOPED_TRACE("pool " + std::to_string(pool));
      // shared_ptr has no ->* operator, so the member pointer is applied to the raw pointer.
      EXPECT_EQ((_system.get()->*draw)(pool), LuckyDrawResult::Error);
      EXPECT_EQ(_system->TempDrawResult(), LuckyDrawResult::Error);
      EXPECT_TRUE(_system->TempRewardInfo().empty());
      EXPECT_EQ(Held(kWater), 200);
      EXPECT_EQ(Held(kLingYu), 20000);
      // 0 means the free draw was not used up by the refused attempt.
      EXPECT_EQ(_system->GetLastFreeTime(pool), 0);
    }
  }
  EXPECT_EQ(_system->HundredLuckyDraw(42), LuckyDrawResult::Error);
}

TEST_F(LuckyTest, TheDrawTakesItsPlaceInTheArchitecture) {
  App::Runtime::RegisterLucky();
  EXPECT_TRUE(App::Runtime::QXArchitecture::IsProvided("LuckyModel"));
  EXPECT_TRUE(App::Runtime::QXArchitecture::IsProvided("LuckySystem"));
  auto& a = App::Runtime::QXArchitecture::Interface();
  // From here on the architecture's own model and system are used; the fixture's _model and
  // _system play no part.
  ASSERT_NE(a.GetSystem<LuckySystem>(), nullptr);
  EXPECT_TRUE(a.GetSystem<LuckySystem>()->IsHaveFreeTime(kMain));
  EXPECT_EQ(a.GetModel<LuckyModel>()->AllLuckyPoolData().size(), 8u);

  // The red dots read the running draw.
  auto dots = App::Runtime::MakeLuckyRedDots();
  EXPECT_TRUE(dots->HasPool(kMain));
  EXPECT_FALSE(dots->HasPool(42));
  EXPECT_TRUE(dots->IsHaveFreeTime(kMain));
  // The draw goes through the registered system, since that is the one the dots ask.
  ASSERT_EQ(a.GetSystem<LuckySystem>()->OneLuckyDraw(kMain), LuckyDrawResult::Success);
  EXPECT_FALSE(dots->IsHaveFreeTime(kMain));
}

}  // namespace
