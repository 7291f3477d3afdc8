#include "tests/support/game/GameFixture.h"

#include "App/Config/ConfigManager.h"
#include "framework/utils/TimeUtil.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/items/ItemHelper.h"
#include "platform/core/FrameDriver.h"

namespace GameTest {

using App::Runtime::GameRandom;
using App::Runtime::ItemHelper;
using App::Runtime::StaticHelper;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::Utils::TimeUtil;

namespace {
// The device clock follows the engine's real time from the instant set.
double g_deviceBase = TestClock::kStart;
double g_realtimeBase = 0.0;
}  // namespace

void TestClock::Set(double unixSeconds) {
  g_deviceBase = unixSeconds;
  g_realtimeBase = Engine::Time::realtimeSinceStartupAsDouble();
  TimeUtil::SetDeviceClock(
      [] { return g_deviceBase + (Engine::Time::realtimeSinceStartupAsDouble() - g_realtimeBase); });
  TimeUtil::SetServerTime(unixSeconds);
}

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
  StaticHelper::SetHeroAttrsSource([this] { return _heroAttrs.get(); });

  _store = std::make_shared<FakeItemStore>();
  ItemHelper::SetStore(_store);
  ItemHelper::Init();
  _store->saveRequests = 0;
  _store->uploadRequests = 0;
}

void GameFixture::TearDown() {
  ItemHelper::SetStore(nullptr);
  StaticHelper::SetHeroAttrsSource(nullptr);
  StaticHelper::uid.clear();
  GameRandom::SetGenerator(nullptr);
  Engine::FrameDriver::Reset();
  ConfigManager::Reset();
  TimeUtil::SetDeviceClock(nullptr);
}

void GameFixture::Reload() {
  _config.Load();
  _heroAttrs = std::make_unique<App::Runtime::AllAttrsCtrl>();
  _heroAttrs->Init(ConfigManager::Tables().Attr().DataList());
  ItemHelper::Init();
}

void GameFixture::SeedRandom(int seed) {
  _random = std::make_shared<Engine::RandomGenerator>(seed);
  GameRandom::SetGenerator(_random);
}

void GameFixture::Pump(int frames, float dt) {
  for (int i = 0; i < frames; ++i) Engine::FrameDriver::Step(dt);
}

}  // namespace GameTest
