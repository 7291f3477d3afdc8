/*
 * Runs the text and byte forms of FileUtil's writes, with and without MD5, through common checks:
 * the file holds exactly the given bytes, a failed write returns false and leaves one log entry,
 * and no extra files stay in the folder. Forms wraps the synchronous calls in one signature so
 * that a test can loop over them. The asynchronous calls return tasks, which the test completes by
 * stepping frames while a worker writes.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <functional>
#include <vector>

#include "framework/utils/FileUtil.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"
#include "tests/support/Waits.h"

namespace {

using Engine::LogCapture;
using Engine::LogType;
using ZEL::Core::Utils::FileUtil;
using ZelTest::ReadFile;
using ZelTest::TempDir;

using WriteForm = std::function<bool(const std::string&, const std::string&)>;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The four synchronous forms, each writing a text's bytes.
const std::vector<std::pair<const char*, WriteForm>>& Forms() {
  static const std::vector<std::pair<const char*, WriteForm>> forms = {
      {"text", [](const std::string& p, const std::string& c) { return FileUtil::WriteFile(p, std::string_view(c)); }},
      {"bytes", [](const std::string& p, const std::string& c) { return FileUtil::WriteFile(p, Bytes(c)); }},
      {"text+md5",
       [](const std::string& p, const std::string& c) { return FileUtil::WriteFileWithMD5(p, std::string_view(c)); }},
      {"bytes+md5", [](const std::string& p, const std::string& c) { return FileUtil::WriteFileWithMD5(p, Bytes(c)); }},
  };
  return forms;
}

TEST(FileUtilTest, EveryFormReplacesTheWholeFileAndLeavesNothingElse) {
  for (const auto& [name, write] : Forms()) {
    TempDir dir;
    const std::string path = dir / "save.bin";
    LogCapture log;
    // The contents shrink from 15 bytes to 1 to 0, so a write that did not drop the old tail would
    // show. The last one passes its length, 20, because the constructor would otherwise stop at
    // the embedded nul.
    for (const std::string& content : {std::string("第一版 first"), std::string("2"), std::string(),
                                      std::string("emoji \U0001F600 and \0 nul", 20)}) {
      ASSERT_TRUE(write(path, content)) << name;
      EXPECT_EQ(ReadFile(path), content) << name;  // exact bytes: no byte-order mark, no leftovers
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.bin"}) << name;
    EXPECT_TRUE(log.Entries().empty()) << name;
  }
}

TEST(FileUtilTest, KeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  const std::string path = dir / "prefs";
  ASSERT_TRUE(FileUtil::WriteFile(path, "a"));
  // 0600 is narrower than the mode a new file usually gets, so a replacement that did not carry
  // the old mode over would be noticed.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(FileUtil::WriteFileWithMD5(path, "b"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileUtilTest, MissingFolderOrBadPathFailsWithOneLogEntry) {
  TempDir dir;
  for (const auto& [name, write] : Forms()) {
    // Three ways to fail: the parent folder is missing, the path is empty, and the path names an
    // existing folder.
    for (const std::string& path : {dir / "missing/save.bin", std::string(), dir.Path().string()}) {
      LogCapture log;
      EXPECT_FALSE(write(path, "data")) << name << " " << path;
      ASSERT_EQ(log.Entries().size(), 1u) << name << " " << path;
      EXPECT_EQ(log.Entries()[0].type, LogType::Exception);
    }
  }
  // A failed write must not create the missing folder, nor leave a temporary file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
  EXPECT_TRUE(dir.Entries().empty());
}

// Limits the size of files this process may write, so a write stops midway
// with an error as it would on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The signal is ignored before the limit is set, because SIGXFSZ by default ends the process.
    // When it is ignored, the write that crosses the limit returns an error instead.
    _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &_old);
    rlimit limit = _old;
    // Lowers just the soft limit. The hard limit stays as it was, so the destructor can raise the
    // soft one again without special rights.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // Undone in reverse order: the limit is lifted while the signal is still ignored, so no write
    // can meet the limit with the default handler back in place.
    setrlimit(RLIMIT_FSIZE, &_old);
    std::signal(SIGXFSZ, _oldHandler);
  }

 private:
  rlimit _old{};
  void (*_oldHandler)(int) = nullptr;
};

TEST(FileUtilTest, AWriteThatFailsMidwayLeavesTheOldFileWhole) {
  TempDir dir;
  const std::string path = dir / "save.bin";
  const std::string old = "the previous good archive";
  ASSERT_TRUE(FileUtil::WriteFile(path, old));
  // 1 MiB, sixteen times the 64 KiB limit below, so the write is sure to be cut off after it has
  // begun.
  const std::string big(1 << 20, 'x');
  for (const auto& [name, write] : Forms()) {
    LogCapture log;
    {
      // The limit holds for the whole process, so it is confined to this block and is gone before
      // the checks that follow.
      FileSizeLimit limit(64 * 1024);
      EXPECT_FALSE(write(path, big)) << name;
    }
    EXPECT_EQ(log.Count(LogType::Exception), 1u) << name;
    EXPECT_EQ(ReadFile(path), old) << name;
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.bin"}) << name;  // the partial file is gone
  }
  EXPECT_TRUE(FileUtil::WriteFileWithMD5(path, big));  // and works again without the limit
  EXPECT_EQ(ReadFile(path), big);
}

}  // namespace

namespace {

using Engine::Task;

// A synced write runs on a worker: on a busy machine's disk it may take
// seconds, so the wait is capped by real time and says what it waited for.
template <class T>
::testing::AssertionResult StepUntilDone(const Task<T>& t) {
  // The test thread is held in this wait, so the callback that steps frames is what gives a
  // continuation due on this thread the chance to run.
  return ZelTest::WaitUntil("the file write on the worker", [&] { return t.IsCompleted(); },
                            [] { Engine::FrameDriver::Step(0.01f); });
}

// Awaits a write and records the thread it resumed on.
Task<bool> AwaitWrite(Task<bool> write, std::thread::id* resumedOn) {
  // The task is taken by value so that the coroutine keeps it across the suspension. resumedOn is
  // a plain pointer and must outlive the returned task.
  const bool ok = co_await write;
  *resumedOn = std::this_thread::get_id();
  co_return ok;
}

TEST(FileUtilAsyncTest, WritesOnAWorkerAndCompletesOnTheMainThread) {
  Engine::FrameDriver::Reset();
  TempDir dir;
  const std::string path = dir / "archive.bin";
  const std::string text = "存档 \U0001F600";
  const std::vector<std::uint8_t> bytes(100'000, 0x5A);

  std::thread::id resumedOn;
  auto t = AwaitWrite(FileUtil::WriteFileWithMD5Async(path, bytes), &resumedOn);
  ASSERT_TRUE(StepUntilDone(t));
  EXPECT_TRUE(t.Result());
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
  EXPECT_EQ(ReadFile(path), std::string(bytes.begin(), bytes.end()));

  // One after the other (tasks start when called).
  const std::function<Task<bool>()> writes[] = {
      [&] { return FileUtil::WriteFileAsync(path, text); },
      [&] { return FileUtil::WriteFileWithMD5Async(path, text); },
      [&] { return FileUtil::WriteFileAsync(path, std::vector<std::uint8_t>{1, 2}); },
  };
  const std::string expected[] = {text, text, std::string("\x01\x02")};
  for (int i = 0; i < 3; ++i) {
    auto task = writes[i]();
    ASSERT_TRUE(StepUntilDone(task));
    EXPECT_TRUE(task.Result());
    EXPECT_EQ(ReadFile(path), expected[i]);
  }

  // Capturing starts after the successful writes, so the single entry expected below belongs to
  // the failed one.
  LogCapture log;
  auto missing = FileUtil::WriteFileWithMD5Async(dir / "missing/archive.bin", text);
  ASSERT_TRUE(StepUntilDone(missing));
  EXPECT_FALSE(missing.Result());  // false, not faulted
  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"archive.bin"});
}

}  // namespace
