/*
 * Sets up and takes down the game world around each test, largely by pointing process-wide hooks
 * at objects the fixture owns. SetUp loads the configuration first, since the attribute store is
 * built from its tables, then installs the random source, the clock, the item store and the
 * doubles. Life initialises the run state on demand, and Reload swaps the tables and what was
 * built from them in mid-test. TearDown releases the hooks, several of which would otherwise reach
 * into a destroyed fixture.
 */
#include "tests/support/game/GameFixture.h"

#include <cstdlib>

#include "App/Config/ConfigManager.h"
#include "framework/services/IAd.h"
#include "framework/ui/core/UIRegistration.h"
#include "framework/ui/dialogs/UIManagerExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/content/Content.h"
#include "platform/device/Screen.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "platform/core/FrameDriver.h"
#include "tests/support/TempDir.h"

namespace GameTest {

using App::Runtime::GameRandom;
using App::Runtime::ItemHelper;
using App::Runtime::StaticHelper;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::Utils::TimeUtil;

namespace {
// Each test program has a data folder of its own (the default the engine
// falls back to when a test sets none): copies of one program run side by
// side without sharing a preferences file.
struct ProcessDataFolder {
  // The member dir is initialised before this body runs, although it is declared below. The final
  // 1 overwrites a value inherited from the environment.
  ProcessDataFolder() { ::setenv("QX_DATA_DIR", dir.Path().c_str(), 1); }
  ZelTest::TempDir dir{"zel-test-data"};
};
const ProcessDataFolder g_dataFolder;

// The device clock follows the engine's real time from the instant set.
double g_deviceBase = TestClock::kStart;
// The device clock reads g_deviceBase plus the real time passed since this base: set to 1000 at
// real time 5, it reads 1002.5 at real time 7.5.
double g_realtimeBase = 0.0;
}  // namespace

// The clock function captures nothing and reads the two globals, so it does not depend on the
// TestClock object, and the latest Set counts for the whole program.
void TestClock::Set(double unixSeconds) {
  g_deviceBase = unixSeconds;
  g_realtimeBase = Engine::Time::realtimeSinceStartupAsDouble();
  TimeUtil::SetDeviceClock(
      [] { return g_deviceBase + (Engine::Time::realtimeSinceStartupAsDouble() - g_realtimeBase); });
  TimeUtil::SetServerTime(unixSeconds);
}

// Starts from the current game time, so frames already run are kept: two seconds after kStart,
// Advance(60) leads to kStart + 62.
void TestClock::Advance(double seconds) { Set(Now() + seconds); }

double TestClock::Now() const { return TimeUtil::CurrentUnixTime(); }

void GameFixture::SetUp() {
  Engine::FrameDriver::Reset();
  ConfigManager::Reset();

  _config = StandardConfig();
  BuildConfig(_config);
  _config.Load();

  SeedRandom(kSeed);
  _clock.Set(TestClock::kStart);

  StaticHelper::uid = "10086";
  _heroAttrs = std::make_unique<App::Runtime::AllAttrsCtrl>();
  _heroAttrs->Init(ConfigManager::Tables().Attr().DataList());
  // The lambda looks up _heroAttrs on each call, so the store Reload creates is found without
  // installing the source again. It captures the fixture, which is why TearDown must clear it.
  StaticHelper::SetHeroAttrsSource([this] { return _heroAttrs.get(); });

  _store = std::make_shared<FakeItemStore>();
  ItemHelper::SetStore(_store);
  ItemHelper::Init();
  // Zeroed after Init, so that tests count only the saves they cause themselves.
  _store->saveRequests = 0;
  _store->uploadRequests = 0;

  _records = std::make_shared<FakeRecordStore>();
  App::Runtime::IRecordStore::SetCurrent(_records);
  _screens = std::make_shared<HeadlessScreens>();
  UseHeadlessScreens();
  // One object stands behind all five seams, so state set through Systems() is shared between
  // them.
  _systems = std::make_shared<FakeSystems>();
  App::Runtime::Seams::SoulRunState::Set(_systems);
  App::Runtime::Seams::ImmortalRunState::Set(_systems);
  App::Runtime::Seams::MallRewards::Set(_systems);
  App::Runtime::Seams::MysteryRewards::Set(_systems);
  App::Runtime::Seams::PlotState::Set(_systems);
  _life.reset();
}

App::Runtime::GlobalUserData& GameFixture::Life() {
  auto* manager = App::Runtime::UserDataManager::Instance();
  // On first use the weak pointer is empty and differs from the manager's state, so Init runs. It
  // runs again when a new world has brought a new state, while later calls in the same world skip
  // it.
  if (_life.lock() != manager->globalUserData) {
    manager->globalUserData->Init();
    _life = manager->globalUserData;
  }
  return *manager->globalUserData;
}

void GameFixture::EnableUi() {
  Engine::ContentLoader::Reset();
  ZEL::Manager::ResManager::Reset();
  Engine::Screen::SetResolution(1080, 2160);
  ZEL::Core::UI::RegisterFrameworkUIComponents();
  ZEL::App::Views::RegisterDialogViews();
  // Tells TearDown to drop the loaded content and resources too.
  _ui = true;
}

void GameFixture::TearDown() {
  App::Runtime::IRecordStore::SetCurrent(nullptr);
  App::Runtime::QXArchitecture::ResetProviders();
  ZEL::App::Services::IAd::SetCurrent(nullptr);
  StaticHelper::ResetPause();
  StaticHelper::SetNetworkReachability(nullptr);
  Engine::Time::SetTimeScale(1.0f);
  ItemHelper::SetStore(nullptr);
  StaticHelper::SetHeroAttrsSource(nullptr);
  StaticHelper::uid.clear();
  GameRandom::SetGenerator(nullptr);
  Engine::FrameDriver::Reset();
  // The run state can point into the tables, as Reload notes, so they go only after the driver's
  // reset.
  ConfigManager::Reset();
  TimeUtil::SetDeviceClock(nullptr);
  ZEL::App::Views::WaitingView::ReleaseAllRequests();
  if (_ui) {
    Engine::ContentLoader::Reset();
    ZEL::Manager::ResManager::Reset();
    _ui = false;
  }
}
void GameFixture::UseHeadlessScreens() {
  App::Runtime::Seams::ScreenFlow::Set(_screens);
  App::Runtime::Seams::UseItemDialog::Set(_screens);
  App::Runtime::Seams::GainsDialog::Set(_screens);
}

void GameFixture::Reload() {
  // The life's current period points into the tables about to be replaced:
  // a restart would begin without one.
  if (!_life.expired()) Life().PromotionCtrl().Reset();
  _config.Load();
  _heroAttrs = std::make_unique<App::Runtime::AllAttrsCtrl>();
  _heroAttrs->Init(ConfigManager::Tables().Attr().DataList());
  // The item store is kept, and its save counters run on, unlike in SetUp.
  ItemHelper::Init();
  // A reference obtained from Systems() before Reload belongs to the old double; fetch it again
  // afterwards.
  _systems = std::make_shared<FakeSystems>();
  App::Runtime::Seams::SoulRunState::Set(_systems);
  App::Runtime::Seams::ImmortalRunState::Set(_systems);
  App::Runtime::Seams::MallRewards::Set(_systems);
  App::Runtime::Seams::MysteryRewards::Set(_systems);
  App::Runtime::Seams::PlotState::Set(_systems);
}

// The game and Random() use the same generator, so a draw a test makes itself also shifts the
// game's later draws.
void GameFixture::SeedRandom(int seed) {
  _random = std::make_shared<Engine::RandomGenerator>(seed);
  GameRandom::SetGenerator(_random);
}

void GameFixture::Pump(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Engine::FrameDriver::Step(dt);
}

}  // namespace GameTest
