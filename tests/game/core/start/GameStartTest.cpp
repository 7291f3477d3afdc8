// The game scene's start-up over recording doubles of the shell's side and
// the real save store.
#include "game/core/start/GameStart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "framework/storage/PlayerPrefs.h"
#include "framework/ui/audio/AudioManager.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/storage/StorageManager.h"
#include "tests/support/game/StorageTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameFixture.h"

namespace {

using namespace App::Runtime;
using ZEL::App::Storage::StorageManager;

// Answers each request of the start-up at once and notes it in one shared list, so a test can
// compare the order of steps across all services.
class RecordingServices : public IGameStartServices {
 public:
  std::optional<StartUserInfo> UserInfo() override { return user; }
  void PaymentInitialize(const std::string& uid, const std::string& authId) override {
    calls.push_back("payments " + uid + " " + authId);
  }
  Engine::Task<bool> UpdateProducts() override {
    calls.push_back("products");
    // Answers are used up front to back; once the queue is empty, each update succeeds.
    bool ok = productAnswers.empty() ? true : productAnswers.front();
    if (!productAnswers.empty()) productAnswers.pop_front();
    return Engine::Tasks::FromResult(ok);
  }
  // The function number is part of the noted text, so the unlock checks can be told apart in the
  // expected order.
  Engine::Task<bool> CanUnlockFunction(int function, bool debug) override {
    calls.push_back("function " + std::to_string(function) + (debug ? " debug" : ""));
    return Engine::Tasks::FromResult(true);
  }
  Engine::Task<bool> CanPay() override {
    calls.push_back("pay");
    return Engine::Tasks::FromResult(true);
  }
  void RecoverUnfinishTransaction(std::int64_t userId) override {
    calls.push_back("recover " + std::to_string(userId));
  }
  Engine::Task<void> InitConfig() override {
    calls.push_back("config");
    // Throws from the call itself instead of returning a failed task, once for each failure asked
    // for. The attempt is noted before the throw.
    if (configFailures > 0) {
      --configFailures;
      throw std::runtime_error("pack missing");
    }
    return Engine::Tasks::Completed();
  }
  Engine::Task<void> OpenHub() override {
    calls.push_back("hub");
    return Engine::Tasks::Completed();
  }
  Engine::Task<void> ShowAlert(std::string title, std::string content, std::string button) override {
    calls.push_back("alert " + title + " " + content + " " + button);
    return Engine::Tasks::Completed();
  }
  Engine::Task<bool> AskRetryAfterFailure(std::string step, std::string error) override {
    calls.push_back("failed " + step + ": " + error);
    // The same answer is given each time. With retry on, configFailures must be finite, as it is
    // here, or the start-up would repeat without end.
    return Engine::Tasks::FromResult(retry);
  }
  void ArchitectureUp() override { calls.push_back("architecture"); }
  void CloseEntry() override { calls.push_back("close entry"); }
  void Quit() override { calls.push_back("quit"); }

  // The last value separates a visitor, 0, from a bound account, 1; purchases are recovered for
  // the second.
  StartUserInfo user{12345, "auth-1", 0};
  std::deque<bool> productAnswers;
  int configFailures = 0;
  bool retry = true;
  std::vector<std::string> calls;
};

// Gives each start-up a real store in a temporary folder, with the path, password and notices set
// before the test body runs.
class GameStartTest : public GameTest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Engine::Application::SetPersistentDataPath(dir.Path().string());
    StorageManager::SetPassword(StorageTest::TestPassword());
    ::App::Runtime::Seams::StorageNotices::Set(std::make_shared<StorageTest::RecordingNotices>());
  }
  void TearDown() override {
    // Writes still under way must finish while the frames are pumped, so this comes before the
    // frame driver is reset.
    EXPECT_TRUE(StorageTest::SettleWrites([this] { Pump(); }));
    Engine::FrameDriver::Reset();
    GameFixture::TearDown();
  }
  // True means that the task ended, not that the game started: a run that ends in quitting
  // completes too. Tests therefore also check IsStarted.
  bool Run(GameStart& start) {
    auto task = start.Startup();
    EXPECT_TRUE(ZelTest::WaitUntil("the start-up", [&] { return task.IsCompleted(); }, [this] { Pump(); }));
    if (task.IsFaulted()) ADD_FAILURE() << "the start-up task failed";
    return task.IsCompleted();
  }
  ZelTest::TempDir dir{"gamestart"};
  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
};

