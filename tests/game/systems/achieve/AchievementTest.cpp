/*
 * Drives the achievement model and system through loading, unlocking, effects, clues and saving,
 * over a table with one or two rows for each kind of condition. A test usually calls Start with or
 * without a stored record, arranges the life, starts a check routine and then pumps a frame,
 * because an unlock lands only after that frame. Results are read from the model's archive list,
 * the prestige item count and the recorded alerts. The table rows are mutable and shared by the
 * models in a test, so Reload is needed to bring them back to their configured state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "App/Config/ConfigManager.h"
#include "game/core/seams/Notices.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/Item.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/runsave/GlobalStorageSaveData.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/storage/RecordJson.h"
#include "game/core/storage/StorageModel.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/systems/achieve/AchievementModel.h"
#include "game/systems/achieve/AchievementSystem.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::AchieveModelData;
using App::Runtime::AchievementModel;
using App::Runtime::AchievementSystem;
using cfg::Role::AttrType;
using Kind = cfg::achievement::AchieveConType;
using Row = cfg::achievement::AchievementCfg;

constexpr std::int32_t kPrestige = 4005011;
// The two periods are defined below with levels 1 and 2. The period conditions in the table name
// kLater, so being born into kBirth meets none of them.
constexpr std::int32_t kBirth = 1001;
constexpr std::int32_t kLater = 1002;

// Keeps alerts, since unlocks are announced that way, and discards the rest. AskSelect drops its
// callback, so nothing that waits for a confirmation runs.
class RecordingAlerts : public App::Runtime::Seams::INotices {
 public:
  void ShowToast(const ZEL::Core::UI::UIToastParam&) override {}
  void ShowAlert(std::shared_ptr<ZEL::App::Views::AlertViewParam> param) override { shown.push_back(param); }
  bool IsUiReady() override { return true; }
  void AskSelect(const std::string&, const std::string&, std::function<void()>) override {}
  void CloseWaiting() override {}
  std::vector<std::shared_ptr<ZEL::App::Views::AlertViewParam>> shown;
};

// Points are text, as in the table. With the default, one unlock is worth 5, and the Init row is
// given 10, which is where totals such as 10 + 5 = 15 in the tests come from.
std::shared_ptr<Row> Achieve(std::int32_t id, Kind kind, std::string points = "5") {
  auto row = std::make_shared<Row>();
  row->SetID(id);
  row->SetAchievementName("成就" + std::to_string(id));
  row->SetPlotTpye(1);
  row->SetAchieveConType(kind);
  row->SetPrestigePoints(std::move(points));
  row->SetQuality(cfg::TypeQuality::B);
  row->SetGroup(1);
  return row;
}

cfg::achievement::Attr Needs(AttrType type, std::int32_t value) {
  cfg::achievement::Attr a;
  a.SetType(type);
  a.SetValue(value);
  return a;
}

class AchievementTest : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    using cfg::achievement::Achievement;
    auto init = config.Add<Achievement>(Achieve(1, Kind::Init, "10"));
    // This makes row 1 the only one that grants a title, so it is also the fallback when a stored
    // title is lost.
    init->SetIsHave(1);
    init->SetName("见习驭灵人");
    init->SetAttrEffect({GameTest::Attr(AttrType::ZL, 1)});
    init->SetCHToFaboAttr({GameTest::Attr(AttrType::ZLP, 3)});
    auto period = config.Add<Achievement>(Achieve(2, Kind::Period));
    period->SetIdPeriod(kLater);
    period->SetCumulativeEffect({GameTest::Attr(AttrType::WL, 2)});
    period->SetCJToFabaoAttr({GameTest::Attr(AttrType::WLP, 4)});
    // The tests give the hero exactly 10, so meeting the value is enough; it need not be exceeded.
    config.Add<Achievement>(Achieve(3, Kind::AttrSingle))->SetWhichAttrValue(Needs(AttrType::ZL, 10));
    config.Add<Achievement>(Achieve(4, Kind::TriggerPlot))->SetIdPlots({501});
    auto box = config.Add<Achievement>(Achieve(5, Kind::DrawBlindBox));
    box->SetIdPlotBlindBoxListSucc({601});
    box->SetIdPlotBlindBoxListFail({602});
    // Three successes are needed. Plot 601 counts as a success and 602 as a failure, each with its
    // own counter on the row.
    box->SetTimesNeedBlindBox(3);
    // The number is an upper limit on the life's starting total: 25 rules out row 6 and leaves row
    // 7, while 15 qualifies for both.
    for (std::int32_t id : {6, 7}) {
      auto row = config.Add<Achievement>(Achieve(id, Kind::InitAttrAndPeriod));
      row->SetIdPeriod(kLater);
      row->SetInitTotalAttrNum(id == 6 ? 20 : 30);
    }
    config.Add<Achievement>(Achieve(8, Kind::MultiTriggerPlot))->SetMultiIdPlot({701, 702});
    auto attrPlot = config.Add<Achievement>(Achieve(9, Kind::AttrSingleAndPlot));
    // Plot and attribute must both hold: plot 801 with WL of at least 5.
    attrPlot->SetIdPlots({801});
    attrPlot->SetWhichAttrValue(Needs(AttrType::WL, 5));
    auto initPlot = config.Add<Achievement>(Achieve(10, Kind::InitAttrAndPlot));
    initPlot->SetIdPlots({901});
    initPlot->SetInitTotalAttrNum(20);
    // A lab life's achievement: never in an ordinary life.
    auto lab = config.Add<Achievement>(Achieve(11, Kind::TriggerPlot));
    lab->SetIdPlots({501});
    lab->SetPlotTpye(2);

    auto clues = std::make_shared<cfg::achievement::AchievementClueCfg>();
    clues->SetID(4);
    cfg::achievement::ClueInfo a, b;
    a.SetClueId(1);
    a.SetClueText("旧报纸");
    a.SetPointCost(10);
    a.SetLingYuCost(20);
    // The second clue sets no LingYu cost, so only the first one carries a value to check.
    b.SetClueId(2);
    b.SetClueText("档案");
    b.SetPointCost(20);
    clues->SetClueInfos({a, b});
    config.Add<cfg::achievement::AchievementClue>(clues);

    for (auto [id, lvl] : {std::pair{kBirth, 1}, std::pair{kLater, 2}}) {
      auto p = std::make_shared<cfg::PeriodDefine>();
      p->SetID(id);
      p->SetLvl(lvl);
      config.Add<cfg::Period>(p);
    }
  }
  void SetUp() override {
    GameFixture::SetUp();
    // Matches the plot type of the ordinary rows, so that their conditions are considered.
    Systems().plotType = 1;
    Life();
    App::Runtime::Seams::Notices::Set(_alerts);
  }

  // The model loaded from `record` (a first start without one), then the
  // system initialised on it.
  void Start(std::shared_ptr<AchieveModelData> record = nullptr) {
    _model = std::make_shared<AchievementModel>();
    _model->LoadFrom(std::move(record));
    _system = std::make_shared<AchievementSystem>();
    // The system gets a raw pointer, so the model must be loaded first and kept alive for as long
    // as the system is used.
    _system->InitWith(_model.get());
  }
  std::int32_t Prestige() {
    auto* item = App::Runtime::ItemHelper::GetItem(kPrestige);
    // A missing item counts as 0, so tests can read the total before any points were credited.
    return item == nullptr ? 0 : item->LeftNum();
  }
  // The value is added under its own key, apart from the achievement keys that the effect test
  // reads.
  void SetHero(AttrType type, std::int32_t value) { Life().AllAttrsCtrl.AddValue(type, value, "origin", true); }
  bool Unlocked(std::int32_t id) const { return _model->IsUnlocked(id); }
  static std::int32_t Under(App::Runtime::AllAttrsCtrl& store, AttrType type, std::string_view key) {
    const auto* ctrl = store.GetAttrCtrl(type);
    return ctrl == nullptr ? 0 : ctrl->Attrs().Get(key);
  }

  std::shared_ptr<RecordingAlerts> _alerts = std::make_shared<RecordingAlerts>();
  std::shared_ptr<AchievementModel> _model;
  // Declared after the model, so it is destroyed before the model it points to.
  std::shared_ptr<AchievementSystem> _system;
};

TEST_F(AchievementTest, FirstStartUnlocksTheInitTitleAndConvertsItsPointsOnce) {
  Start();
  EXPECT_EQ(_model->preSelect, 1);
  EXPECT_EQ(_model->listArchive, std::vector<std::int32_t>{1});
  // The unlock time is the fixture clock's current time, which makes an exact comparison possible.
  EXPECT_DOUBLE_EQ(_model->AchieveDict.at(1), Clock().Now());
  EXPECT_EQ(Prestige(), 10);
  EXPECT_TRUE(_model->GetConvertStatus());
  EXPECT_EQ(_model->GetConvertCount(), 10);
  EXPECT_TRUE(_model->Record()->HasConvert);
  EXPECT_EQ(_model->Record()->listArchive, std::vector<std::int32_t>{1});
  EXPECT_TRUE(_alerts->shown.empty());
  EXPECT_TRUE(ZEL::App::Config::ConfigManager::Tables().Achievement().Get(1).IsUnlock());

  // The next start finds the conversion done.
  auto record = _model->Record();
  // The life still holds the first 10 points, so a second conversion would show as 20.
  Start(record);
  EXPECT_EQ(Prestige(), 10);
}

TEST_F(AchievementTest, LoadingDropsWhatTheTableLacks) {
  auto record = std::make_shared<AchieveModelData>();
  record->preSelect = 99;
  // Holds an id missing from the table (99) and a duplicate (4). Dropping both leaves 4, 3, and
  // the fallback title appends 1.
  record->listArchive = {4, 99, 4, 3};
  record->AchieveDict = {{4, 100.0}, {99, 200.0}};
  record->HasConvert = true;
  record->PreviousPoint = 7;
  Start(record);
  // A lost title falls back to the first Init row, unlocked now.
  EXPECT_EQ(_model->preSelect, 1);
  EXPECT_EQ(_model->listArchive, (std::vector<std::int32_t>{4, 3, 1}));
  // The entry for 99 goes and the one for 4 stays; the second entry is the title unlocked during
  // this start.
  EXPECT_EQ(_model->AchieveDict.size(), 2u);
  EXPECT_DOUBLE_EQ(_model->AchieveDict.at(4), 100.0);
  EXPECT_EQ(_model->GetPreviousTotalPoint(), 7);
  // HasConvert was already set, so neither the stored achievements nor the fallback title credit
  // points.
  EXPECT_EQ(Prestige(), 0);
}

// One row per kind: what the life shows, and the id unlocked one frame after
// the check starts.
TEST_F(AchievementTest, EachKindUnlocksOneFrameAfterItsCheck) {
  struct Case {
    const char* kind;
    std::int32_t period;  // the life's period before the check (0: none)
    std::function<void()> arrange;
    std::function<Engine::Routine(AchievementSystem&)> check;
    std::int32_t unlocks;
  } cases[] = {
      {"Period", kLater, nullptr,
       [](AchievementSystem& s) { return s.SetTriggerAchieveByPeriod(); }, 2},
      {"InitAttrAndPeriod", kLater, [this] { _system->SetInitTotalArr(25); },
       [](AchievementSystem& s) { return s.SetTriggerAchieveByPeriodAndInitAttr(); }, 7},
      {"AttrSingle", 0, [this] { SetHero(AttrType::ZL, 10); },
       [](AchievementSystem& s) { return s.SetTriggerAchieveByAttr(); }, 3},
      {"TriggerPlot", 0, nullptr, [](AchievementSystem& s) { return s.SetTriggerAchieveByPlot(501, 0.35f); }, 4},
      {"DrawBlindBox", 0, nullptr, [](AchievementSystem& s) { return s.SetTriggerAchieveByDrawBlindBox(601, 0.35f); }, 5},
      {"MultiTriggerPlot", 0,
       [this] { App::Runtime::UserDataManager::Instance()->tempMultiPlots = {701}; },
       [](AchievementSystem& s) { return s.SetTriggerAchieveByMultiPlot(702, 0.35f); }, 8},
      {"AttrSingleAndPlot", 0, [this] { SetHero(AttrType::WL, 5); },
       [](AchievementSystem& s) { return s.SetTriggerAchieveByAttrSingleAndPlot(801, 0.35f); }, 9},
      {"InitAttrAndPlot", 0, [this] { _system->SetInitTotalArr(20); },
       [](AchievementSystem& s) { return s.SetTriggerAchieveByInitAttrAndPlot(901, 0.35f); }, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Restores the table rows, which keep their counters in memory. It has to come before the
    // success count is set, or that setting would be lost.
    Reload();
    Systems().plotType = 1;
    // A fresh life and a fresh model each time (the blind-box row is set to
    // two successes already).
    Life().Init();
    App::Runtime::UserDataManager::Instance()->tempMultiPlots.clear();
    // One short of the three that row 5 needs, so a single draw completes it.
    ZEL::App::Config::ConfigManager::Tables().Achievement().Get(5).SetBlindBoxSuccTimes(2);
    // Removed before the period is set, so no system from the previous case reacts to the change
    // and unlocks ahead of the check.
    _system.reset();
    if (c.period != 0) Life().PromotionCtrl().SetPeriod(c.period, false);
    Start();
    _alerts->shown.clear();
    // Read after Start, because a first start credits the title's 10 points; the difference below
    // is then the 5 of the tested row alone.
    const std::int32_t before = Prestige();
    if (c.arrange) c.arrange();
    // The routine runs up to its first wait here, which is why the row must still be locked on the
    // next line.
    AchievementSystem::Start(c.check(*_system));
    EXPECT_FALSE(Unlocked(c.unlocks));
    Pump();
    EXPECT_TRUE(Unlocked(c.unlocks));
    // The title plus one. A larger count would mean the check also unlocked a neighbouring row,
    // such as row 11, which shares plot 501 with row 4.
    EXPECT_EQ(_model->listArchive.size(), 2u);
    EXPECT_EQ(Prestige(), before + 5);
    ASSERT_EQ(_alerts->shown.size(), 1u);
    EXPECT_EQ(_alerts->shown[0]->content, "恭喜获得<color=#4B99C8>成就" + std::to_string(c.unlocks) + "</color>成就\n");
    // The stored record must already match the model, without a separate save by the test.
    EXPECT_EQ(_model->Record()->listArchive, _model->listArchive);
  }
}

TEST_F(AchievementTest, PeriodChangesStartBothPeriodChecks) {
  Start();
  // With 15 both InitAttrAndPeriod rows qualify, so the test can show that one check unlocks only
  // one of them.
  _system->SetInitTotalArr(15);
  Life().PromotionCtrl().SetBirthPeriod(kBirth, false);
  Pump();
  // Still the title alone, since the period rows ask for kLater.
  EXPECT_EQ(_model->listArchive.size(), 1u);
  Life().PromotionCtrl().SetPeriod(kLater, false);
  Pump();
  // The period row and the first qualifying of the two InitAttrAndPeriod
  // rows; the second follows at a later period change.
  EXPECT_EQ(_model->listArchive, (std::vector<std::int32_t>{1, 2, 6}));
  Life().PromotionCtrl().SetPeriod(kLater, false);
  Pump();
  EXPECT_EQ(_model->listArchive, (std::vector<std::int32_t>{1, 2, 6, 7}));
}

TEST_F(AchievementTest, ChecksThatFindNothingShowAndSaveNothing) {
  Start();
  // Taken after Start, because the first start itself may save; only later saves matter here.
  const int saves = _model->SaveCount();
  AchievementSystem::Start(_system->SetTriggerAchieveByPlot(999, 0.35f));
  AchievementSystem::Start(_system->SetTriggerAchieveByAttr());
  Pump(2);
  EXPECT_EQ(_model->SaveCount(), saves);
  EXPECT_TRUE(_alerts->shown.empty());
  // The lab life's row needs a lab life.
  AchievementSystem::Start(_system->SetTriggerAchieveByPlot(501, 0.35f));
  Pump();
  EXPECT_FALSE(Unlocked(11));
  // The same plot now reaches row 11, whose plot type is 2. Before this, plot 501 could only
  // unlock row 4.
  Systems().plotType = 2;
  AchievementSystem::Start(_system->SetTriggerAchieveByPlot(501, 0.35f));
  Pump();
  EXPECT_TRUE(Unlocked(11));
}

TEST_F(AchievementTest, AShownPlotLineStartsTheLinesChecks) {
  Start();
  SetHero(AttrType::ZL, 10);
  auto* checks = App::Runtime::Seams::AchievementChecks::Get();
  // The system's initialisation has to leave a handler in the seam; the test never installs one.
  ASSERT_NE(checks, nullptr);
  checks->OnPlotShown(501);
  EXPECT_EQ(_model->listArchive.size(), 1u);
  Pump();
  // Row 4 comes before row 3, so the plot check finishes ahead of the attribute check started by
  // the same line.
  EXPECT_EQ(_model->listArchive, (std::vector<std::int32_t>{1, 4, 3}));
  // A system that is gone starts nothing.
  _system.reset();
  checks->OnPlotShown(801);
  Pump();
  EXPECT_EQ(_model->listArchive.size(), 3u);
}

TEST_F(AchievementTest, TwoPendingChecksOfOneAchievementUnlockAndAlertOnce) {
  Start();
  // Both routines start before the frame passes, so both find row 4 locked. The second has to
  // notice after its wait that the first has already unlocked it.
  AchievementSystem::Start(_system->SetTriggerAchieveByPlot(501, 0.35f));
  AchievementSystem::Start(_system->SetTriggerAchieveByPlot(501, 0.35f));
  Pump();
  EXPECT_EQ(_model->listArchive, (std::vector<std::int32_t>{1, 4}));
  EXPECT_EQ(_alerts->shown.size(), 1u);
  // The title's 10 and the row's 5 once; a double credit would give 20.
  EXPECT_EQ(Prestige(), 15);
}

TEST_F(AchievementTest, MultiPlotRowsNeedEveryPlotInOneLife) {
  Start();
  // A reference to the live list, so clearing it below really empties what the check reads.
  auto& seen = App::Runtime::UserDataManager::Instance()->tempMultiPlots;
  AchievementSystem::Start(_system->SetTriggerAchieveByMultiPlot(701, 0.35f));
  Pump();
  EXPECT_EQ(seen, std::vector<std::int32_t>{701});
  seen.clear();  // a new life
  AchievementSystem::Start(_system->SetTriggerAchieveByMultiPlot(702, 0.35f));
  Pump();
  EXPECT_FALSE(Unlocked(8));
  // 702 is already noted in this life, so 701 completes the pair. The order of the plots does not
  // matter.
  AchievementSystem::Start(_system->SetTriggerAchieveByMultiPlot(701, 0.35f));
  Pump();
  EXPECT_TRUE(Unlocked(8));
}

// The blind-box counters live on the rows in memory: they add up over lives
// and start again from the pack after a restart.
TEST_F(AchievementTest, BlindBoxCountsAddUpOverLivesUntilTheApplicationRestarts) {
  Start();
  for (std::int32_t plot : {601, 602, 601}) {
    AchievementSystem::Start(_system->SetTriggerAchieveByDrawBlindBox(plot, 0.35f));
    Pump();
    Life().Init();  // the next life
  }
  const auto& row = ZEL::App::Config::ConfigManager::Tables().Achievement().Get(5);
  EXPECT_EQ(row.BlindBoxSuccTimes(), 2);
  EXPECT_EQ(row.BlindBoxFailTimes(), 1);
  EXPECT_FALSE(Unlocked(5));
  Reload();  // a restart reads the pack again
  Systems().plotType = 1;
  EXPECT_EQ(ZEL::App::Config::ConfigManager::Tables().Achievement().Get(5).BlindBoxSuccTimes(), 0);
  // The record carries the unlocked list over, but not the blind-box counters.
  Start(_model->Record());
  for (int i = 0; i < 2; ++i) AchievementSystem::Start(_system->SetTriggerAchieveByDrawBlindBox(601, 0.35f));
  Pump();
  EXPECT_FALSE(Unlocked(5));
  AchievementSystem::Start(_system->SetTriggerAchieveByDrawBlindBox(601, 0.35f));
  Pump();
  EXPECT_TRUE(Unlocked(5));
}

TEST_F(AchievementTest, ANewLifeGetsTheTitleAndEveryUnlockedEffect) {
  auto record = std::make_shared<AchieveModelData>();
  record->preSelect = 1;
  record->listArchive = {1, 2};
  Start(record);
  auto& souls = Systems().souls;
  // Only the selected title is passed in; the effect of row 2 comes from the unlocked list. Title
  // and achievement effects on the hero share the key Achieve, while those on the souls are kept
  // apart as CHAchieve and CJAchieve.
  _system->AddAttr(_model->preSelect);
  auto& hero = Life().AllAttrsCtrl;
  EXPECT_EQ(Under(hero, AttrType::ZL, App::Runtime::AttrSourceKey::Achieve), 1);
  EXPECT_EQ(Under(hero, AttrType::WL, App::Runtime::AttrSourceKey::Achieve), 2);
  EXPECT_EQ(Under(souls, AttrType::ZLP, App::Runtime::AttrSourceKey::CHAchieve), 3);
  EXPECT_EQ(Under(souls, AttrType::WLP, App::Runtime::AttrSourceKey::CJAchieve), 4);
  // One refresh for the whole call, not one for each effect.
  EXPECT_EQ(Systems().refreshBaseAttr, 1);
  // A title id without a row is an error and is not skipped.
  EXPECT_THROW(_system->AddAttr(99), std::out_of_range);

  // An unlock during the life adds nothing to it.
  AchievementSystem::Start(_system->SetTriggerAchieveByPlot(501, 0.35f));
  Pump();
  EXPECT_EQ(Under(hero, AttrType::WL, App::Runtime::AttrSourceKey::Achieve), 2);
}

TEST_F(AchievementTest, ListsSortUnlockedByQualityThenLockedById) {
  auto record = std::make_shared<AchieveModelData>();
  record->preSelect = 1;
  record->listArchive = {1, 4, 9};
  Start(record);
  auto& table = ZEL::App::Config::ConfigManager::Tables().Achievement();
  // Quality is changed on the live rows after loading, so the sort must read it from the table
  // when the list is asked for.
  table.Get(9).SetQuality(cfg::TypeQuality::SS);
  table.Get(4).SetQuality(cfg::TypeQuality::A);
  // Moves row 3 to another group, which is why 3 is absent from the list of type 1.
  table.Get(3).SetGroup(2);
  std::vector<std::int32_t> ids;
  for (const auto* row : _system->getListByType(1)) ids.push_back(row->ID());
  // The unlocked rows lead by falling quality: 9 (SS), 4 (A), 1 (B). The locked ones follow by id,
  // including row 11 although this is not a lab life.
  EXPECT_EQ(ids, (std::vector<std::int32_t>{9, 4, 1, 2, 5, 6, 7, 8, 10, 11}));
  ASSERT_EQ(_system->getAchieveList().size(), 1u);  // the titles
  // Rows 1, 4 and 9 are unlocked, giving 10 + 5 + 5.
  EXPECT_EQ(_system->getPrestigeNum(), 20);
  // Blank text and text that is not a number both count as 0, leaving only the 10 of row 1.
  table.Get(4).SetPrestigePoints("  ");
  table.Get(9).SetPrestigePoints("很多");
  EXPECT_EQ(_system->getPrestigeNum(), 10);
}

TEST_F(AchievementTest, TheTitleAlertNamesTheTitleInItsColour) {
  auto& row = ZEL::App::Config::ConfigManager::Tables().Achievement().Get(1);
  row.SetQuality(cfg::TypeQuality::S);
  // The first colour follows the quality: S gives a different one from the B rows of the other
  // tests. The second line appears because this row grants a title.
  EXPECT_EQ(AchievementSystem::AlertContent(row),
            "恭喜获得<color=#E08E23>成就1</color>成就\n该成就激活<color=#E5890A>见习驭灵人</color>称号");
  // An empty record still has its conversion to do, so the start credits the title's 10 points
  // that the last sum includes.
  Start(std::make_shared<AchieveModelData>());
  _system->AddPersistAchievement({4, 4});
  // A second unlock of one id shows again but credits and stamps once.
  EXPECT_EQ(_alerts->shown.size(), 2u);
  EXPECT_EQ(_alerts->shown[0]->title, "提示");
  EXPECT_TRUE(_alerts->shown[0]->onlyOneButton);
  EXPECT_EQ(Prestige(), 10 + 5);
}

TEST_F(AchievementTest, CluesFollowTheTableByIdAndCanBeBought) {
  auto record = std::make_shared<AchieveModelData>();
  // As many clues as the row, but not the row's: clue 9 is gone, clue 2 new.
  record->AchievementClueDict = {{4, {{1, true}, {9, true}}}, {3, {{1, false}}}};
  Start(record);
  const auto& clues = _model->GetAchievementClueDict();
  // Clue 1 keeps its unlocked state, 9 is dropped and 2 is added as locked. Comparing sizes alone
  // would miss this, because both sides hold two clues.
  EXPECT_EQ(clues.at(4), (std::map<std::int32_t, bool>{{1, true}, {2, false}}));
  EXPECT_EQ(clues.count(3), 1u);  // no clue row: left as stored
  EXPECT_EQ(_model->Record()->AchievementClueDict.at(4).size(), 2u);

  const auto& row = ZEL::App::Config::ConfigManager::Tables().Achievement().Get(4);
  auto items = _system->GetClueInfo(row);
  ASSERT_EQ(items.size(), 2u);
  // The locked text is filled in even for an unlocked clue, so a caller must choose by IsUnlocked.
  EXPECT_EQ(items[0].LockText, "线索1：未解锁");
  EXPECT_EQ(items[0].ClueText, "旧报纸");
  EXPECT_EQ(items[0].LingYuCost, 20);
  EXPECT_TRUE(items[0].IsUnlocked);
  EXPECT_FALSE(items[1].IsUnlocked);
  _system->UnlockClue(4, 2);
  _system->UnlockClue(77, 1);  // no entry: nothing
  // Unlocking and booking the cost are separate calls. The stored total of 20 shows that
  // UnlockClue did not book clue 2's price by itself.
  _system->RecordPointCost(20);
  EXPECT_TRUE(_system->GetClueInfo(row)[1].IsUnlocked);
  EXPECT_EQ(_model->Record()->PrestigePointCost, 20);
  EXPECT_FALSE(clues.count(77));
}

TEST_F(AchievementTest, TheRunSaveCarriesTheStartingTotal) {
  Start();
  _system->SetInitTotalArr(42);
  App::Runtime::GlobalStorageSaveData run;
  _model->MakeData(run);
  EXPECT_EQ(run.InitTotalArr, 42);
  // Differs from the 42 still held, so reading 17 from the system proves that the value came from
  // the save data through the model.
  run.InitTotalArr = 17;
  _model->UseData(run);
  EXPECT_EQ(_system->InitTotalArr, 17);

  App::Runtime::RegisterAchieve();
  EXPECT_TRUE(ZEL::App::Storage::FindStorageModel(ZEL::App::Storage::kGameModuleIdentity, "AchieveModelData"));
  EXPECT_TRUE(App::Runtime::QXArchitecture::IsProvided("AchievementModel"));
  EXPECT_TRUE(App::Runtime::QXArchitecture::IsProvided("AchievementSystem"));
}

TEST_F(AchievementTest, TheRecordKeepsItsArchiveKeysInOrder) {
  AchieveModelData d;
  d.listArchive = {1, 4};
  d.preSelect = 1;
  d.AchieveDict = {{1, 1709294400.5}};
  d.AchievementClueDict = {{4, {{1, true}, {2, false}}}};
  d.HasConvert = true;
  d.ConvertCount = 10;
  const std::string json = ZEL::App::Storage::RecordToJson(d);
  // Compares the whole text, so a renamed, moved or added key fails. Dictionary keys are quoted
  // numbers, and counters that were never set are written as 0.
  EXPECT_EQ(json,
            R"({"listArchive":[1,4],"preSelect":1,"AchieveDict":{"1":1709294400.5},)"
            R"("AchievementClueDict":{"4":{"1":true,"2":false}},"HasConvert":true,"ConvertCount":10,)"
            R"("PrestigePointCost":0,"PreviousPoint":0})");
  AchieveModelData back;
  ZEL::App::Storage::ReadRecord(nlohmann::json::parse(json), back);
  EXPECT_EQ(back.AchievementClueDict, d.AchievementClueDict);
  EXPECT_DOUBLE_EQ(back.AchieveDict.at(1), 1709294400.5);
}

}  // namespace
