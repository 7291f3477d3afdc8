// The save store killed at random moments: a child process saves in a loop
// and reports each write that reached the disk; the parent kills it with
// SIGKILL, then checks that the files left behind all decode and that the
// store loads at least the last state reported as written.
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/game/StorageTestSupport.h"

namespace StorageTest {
namespace {

namespace fs = std::filesystem;
constexpr const char* kChildFolderVariable = "ZEL_STORAGE_CRASH_DIR";
constexpr std::int64_t kCrashUser = 4242;

void Report(const std::string& line) {
  const std::string text = line + "\n";
  (void)!::write(STDOUT_FILENO, text.data(), text.size());
}

// The child: runs only when started by the test below.
TEST(DISABLED_StorageCrashChild, SavesUntilKilled) {
  const char* folder = std::getenv(kChildFolderVariable);
  if (folder == nullptr) GTEST_SKIP() << "started by StorageCrash only";
  Engine::FrameDriver::Reset();
  Engine::Application::SetPersistentDataPath(folder);
  RegisterTestRecords();
  StorageManager::SetPassword(TestPassword());
  ::App::Runtime::Seams::StorageNotices::Set(std::make_shared<RecordingNotices>());
  auto start = StorageManager::Startup("save", kCrashUser, false, 600);
  while (!start.IsCompleted()) Engine::FrameDriver::Step(0.02f);
  start.Result();
  Report("loaded " + std::to_string(StorageManager::Progress()));
  auto profile = StorageManager::GetStorageModel<TestProfile>();
  auto bag = StorageManager::GetStorageModel<TestBag>();
  for (int round = 0; round < 100000; ++round) {
    const int written = StorageManager::LastWrittenProgress();
    profile->level = StorageManager::Progress() + 1;  // the record tells which write it belongs to
    for (int k = 0; k < 50; ++k) bag->Data[(round * 50 + k) % 3000] = round;
    StorageManager::SaveData();
    while (StorageManager::LastWrittenProgress() == written) Engine::FrameDriver::Step(0.02f);
    Report("written " + std::to_string(StorageManager::LastWrittenProgress()));
  }
}

struct ChildRun {
  int lastWritten = 0;
  bool loaded = false;
  std::string output;
};

// Starts the child, kills it `lifetime` after its start, or after it said
// `after` ("loaded ", "written "; the wait for it is capped generously and
// named on failure), and collects what it said.
ChildRun RunAndKill(const std::string& folder, std::chrono::microseconds lifetime, const std::string& after) {
  std::vector<std::string> args = {"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                   "--gtest_filter=DISABLED_StorageCrashChild.SavesUntilKilled"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, kChildFolderVariable, std::strlen(kChildFolderVariable)) != 0) env.emplace_back(*e);
  env.push_back(std::string(kChildFolderVariable) + "=" + folder);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  ChildRun run;
  char buffer[4096];
  if (!after.empty()) {
    const auto limit = ZelTest::kBackgroundLimit;
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (run.output.find(after) == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
      pollfd p{pipeFds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      run.output.append(buffer, static_cast<std::size_t>(n));
    }
    if (run.output.find(after) == std::string::npos)
      ADD_FAILURE() << "the child did not say \"" << after << "\" within " << limit.count() << " s; it said:\n"
                    << run.output;
  }
  std::this_thread::sleep_for(lifetime);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);

  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  std::size_t at = 0;
  while (at < run.output.size()) {
    const std::size_t end = run.output.find('\n', at);
    if (end == std::string::npos) break;  // a line cut by the kill
    const std::string line = run.output.substr(at, end - at);
    if (line.rfind("written ", 0) == 0) run.lastWritten = std::stoi(line.substr(8));
    if (line.rfind("loaded ", 0) == 0) run.loaded = true;
    at = end + 1;
  }
  return run;
}

class StorageCrash : public StoreFixture {};

TEST_F(StorageCrash, KilledAtRandomMomentsLosesNothingReportedAsWritten) {
  std::mt19937 rng(::testing::UnitTest::GetInstance()->random_seed() + 1);
  const std::string folder = dir.Path().string();
  const auto paths = Paths("save", kCrashUser);
  const ArchiveCipher cipher(TestPassword());
  int kills = 0;
  int lastReported = 0;
  int totalWrites = 0;
  // Moments tied to what the child said, not to how fast it runs: a busy
  // machine changes how many writes fall between two kills, never whether
  // the kills fall during writes.
  for (; kills < 60; ++kills) {
    SCOPED_TRACE("kill " + std::to_string(kills));
    // Most kills fall while the child saves (after its load, or after a
    // write it reported), some while it starts and loads.
    const char* after = kills % 4 == 0 ? "" : kills % 4 == 1 ? "loaded " : "written ";
    const auto lifetime = std::chrono::microseconds(*after != '\0' ? rng() % 80000 : 2000 + rng() % 40000);
    const ChildRun run = RunAndKill(folder, lifetime, after);
    if (run.lastWritten > 0) {
      EXPECT_GT(run.lastWritten, lastReported);
      totalWrites += run.lastWritten - lastReported;
      lastReported = run.lastWritten;
    }

    // Every named copy the crash left is whole.
    PosixArchiveFileSystem files;
    for (const auto& path : {paths.Main(), paths.Temporary(), paths.Backup()}) {
      if (!files.Exists(path)) continue;
      const auto bytes = files.ReadAll(path);
      ASSERT_TRUE(bytes) << path;
      EXPECT_NE(DecodeArchive(*bytes, cipher, nullptr, false), nullptr) << path << " does not decode";
    }

    // The store loads at least what was reported.
    Restart();
    auto start = Start("save", kCrashUser);
    ASSERT_TRUE(start.IsSucceeded());
    EXPECT_GE(StorageManager::Progress(), lastReported);
    ASSERT_NE(Profile(), nullptr);
    if (StorageManager::Progress() > 0) {
      EXPECT_EQ(Profile()->level, StorageManager::Progress());  // the record of that very write
    }
    lastReported = std::max(lastReported, StorageManager::Progress());
    // No leftover of an interrupted write remains.
    for (const auto& entry : fs::directory_iterator(paths.folder)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == paths.name || name == paths.name + ".tmp" || name == paths.name + ".bak") << name;
    }
    Engine::FrameDriver::Reset();  // drop the store without its start-up write
  }
  // Half the children were killed after a write they reported.
  EXPECT_GE(totalWrites, kills / 2);
  std::printf("%d kills, %d writes reported\n", kills, totalWrites);
}

}  // namespace
}  // namespace StorageTest
