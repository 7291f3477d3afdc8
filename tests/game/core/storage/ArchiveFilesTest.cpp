// The archive's file layer against the real file system: the data folder's
// lock, and a file-size limit that fails a write instead of ending the game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "game/core/storage/ArchiveFiles.h"
#include "game/core/storage/DataFolderLock.h"
#include "tests/support/TempDir.h"

namespace {

using namespace ZEL::App::Storage;

TEST(DataFolderLock, ASecondTakerIsToldUntilTheFirstLetsGo) {
  ZelTest::TempDir dir("folder-lock");
  const std::string folder = (dir.Path() / "data").string();
  std::string error;
  // The lock lives as long as the value in first, so first has to outlive the child's attempt
  // below.
  auto first = DataFolderLock::Take(folder, &error);
  ASSERT_TRUE(first) << error;
  // Another process (a lock of the same file through another descriptor).
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child answers only through its exit code: 0 for a refusal with the expected reason, 1 for
  // a lock it got, 2 for some other reason. Leaving by _exit runs no destructors, so the child's
  // copies of first and dir neither release the lock nor remove the folder.
  if (pid == 0) {
    std::string why;
    const bool taken = DataFolderLock::Take(folder, &why).has_value();
    ::_exit(taken ? 1 : why.find("another game is running") != std::string::npos ? 0 : 2);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  first.reset();
  EXPECT_TRUE(DataFolderLock::Take(folder, &error)) << error;
}

TEST(PosixArchiveFileSystem, AFileSizeLimitFailsTheWriteAndLeavesTheFile) {
  ZelTest::TempDir dir("size-limit");
  const std::string path = (dir.Path() / "save.tmp").string();
  // The limit is set in a child because a lowered hard limit cannot be raised again without
  // privileges and would stay on for the tests that follow.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // as the game does
    // The write of 65536 bytes is 16 times this limit, so it fails partway, after data may already
    // have reached the disk.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    PosixArchiveFileSystem files;
    const std::vector<std::uint8_t> bytes(64 * 1024, 7);
    const bool written = files.WriteVerified(path, bytes);
    ::_exit(written ? 1 : std::filesystem::exists(path) ? 2 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The iterator also lists names that begin with a dot, so a leftover temporary file of any name
  // is counted.
  std::size_t left = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++left;
  EXPECT_EQ(left, 0u);  // no hidden file either
}

TEST(ReadArchiveFile, FoldersDevicesAndLargeFilesAreRefusedWithAReason) {
  ZelTest::TempDir dir("read-limit");
  struct Case {
    std::string path;
    bool regularOnly;
    const char* reason;
  };
  // /dev/zero reports no size and never ends, so the 64 MiB limit has to come from counting the
  // bytes read. With regularOnly set, the same path is refused for its kind instead.
  const Case cases[] = {
      {dir.Path().string(), false, "is a folder"},
      {"/dev/zero", false, "is larger than 64 MiB"},
      {"/dev/zero", true, "is not a plain file"},
      {(dir.Path() / "missing").string(), false, "cannot be opened"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(ReadArchiveFile(c.path, c.regularOnly, &why)) << c.path;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.path << ": " << why;
  }
}

}  // namespace
