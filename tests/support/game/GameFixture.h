#pragma once
// The fixture of the game's tests: a fresh engine world, the standard tiny
// configuration (TestConfig.h) loaded through the real loader, a seeded
// random source, a settable clock, a frame pump, the inventory over a
// recording save store, and a hero attribute store for the attribute texts.
//
//   class ShopTest : public GameTest::GameFixture {
//    protected:
//     void BuildConfig(GameTest::TestConfig& config) override { config.Add<cfg::item::Item>(...); }
//   };
//   TEST_F(ShopTest, ...) {
//     GameTest::EventRecorder<App::Runtime::ItemTypeEvent> events;
//     App::Runtime::ItemHelper::AddItemByFlag("money", 100);
//     Pump(3);
//     EXPECT_EQ(events.Count(), 1u);
//   }
//
// It also installs doubles of the run records of the save store
// (Records()), of the screens (Screens(), headless: continuations run at
// once) and of the systems above the game core (Systems()), and resets the
// architecture's providers, the ad service and the pause counter after each
// test. Tests that open real dialogs (alerts, the waiting spinner) call
// EnableUi() first. Life() is the run state, initialised on first use.
//
// Everything it sets is process state of the test program only (no files),
// so test programs may run side by side.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/event/TypeEventSystem.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/items/IItemStore.h"
#include "platform/math/Random.h"
#include "game/core/userdata/GlobalUserData.h"
#include "tests/support/game/RunDoubles.h"
#include "tests/support/game/TestConfig.h"

namespace GameTest {

// A save store double: hands out one ItemsData record and counts save
// requests.
class FakeItemStore : public App::Runtime::IItemStore {
 public:
  std::shared_ptr<App::Runtime::ItemsData> GetItemsData() override { return record; }
  void SaveData(bool immediateUpload) override {
    ++saveRequests;
    if (immediateUpload) ++uploadRequests;
  }

  // The record the inventory works on; none makes the inventory use one of
  // its own.
  std::shared_ptr<App::Runtime::ItemsData> record = std::make_shared<App::Runtime::ItemsData>();
  int saveRequests = 0;
  int uploadRequests = 0;
};

// The game clock (the server-synchronised TimeUtil) and the device clock,
// both at a chosen instant; they move on with the frames the pump runs and
// with Advance.
class TestClock {
 public:
  // 2024-03-01 12:00:00 UTC.
  static constexpr double kStart = 1709294400.0;

  void Set(double unixSeconds);
  void Advance(double seconds);
  double Now() const;
};

// Records every event of type T sent on the global bus while it lives.
template <class T>
class EventRecorder {
 public:
  EventRecorder() : _handle(ZEL::Event::TypeEventSystem::Global().Register<T>([this](const T& e) { _events.push_back(e); })) {}
  ~EventRecorder() { _handle->Unregister(); }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  const std::vector<T>& Events() const { return _events; }
  std::size_t Count() const { return _events.size(); }
  const T& Last() const { return _events.back(); }
  void Clear() { _events.clear(); }

 private:
  std::vector<T> _events;
  std::shared_ptr<ZEL::Event::IUnregister> _handle;
};

class GameFixture : public ::testing::Test {
 protected:
  static constexpr int kSeed = 20240301;
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override;
  void TearDown() override;

  // Changes the standard configuration before it is loaded.
  virtual void BuildConfig(TestConfig& config) { (void)config; }

  // The configuration loaded; after changing it, Reload publishes it again
  // and starts the inventory afresh.
  TestConfig& Config() { return _config; }
  void Reload();

  // A fresh generator with the seed for every game draw.
  void SeedRandom(int seed);
  Engine::RandomGenerator& Random() { return *_random; }

  TestClock& Clock() { return _clock; }
  // Runs `frames` frames of `dt` seconds each (the clock moves with them).
  void Pump(int frames = 1, float dt = kFrame);

  FakeItemStore& Store() { return *_store; }
  // A store over every Attr row, used for the attribute names.
  App::Runtime::AllAttrsCtrl& HeroAttrs() { return *_heroAttrs; }

  FakeRecordStore& Records() { return *_records; }
  HeadlessScreens& Screens() { return *_screens; }
  // Puts the headless screens back in the screen flow, the skip-ad question
  // and the rewards dialog (SetUp does).
  void UseHeadlessScreens();
  FakeSystems& Systems() { return *_systems; }
  // The run state (UserDataManager's), initialised (GlobalUserData::Init)
  // on first use in a test and in each new world.
  App::Runtime::GlobalUserData& Life();

  // The view manager over the project's dialog templates (content/ui).
  void EnableUi();
  // Runs frames until the task completes (at most `limit`).
  template <class T>
  T Await(Engine::Task<T> task, int limit = 300) {
    for (int i = 0; i < limit && !task.IsCompleted(); ++i) Pump();
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }

 private:
  TestConfig _config;
  std::shared_ptr<Engine::RandomGenerator> _random;
  TestClock _clock;
  std::shared_ptr<FakeItemStore> _store;
  std::unique_ptr<App::Runtime::AllAttrsCtrl> _heroAttrs;
  std::shared_ptr<FakeRecordStore> _records;
  std::shared_ptr<HeadlessScreens> _screens;
  std::shared_ptr<FakeSystems> _systems;
  // The run state initialised in this test (a new world makes a new one).
  std::weak_ptr<App::Runtime::GlobalUserData> _life;
  bool _ui = false;
};

}  // namespace GameTest
