// The end of a run: a write that failed (a full disk, say) is tried again
// until one succeeds or the program quits, and the end says which.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "game/app/TesterRun.h"
#include "platform/tasks/ThreadPool.h"
#include "tests/support/Waits.h"
#include "tests/support/game/StorageTestSupport.h"

namespace StorageTest {
namespace {

using Game::App::LastWrite;

// The longest one write may take here (a synced write on a busy machine).
constexpr double kWriteSeconds = static_cast<double>(ZelTest::kBackgroundLimit.count());

class LastWriteTest : public StoreFixture {};

TEST_F(LastWriteTest, AFailedLastWriteIsTriedAgainUntilItSucceedsOrTheProgramQuits) {
  struct Case {
    const char* name;
    bool roomComesBack;  // else the player quits
    LastWrite end;
  };
  const Case cases[] = {
      {"room comes back", true, LastWrite::Written},
      {"the player quits", false, LastWrite::Quit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Engine::Application::ResetQuit();
    ASSERT_TRUE(Start().IsSucceeded());
    ASSERT_TRUE(Settle());
    const int onDisk = Decode(Paths().Main())->progress;

    files->failAlways = Op::WriteTemporary;  // the disk is full
    Profile()->level = 19;
    StorageManager::SaveData();
    int told = 0, mostFailures = 0;
    const auto began = std::chrono::steady_clock::now();
    // Half a second a frame: the store tries again every few frames.
    auto frame = [&] {
      Engine::FrameDriver::Step(0.5f);
      Engine::ThreadPool::WaitForAnyJob(std::chrono::milliseconds(1));
      mostFailures = std::max(mostFailures, StorageManager::ConsecutiveFailures());
      // After three tries; changed only while no write runs (the worker reads it).
      if (mostFailures >= 3 && !StorageManager::IsSaving() && files->failAlways) {
        if (c.roomComesBack) {
          files->failAlways.reset();
        } else {
          Engine::Application::Quit();  // the store writes once more, and fails
        }
      }
      if (std::chrono::steady_clock::now() - began > ZelTest::kBackgroundLimit && !Engine::Application::isQuitting()) {
        ADD_FAILURE() << "waited " << ZelTest::kBackgroundLimit.count() << " s for the last write";
        Engine::Application::Quit();
      }
      return !Engine::Application::isQuitting();
    };
    const LastWrite end = Game::App::WaitForTheLastWrite(frame, kWriteSeconds, 0.0, [&] { ++told; });
    EXPECT_EQ(end, c.end) << Game::App::LastWriteName(end);
    EXPECT_EQ(told, 1) << "said once that it is tried again";
    EXPECT_GE(mostFailures, 3) << "tried again while the disk was full";
    EXPECT_EQ(notices->saveFailedAlerts, 1);
    const auto main = Decode(Paths().Main());
    ASSERT_NE(main, nullptr);
    if (c.roomComesBack) {
      EXPECT_EQ(main->progress, StorageManager::Progress());
      EXPECT_EQ(StorageManager::ProgressOnDisk(), StorageManager::Progress());
      EXPECT_FALSE(StorageManager::WritesFailing());
    } else {
      EXPECT_EQ(main->progress, onDisk) << "what was on the disk stays";
      EXPECT_LT(StorageManager::ProgressOnDisk(), StorageManager::Progress());
    }
  }
}

// Nothing failed: the end comes as soon as the last write is on the disk,
// without a word of retrying.
TEST_F(LastWriteTest, AWriteThatGoesThroughEndsTheWaitAtOnce) {
  ASSERT_TRUE(Start().IsSucceeded());
  Profile()->level = 7;
  StorageManager::SaveData();
  int told = 0;
  auto frame = [] {
    Engine::FrameDriver::Step(0.02f);
    Engine::ThreadPool::WaitForAnyJob(std::chrono::milliseconds(2));
    return true;
  };
  EXPECT_EQ(Game::App::WaitForTheLastWrite(frame, kWriteSeconds, 0.0, [&] { ++told; }), LastWrite::Written);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(Decode(Paths().Main())->progress, StorageManager::Progress());
}

}  // namespace
}  // namespace StorageTest
