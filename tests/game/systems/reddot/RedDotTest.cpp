/*
 * Checks the values that red-dot paths show after item changes, game events, restarts and the
 * daily refill of the ad boxes. The fixture builds a small config, registers growth, mystery and
 * red dots, and installs two fakes as sources for ad boxes and lucky draws. Dots() then starts the
 * architecture, and start-up already reads the fakes, so a test that needs other source values
 * must set them first. After that a test changes state or sends an event, pumps frames so that
 * delayed item events and parent sums settle, and reads paths with Value().
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "App/Config/ConfigManager.h"
#include "game/core/seams/Notices.h"
#include "App/Config/Gen/Tables.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/storage/PlayerPrefs.h"
#include "framework/ui/reddot/RedDotMananger.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/common/GameEvents.h"
#include "game/core/items/ItemHelper.h"
#include "game/systems/growth/GrowthRegistration.h"
#include "game/systems/growth/VitalSpiritModel.h"
#include "game/systems/mystery/MysterySystem.h"
#include "game/systems/reddot/RedDotSystem.h"
#include "platform/core/Application.h"
#include "platform/device/Preferences.h"
#include "tests/game/systems/SystemsFixture.h"
#include "tests/game/systems/growth/GrowthFixture.h"
#include "tests/game/systems/growth/TalentTreeRows.h"
#include "tests/support/TempDir.h"

namespace SystemsTest {
namespace {

using App::Runtime::ItemHelper;
using App::Runtime::RedDotConst;
using App::Runtime::RedDotSystem;
using ZEL::Core::Utils::TimeUtil;
using ZEL::RedDot::Runtime::RedDotMananger;

constexpr std::int32_t kWater = 4005020;
constexpr std::int32_t kZFGoods = 700201;
constexpr std::int32_t kElixirGift = 400201;
constexpr std::int32_t kGFExp = 4005006;
constexpr std::int32_t kSoulCurrency = 4005002;
// A soul whose item has another id than the soul itself.
constexpr std::int32_t kOddSoul = 100105;
constexpr std::int32_t kOddSoulItem = 100106;
constexpr std::int32_t kOddPiece = 110105;

// Stands in for the ad boxes. The ADBox path shows the sum of what is left over the box types, so
// the starting counts 2 + 0 + 1 read as 3.
class FakeBoxes : public App::Runtime::Seams::IAdBoxRedDots {
 public:
  // The count() check keeps operator[] from inserting an entry for an unknown type; such a type
  // simply has 0 left.
  std::int32_t GetBoxADLeftNum(std::int32_t type) override { return left.count(type) ? left[type] : 0; }
  void UpdateBoxAdInfo() override {
    ++updates;
    // Plays the daily reset: once the clock has reached resetTime, the counts are refilled and the
    // reset moves on by 86400 seconds, one day per call. With refills off, a past reset time stays
    // in the past.
    if (refills && TimeUtil::CurrentUnixTime() >= resetTime) {
      resetTime += 86400;
      left = full;
    }
  }
  double BoxAdResetTime() override { return resetTime; }
  // The returned handle does nothing when unregistered, so a callback stays in listeners for as
  // long as the fake lives.
  std::shared_ptr<ZEL::Event::IUnregister> ListenBoxOpened(std::function<void()> onOpened) override {
    listeners.push_back(std::move(onOpened));
    return std::make_shared<ZEL::Event::CustomUnregister>([] {});
  }
  // Change left before calling this: the callbacks recompute the dot at once from the counts they
  // find.
  void Opened() {
    for (auto& l : listeners) l();
  }

  std::map<std::int32_t, std::int32_t> left = {{1, 2}, {2, 0}, {3, 1}};
  // Sums to 3 + 3 + 3 + 1 + 1 = 11. Types 4 and 5 have no entry in left until the first refill.
  std::map<std::int32_t, std::int32_t> full = {{1, 3}, {2, 3}, {3, 3}, {4, 1}, {5, 1}};
  double resetTime = 0;
  bool refills = true;
  int updates = 0;
  std::vector<std::function<void()>> listeners;
};

// Pool 1001 is the one pool that exists here, and the free flag answers for whatever id is asked.
class FakeLucky : public App::Runtime::Seams::ILuckyRedDots {
 public:
  bool HasPool(std::int32_t id) override { return hasPool && id == 1001; }
  bool IsHaveFreeTime(std::int32_t) override { return free; }
  bool hasPool = true;
  bool free = false;
};

class RedDotTest : public SystemsFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    SystemsFixture::BuildConfig(config);
    using Items = cfg::item::Item;
    config.Add<Items>(GameTest::ItemRow(kWater, "灵泉", 6, 0, "waterItem"));
    auto goods = GameTest::ItemRow(kZFGoods, "灵媒残页", 7, 1);
    goods->SetTabType(3);
    // The steps expect goods with this sign under the ZF talent path, and an event carrying the
    // same "ZF" puts that path back to 0.
    goods->SetChildSign("ZF");
    config.Add<Items>(goods);
    auto elixir = GameTest::ItemRow(kElixirGift, "丹方", 4, 1);
    elixir->SetJumpType(cfg::item::JumpType::JumpToZhenYuan);
    config.Add<Items>(elixir);
    // The odd soul's item is SS, like soul 100104. If its level were looked up by the item's id,
    // it would wrongly join the SS count.
    auto odd = GameTest::ItemRow(kOddSoulItem, "影子", 1, 2);
    odd->SetQuality(cfg::TypeQuality::SS);
    config.Add<Items>(odd);
    for (std::int32_t piece : {110102, 110103, 110104, kOddPiece}) config.Add<Items>(GameTest::ItemRow(piece, "碎片", 1, 1));
    auto row = std::make_shared<cfg::GeneralSoul::SoulBaseCfg>();
    row->SetID(kOddSoul);
    row->SetItemID(kOddSoulItem);
    row->SetPieceID(kOddPiece);
    config.Add<cfg::GeneralSoul::SoulBase>(row);

    config.Add<cfg::TalentTree>(GrowthTest::TreeNode(7, cfg::TalentTreeType::GFTREE, 2, 1, "TanlentAttrGF"));
    // Both levels of node 7 take 10 kGFExp, so the 10 added in the talent step are enough to light
    // the node.
    for (int lvl = 1; lvl <= 2; ++lvl) config.Add<cfg::TalentTreeUpgrade>(GrowthTest::NodeLevel(7, lvl, kGFExp, 10));
    config.Vertical().SetFuncZhenyuan(cfg::Vector3{0.0f, 0.0f, 100.0f});

    auto lab = std::make_shared<cfg::Plot::MysteryDifficultyCfg>();
    lab->SetDifficultyId(1);
    // The lab step advances the clock by 601 seconds to get just past this limit.
    lab->SetLimitTime(600);
    config.Add<cfg::Plot::MysteryDifficulty>(lab);
    config.Vertical().SetMysteryWatchAdAllCount(5);
    config.Vertical().SetMysteryDiffcultMax(1);
  }
  void SetUp() override {
    SystemsFixture::SetUp();
    // Drops preferences held in memory, so an Elixir flag set by one test is not seen by the next.
    // The data path then points into this test's own temporary directory.
    Engine::Preferences::Reload();
    Engine::Application::SetPersistentDataPath(_dir.Path().string());
    _growth = std::make_shared<GrowthTest::FakeGrowthRecords>();
    App::Runtime::GrowthRecords::SetCurrent(_growth);
    App::Runtime::Seams::Notices::Set(std::make_shared<GrowthTest::RecordingNotices>());
    App::Runtime::RegisterGrowth();
    App::Runtime::RegisterMystery();
    App::Runtime::RegisterRedDot();
    // The base SetUp has to run before this, as Clock() comes from it. 100 seconds ahead is what
    // makes the ad-box timer start at 101.
    _boxes->resetTime = Clock().Now() + 100;
    InstallSources();
  }
  // Takes back process-wide state (growth records, preferences, data path) before the base fixture
  // goes down.
  void TearDown() override {
    App::Runtime::GrowthRecords::SetCurrent(nullptr);
    Engine::Preferences::Reload();
    Engine::Application::SetPersistentDataPath("");
    SystemsFixture::TearDown();
  }
  void InstallSources() {
    ::App::Runtime::Seams::AdBoxRedDots::Set(_boxes);
    ::App::Runtime::Seams::LuckyRedDots::Set(_lucky);
  }
  // Starts the architecture on demand rather than in SetUp, so a test can still alter _boxes
  // before start-up reads it. It may be called again, also after Restart().
  RedDotSystem& Dots() {
    StartArchitecture();
    return *App::Runtime::QXArchitecture::Interface().GetSystem<RedDotSystem>();
  }
  static int Value(const std::string& path) { return RedDotMananger::Instance()->GetValue(path); }

  ZelTest::TempDir _dir{"zel-reddot"};
  std::shared_ptr<GrowthTest::FakeGrowthRecords> _growth;
  std::shared_ptr<FakeBoxes> _boxes = std::make_shared<FakeBoxes>();
  std::shared_ptr<FakeLucky> _lucky = std::make_shared<FakeLucky>();
};

void Send(auto event) { ZEL::Event::TypeEventSystem::Global().Send(event); }

// Each step changes the game's state or sends an event; one frame later (item
// events are handled then) the paths read as listed.
TEST_F(RedDotTest, EventsSetTheirPaths) {
  auto& dots = Dots();
  dots.InitRefresh();
  // The path ends in the id of the node added in BuildConfig, 7.
  const std::string node = RedDotConst::TalentGFPointPath + "/天赋7";
  const std::string zfGoods = RedDotConst::TalentZFPointPath + "/物品";
  // expected names just the paths a step is about; the other paths are not checked at that point.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::map<std::string, int> expected;
  } steps[] = {
      {"start-up", [] {},
       {{RedDotSystem::ADBox, 3}, {RedDotSystem::VitalSpirit, 0}, {RedDotSystem::ScriptureAttic, 0},
        {RedDotConst::LuckyTenRedPointPath, 0}, {RedDotConst::LuckyFreeRedPointPath, 0}, {node, 0},
        {RedDotConst::MysteryReward, 0}, {RedDotConst::MysteryWatchAd, 1}}},
      {"pieces, then the hub's GhostChestEvent",
       [] {
         // Ten pieces pay for the first level of the A soul, so one A soul counts as upgradable
         // while B stays at 0.
         ItemHelper::AddItem(kPiece, 10, false);
         Send(App::Runtime::GhostChestEvent{});
       },
       {{RedDotConst::QualityAUpgradableItem, 1}, {RedDotConst::QualityBUpgradableItem, 0}}},
      {"ten water items", [] { ItemHelper::AddItem(kWater, 10, false); }, {{RedDotConst::LuckyTenRedPointPath, 1}}},
      {"one water item used", [] { ItemHelper::UseItem(kWater, 1, false); }, {{RedDotConst::LuckyTenRedPointPath, 0}}},
      {"talent experience", [] { ItemHelper::AddItem(kGFExp, 10, false); }, {{node, 1}}},
      {"talent goods of the ZF tab", [] { ItemHelper::AddItem(kZFGoods, 1, false); }, {{zfGoods, 1}}},
      {"the ZF goods button", [] { Send(App::Runtime::TalentAddItemPointEvent{"ZF"}); }, {{zfGoods, 0}}},
      {"an elixir item", [] { ItemHelper::AddItem(kElixirGift, 1, false); }, {{RedDotConst::Elixir, 1}}},
      {"enough soul currency", [] { ItemHelper::AddItem(kSoulCurrency, 100, false); }, {{RedDotSystem::VitalSpirit, 1}}},
      {"free stat points",
       [] { App::Runtime::QXArchitecture::Interface().GetModel<App::Runtime::VitalSpiritModel>()->SetAddPoint(3); },
       {{RedDotConst::ElixirAttr, 3}}},
      {"an ad box opened",
       [this] {
         // Box 1 drops from 2 to 1, so the sum becomes 1 + 0 + 1 = 2.
         _boxes->left[1] = 1;
         _boxes->Opened();
       },
       {{RedDotSystem::ADBox, 2}}},
      {"the lab's cap reached",
       [this] {
         // This jump also passes the boxes' reset time; no later step reads ADBox.
         Clock().Advance(601);
         Send(App::Runtime::MysteryRedPointEvent{});
       },
       {{RedDotConst::MysteryReward, 1}, {RedDotConst::MysteryWatchAd, 1}}},
      {"a free draw ready",
       [this] {
         _lucky->free = true;
         Send(App::Runtime::LuckyRedPointEvent{});
       },
       {{RedDotConst::LuckyFreeRedPointPath, 1}}},
  };
  // The steps build on each other and their order matters: ten water items light the ten-draw dot,
  // then using one leaves nine and turns it off.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    Pump();
    for (const auto& [path, value] : step.expected) EXPECT_EQ(Value(path), value) << path;
  }
  // At this point box 2 has 0 left, box 3 has 1, and type 9 is unknown to the fake.
  EXPECT_FALSE(dots.OnGetADBoxIsRedDot(2));
  EXPECT_TRUE(dots.OnGetADBoxIsRedDot(3));
  EXPECT_FALSE(dots.OnGetADBoxIsRedDot(9));
  // The elixir dot is also written to the preferences, which is how it can come back after a
  // restart.
  EXPECT_EQ(ZEL::Core::Storage::PlayerPrefs::GetInt("Elixir"), 1);
  // The parents sum their children, one level per frame.
  Pump(3);
  // Nine water items leave the ten-draw child at 0 and the free draw adds 1.
  EXPECT_EQ(Value(RedDotConst::LuckyRedPointPath), 1);
  EXPECT_EQ(Value(RedDotConst::VitalSpiritView), 4);
  EXPECT_EQ(Value(RedDotConst::Root), Value(RedDotConst::GhostChest) + Value(RedDotConst::VitalSpiritView) +
                                          Value(RedDotConst::TalentPointPath) + Value(RedDotConst::Mystery) +
                                          Value(RedDotConst::LuckyRedPointPath));
  EXPECT_EQ(RedDotSystem::GetPathByType(2), RedDotConst::TalentZFPointPath);
  EXPECT_EQ(RedDotSystem::GetPathByType(5), "");
}

TEST_F(RedDotTest, ItemEventsAreHandledOneFrameLater) {
  Dots();
  ItemHelper::AddItem(kWater, 10, false);
  // Within the frame of the change the path still holds the old value, so code must not read it
  // straight after AddItem.
  EXPECT_EQ(Value(RedDotConst::LuckyTenRedPointPath), 0);
  Pump();
  EXPECT_EQ(Value(RedDotConst::LuckyTenRedPointPath), 1);
}

// Levels are read by the soul's id, as the level store keys them: a soul at
// the top level never counts, whatever its item's id holds.
TEST_F(RedDotTest, QualityCountsReadLevelsBySoulId) {
  // 5 is the top level. The 60 pieces added next would otherwise pay for a level, so the SS count
  // of 1 must come from soul 100104 alone.
  SoulModel().SoulLevelDict[kOddSoul] = 5;
  ItemHelper::AddItem(kOddPiece, 60, false);
  ItemHelper::AddItem(110104, 10, false);  // the SS soul 100104 at level 1
  ItemHelper::AddItem(kPiece, 10, false);
  ItemHelper::AddItem(110102, 10, false);
  Dots().RefreshGhostStatus();
  EXPECT_EQ(Value(RedDotConst::QualitySSUpgradableItem), 1);
  EXPECT_EQ(Value(RedDotConst::QualityAUpgradableItem), 1);
  EXPECT_EQ(Value(RedDotConst::QualityBUpgradableItem), 1);
  // Asking for a level inserts an entry for an unknown id, so an entry here would show that a
  // lookup used the item's id.
  EXPECT_EQ(SoulModel().SoulLevelDict.count(kOddSoulItem), 0u);
  Pump();
  // The three quality paths are set at once, but their parent needs a frame to add up 1 + 1 + 1.
  EXPECT_EQ(Value(RedDotConst::AllUpgradableItems), 3);

  // The single-soul refresh keeps the set by the same rule.
  Dots().OnRefreshScriptureAtticRedDot();
  EXPECT_EQ(Dots().GhostSet(), (std::set<std::int32_t>{kSoulA, kSoulB, kSoulSS}));
  SoulModel().SoulLevelDict[kSoulSS] = 5;
  Dots().OnRefreshPieceSoulItem(110104);
  EXPECT_EQ(Value(RedDotConst::QualitySSUpgradableItem), 0);
  EXPECT_EQ(Dots().GhostSet().count(kSoulSS), 0u);
}

TEST_F(RedDotTest, TheStartUpListRunsOnce) {
  auto& dots = Dots();
  ItemHelper::AddItem(kWater, 10, false);
  // No frame is pumped in this test, so the waiting item event cannot light the dot; a change must
  // come from InitRefresh itself.
  RedDotMananger::Instance()->ChangeValue(RedDotConst::LuckyTenRedPointPath, 0);
  dots.InitRefresh();
  EXPECT_EQ(Value(RedDotConst::LuckyTenRedPointPath), 1);
  RedDotMananger::Instance()->ChangeValue(RedDotConst::LuckyTenRedPointPath, 0);
  dots.InitRefresh();
  // The second call does nothing, so the 0 written by hand stays although ten water items are
  // still held.
  EXPECT_EQ(Value(RedDotConst::LuckyTenRedPointPath), 0);
}

TEST_F(RedDotTest, TheElixirDotOutlivesARestartUntilItsButton) {
  Dots().OnSetOnRefreshVitalSpiritRedDot(1);
  ASSERT_TRUE(Engine::Preferences::Save());
  // Forgets the values in memory, so the restart has to find the flag in what Save() wrote.
  Engine::Preferences::Reload();
  Restart();
  EXPECT_EQ(Value(RedDotConst::Elixir), 1);
  Dots().OnSetOnRefreshVitalSpiritRedDot(0);
  ASSERT_TRUE(Engine::Preferences::Save());
  Engine::Preferences::Reload();
  Restart();
  EXPECT_EQ(Value(RedDotConst::Elixir), 0);
}

TEST_F(RedDotTest, TheAdBoxDotRefreshesOneSecondAfterTheDailyReset) {
  auto& dots = Dots();
  ASSERT_TRUE(dots.AdBoxTimer().IsPending());
  // 100 seconds until the reset plus the one second of delay.
  EXPECT_NEAR(dots.AdBoxTimer().Remaining(), 101.0f, 0.1f);
  EXPECT_EQ(Value(RedDotSystem::ADBox), 3);
  Pump(1, 100.5f);
  EXPECT_EQ(Value(RedDotSystem::ADBox), 3);
  Pump(1, 1.0f);
  // The reset refilled the boxes and the next reset is a day on.
  EXPECT_EQ(Value(RedDotSystem::ADBox), 11);
  EXPECT_TRUE(dots.AdBoxTimer().IsPending());
  // The clock stands 101.5 seconds after the start and the next reset is at 86500. That leaves
  // 86398.5 seconds, plus the one of delay: 86399.5.
  EXPECT_NEAR(dots.AdBoxTimer().Remaining(), 86400.0f - 0.5f, 1.0f);
}

TEST_F(RedDotTest, APastResetArmsNoTimerButBoxEventsStillRefresh) {
  _boxes->resetTime = Clock().Now() - 10;
  _boxes->refills = false;
  auto& dots = Dots();
  // Start-up asks for the box data once, even when the reset time already lies behind.
  EXPECT_EQ(_boxes->updates, 1);
  EXPECT_FALSE(dots.AdBoxTimer().IsPending());
  _boxes->left[3] = 4;
  _boxes->Opened();
  // The counts are now 2 + 0 + 4, and the path follows without a pumped frame.
  EXPECT_EQ(Value(RedDotSystem::ADBox), 6);
}

}  // namespace
}  // namespace SystemsTest
