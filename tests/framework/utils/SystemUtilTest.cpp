/*
 * Exercises directory copying and child processes against real files and programs. The fixture
 * builds a small source tree in a temporary directory, and the tests copy it or use it as a
 * working directory. The programs called are those of a Unix-like system.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/utils/GameUtil.h"
#include "framework/utils/ProcessUtil.h"
#include "platform/Engine.h"
#include "tests/support/TempDir.h"

using namespace ZEL::Core::Utils;
namespace fs = std::filesystem;

namespace {

class SystemUtilFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = _tmp.Path();
    fs::create_directories(dir / "src" / "sub");
    // The names probe the .meta filter: one match, one in other case, one with the suffix in the
    // middle. They need a case-sensitive file system, or a.meta and a.META would be one file.
    for (const char* f : {"a.meta", "a.META", "a.meta.txt", "b.txt"}) std::ofstream(dir / "src" / f) << f;
    std::ofstream(dir / "src" / "sub" / "c.txt") << "c";
  }
  ZelTest::TempDir _tmp;
  fs::path dir;
};

TEST_F(SystemUtilFiles, CopyDirectoryVariants) {
  // The flags mean: no subdirectories, overwrite, leave out .meta files.
  GameUtil::CopyDirectory((dir / "src").string(), (dir / "flat").string(), false, true, true);
  EXPECT_FALSE(fs::exists(dir / "flat" / "a.meta"));
  EXPECT_TRUE(fs::exists(dir / "flat" / "a.META"));
  EXPECT_TRUE(fs::exists(dir / "flat" / "a.meta.txt"));
  EXPECT_FALSE(fs::exists(dir / "flat" / "sub"));

  // The target's parent "deep" does not exist yet, so the copy has to create the whole path.
  // Without the last flag, .meta files are copied too.
  GameUtil::CopyDirectory((dir / "src").string(), (dir / "deep" / "x").string(), true);
  EXPECT_TRUE(fs::exists(dir / "deep" / "x" / "a.meta"));
  EXPECT_TRUE(fs::exists(dir / "deep" / "x" / "sub" / "c.txt"));

  // Overwrite off: an existing file ends the copy with an error.
  EXPECT_THROW(GameUtil::CopyDirectory((dir / "src").string(), (dir / "flat").string(), false, false), fs::filesystem_error);
  try {
    GameUtil::CopyDirectory((dir / "missing").string(), (dir / "out").string(), true);
    FAIL();
  } catch (const fs::filesystem_error& e) {
    EXPECT_NE(std::string(e.what()).find("Source directory not found: " + (dir / "missing").string()), std::string::npos);
  }
  // The source is checked before the target is created, so a failed call leaves no empty directory
  // behind.
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(SystemUtilFiles, RunProcess) {
  std::vector<std::string> outputs;
  auto keep = [&](const std::string& s) { outputs.push_back(s); };
  // Arguments are passed as words: the ';' reaches echo, no shell runs it.
  ProcessUtil::RunProcess("echo", {"hi;", "$HOME"}, dir.string(), keep);
  ProcessUtil::RunShell({"-c", "printf '  \\n'"}, dir.string(), keep);  // blank: no call
  ProcessUtil::RunShell({"-c", "pwd"}, (dir / "src").string(), keep);
  // A child that fills its error stream before writing output does not stall.
  ProcessUtil::RunShell({"-c", "head -c 200000 /dev/zero >&2; echo done"}, dir.string(), keep);
  // Four runs give three entries because the blank output is not reported. Line ends are kept as
  // the child wrote them.
  EXPECT_EQ(outputs, (std::vector<std::string>{"hi; $HOME\n", (dir / "src").string() + "\n", "done\n"}));
  EXPECT_THROW(ProcessUtil::RunProcess("no-such-program-here", {}, dir.string()), std::system_error);
}

}  // namespace