TEST_F(GameStartTest, StepsInOrderWithTheProductRetry) {
  // Two refusals cause two alerts, each followed by another update, and the third answer lets the
  // start-up go on.
  services->productAnswers = {false, false, true};
  GameStart start(services);
  ASSERT_TRUE(Run(start));
  EXPECT_TRUE(start.IsStarted());
  const std::string alert = std::string("alert 提示 ") + kProductsFailedText + " 确定";
  const std::vector<std::string> expected = {
      "config", "payments 12345 auth-1", "products", alert, "products", alert, "products",
      "function 1", "pay", "function 5", "architecture", "hub", "close entry"};
  EXPECT_EQ(services->calls, expected) << "a visitor gets no purchase recovery";
  // No file name was set on the start object, so the user id serves as one.
  EXPECT_EQ(start.storageFilename, "12345");
  EXPECT_EQ(StorageManager::Filename(), "12345");
  EXPECT_EQ(StorageManager::UserId(), 12345);
  EXPECT_EQ(StaticHelper::uid, "12345");
  EXPECT_TRUE(StaticHelper::BredeemCode && StaticHelper::IsPay && StaticHelper::BmonthCard);
  // The player has no stored volume here, and the start-up sets 0.85.
  EXPECT_FLOAT_EQ(ZEL::Core::Audio::AudioManager::Instance()->MusicVolume(), 0.85f);
  // The run save's participants of the game core, and the plot tables made.
  std::vector<std::string_view> participants;
  for (const auto& [name, participant] :
       QXArchitecture::Interface().GetSystem<GameStorageSystem>()->Participants())
    participants.push_back(name);
  // The comparison covers order as well as names, so a participant added or moved changes this
  // expectation.
  EXPECT_EQ(participants, (std::vector<std::string_view>{GameStorageSystem::kUserDataManager,
                                                         GameStorageSystem::kPlotManager,
                                                         GameStorageSystem::kBattleSystem}));
  EXPECT_FALSE(PlotManager::Instance()->PlotDatas1().empty());
}

TEST_F(GameStartTest, ABoundAccountRecoversPurchasesAndKeepsItsVolume) {
  services->user = StartUserInfo{777, "tap-9", 1};
  // Stored before the start-up runs, which has to find the key and keep it.
  ZEL::Core::Storage::PlayerPrefs::SetFloat(ZEL::Core::Audio::AudioManager::BGMVolKey, 0.3f);
  GameStart start(services);
  // A name given before Startup is kept and not replaced by the user id.
  start.storageFilename = "slot";
  ASSERT_TRUE(Run(start));
  // Recovery is the last but one call; in the visitor's run that place belongs to opening the hub.
  EXPECT_EQ(services->calls[services->calls.size() - 2], "recover 777");
  EXPECT_EQ(StorageManager::Filename(), "slot");
  EXPECT_TRUE(ZEL::Core::Storage::PlayerPrefs::HasKey(ZEL::Core::Audio::AudioManager::BGMVolKey))
      << "the player's audio settings stay";
}

TEST_F(GameStartTest, AFailedStepAsksRetryOrQuit) {
  // One failure, then success: the same step runs again after the question, and the start-up
  // completes.
  services->configFailures = 1;
  GameStart start(services);
  ASSERT_TRUE(Run(start));
  EXPECT_EQ(services->calls[0], "config");
  EXPECT_EQ(services->calls[1], "failed configuration: pack missing");
  EXPECT_EQ(services->calls[2], "config");
  EXPECT_TRUE(start.IsStarted());

  // The second case needs a fresh world within the same test, so the base fixture is taken down
  // and set up by hand, and the path and password are set again for the new store.
  Engine::FrameDriver::Reset();
  GameFixture::TearDown();
  GameFixture::SetUp();
  Engine::Application::SetPersistentDataPath(dir.Path().string());
  StorageManager::SetPassword(StorageTest::TestPassword());
  auto quitting = std::make_shared<RecordingServices>();
  quitting->configFailures = 1;
  quitting->retry = false;
  GameStart again(quitting);
  ASSERT_TRUE(Run(again));
  EXPECT_FALSE(again.IsStarted());
  // After the refusal to retry, quitting is the last call: no payments, products or hub follow.
  EXPECT_EQ(quitting->calls, (std::vector<std::string>{"config", "failed configuration: pack missing", "quit"}));
}

}  // namespace
