/*
 * Brings the plot engine up for a test on a small set of config rows, with the doubles from the
 * header standing behind the seams. BuildConfig supplies the rows and then hands over to the
 * test's BuildPlots; SetUp installs the doubles, fills their attribute stores and touches the
 * engine last. StartLife then puts a life on top of that, and Storage connects the run save when a
 * test first asks for it. ChangeRecorder listens to the engine's plot changes for as long as it
 * exists.
 */
#include "tests/support/game/PlotEngineSupport.h"

#include "App/Config/ConfigManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/userdata/UserDataManager.h"

namespace PlotEngineTest {

using namespace App::Runtime;

namespace {

std::shared_ptr<cfg::PeriodDefine> PeriodRow(std::int32_t id, std::int32_t lvl, std::string name) {
  auto row = std::make_shared<cfg::PeriodDefine>();
  row->SetID(id);
  row->SetType(1);
  row->SetLvl(lvl);
  row->SetName(std::move(name));
  return row;
}

std::shared_ptr<cfg::TalentDefine> TalentRow(std::int32_t id, AttrType plus, AttrType minus) {
  auto row = std::make_shared<cfg::TalentDefine>();
  row->SetID(id);
  row->SetName("天赋" + std::to_string(id));
  row->SetAddValueByPlusAttr(plus);
  row->SetAddValueByMinusAttr(minus);
  return row;
}

// The id serves both as the row's own ID and as the ItemID it points to, so TreasureRow(200102, 0)
// belongs to the item row 200102 added in BuildConfig.
std::shared_ptr<cfg::item::ItemTreasureCfg> TreasureRow(std::int32_t id, std::int32_t lockStatus) {
  auto row = std::make_shared<cfg::item::ItemTreasureCfg>();
  row->SetID(id);
  row->SetItemID(id);
  row->SetLockStatus(lockStatus);
  return row;
}

}  // namespace

// The ids here are relied on elsewhere: StartLife is born into period 1001, and its default
// chapter 1 with difficulty 0 matches the chapter row below. Change them together. BuildPlots runs
// last, when the standard rows are already in the config.
void EngineFixture::BuildConfig(GameTest::TestConfig& config) {
  config.Add<cfg::Period>(PeriodRow(1001, 1, "凡人"));
  config.Add<cfg::Period>(PeriodRow(1002, 2, "通灵"));
  config.Add<cfg::Talent>(TalentRow(3001, AttrType::NU, AttrType::ZS));
  config.Add<cfg::Talent>(TalentRow(3002, AttrType::NU, AttrType::ZS));
  config.Add<cfg::Talent>(TalentRow(3003, AttrType::ZL, AttrType::NU));
  auto bell = GameTest::ItemRow(200102, "引魂铃", 2, 2);
  bell->SetQuality(cfg::TypeQuality::S);
  config.Add<cfg::item::Item>(bell);
  config.Add<cfg::item::Treasure>(TreasureRow(200101, 1));
  config.Add<cfg::item::Treasure>(TreasureRow(200102, 0));
  auto mediumB = GameTest::ItemRow(300101, "纸人", 3, 2);
  mediumB->SetQuality(cfg::TypeQuality::B);
  config.Add<cfg::item::Item>(mediumB);
  auto mediumSS = GameTest::ItemRow(300102, "血玉", 3, 2);
  mediumSS->SetQuality(cfg::TypeQuality::SS);
  config.Add<cfg::item::Item>(mediumSS);
  auto candleB = GameTest::ItemRow(400101, "白烛", 4, 2);
  candleB->SetQuality(cfg::TypeQuality::B);
  config.Add<cfg::item::Item>(candleB);
  auto chapter = std::make_shared<cfg::ChapterManager::ChapterInfoCfg>();
  chapter->SetId(1);
  chapter->SetDifficulty(0);
  chapter->SetBasePeriod(1001);
  config.Add<cfg::ChapterManager::ChapterInfo>(chapter);
  config.Vertical().SetTotalAssignAttr(20);
  BuildPlots(config);
}

void EngineFixture::SetUp() {
  GameTest::GameFixture::SetUp();
  Life();
  ::App::Runtime::Seams::PlayScreen::Set(screen);
  ::App::Runtime::Seams::Notices::Set(toasts);
  ::App::Runtime::Seams::TreasureRunState::Set(equipment);
  ::App::Runtime::Seams::TalentTreeState::Set(equipment);
  ::App::Runtime::Seams::PartnerState::Set(equipment);
  ::App::Runtime::Seams::Medium::Set(medium);
  ::App::Runtime::Seams::CandleRunState::Set(candle);
  // The seams and the fixture's members share the same doubles, so filling the stores after the
  // Set calls still reaches what the engine sees. All three start from the same Attr rows, which
  // is why this has to wait for the base SetUp.
  const auto& attrs = ZEL::App::Config::ConfigManager::Tables().Attr().DataList();
  equipment->treasureAttrs.Init(attrs);
  medium->attrs.Init(attrs);
  candle->attrs.Init(attrs);
  // The engine comes up now, so it is the run state's view of the plot.
  Plots();
}

void EngineFixture::TearDown() {
  _storageReady = false;
  GameTest::GameFixture::TearDown();
}

void EngineFixture::MakeFull() { Await(Plots().MakeFullPlot()); }

// Init comes last because it starts from the plot type, chapter, difficulty and birth period set
// before it. The birth period is 1001 whatever chapter is passed, and the difficulty is cast to
// the enum without a range check.
void EngineFixture::StartLife(std::int32_t chapter, std::int32_t difficulty) {
  MakeFull();
  auto& life = Life();
  Plots().SetPlotType(PLOTTYPE::PlotType1);
  life.ChapterId = chapter;
  life.gameDifficult = static_cast<GameDifficult>(difficulty);
  life.PromotionCtrl().SetBirthPeriod(1001, true);
  Plots().Init();
}

// Registers the user data and the engine on the first call only; later calls return the same
// system. GameStorageSystem must already be in the architecture, as the pointer is used directly.
GameStorageSystem& EngineFixture::Storage() {
  auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
  if (!_storageReady) {
    storage->Register(GameStorageSystem::kUserDataManager, *UserDataManager::Instance());
    storage->Register(GameStorageSystem::kPlotManager, Plots());
    _storageReady = true;
  }
  return *storage;
}

// The callback captures this, so a recorder has to stay where it was built. The recorded pointers
// are not owned and are good only while the plot rows live.
ChangeRecorder::ChangeRecorder()
    : _handle(PlotManager::Instance()->PlotChangeEvent.Register([this](const PlotDefine* p) { plots.push_back(p); })) {}

// Without this, the next plot change would push into a destroyed vector.
ChangeRecorder::~ChangeRecorder() { _handle->Unregister(); }

}  // namespace PlotEngineTest
