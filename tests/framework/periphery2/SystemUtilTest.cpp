/*
 * Checks a handful of system helpers: byte sizes as text, list conversion, directory copies, child
 * processes and network information. The file tests work in a temporary tree built by their
 * fixture, and the process tests run real programs in it. The network helpers take an injected
 * fetcher and interface list instead of asking the machine. Those injected functions are shared
 * state, so the test puts them back to null when it is done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>

#include "framework/utils/ByteUtil.h"
#include "framework/utils/CoreCompat.h"
#include "framework/utils/GameUtil.h"
#include "framework/utils/NetUtil.h"
#include "framework/utils/ProcessUtil.h"
#include "platform/Engine.h"
#include "tests/support/TempDir.h"

using namespace ZEL::Core::Utils;
using ZEL::Utils::ByteUtil;
namespace fs = std::filesystem;

namespace {

TEST(ByteUtil, HumanReadable) {
  // A value moves to the next unit once it is above 512, not at 1024: 512 stays in bytes, while
  // 513 / 1024 = 0.501 prints as "0.5KB" and 500 MB stays in MB. A negative number is never above
  // 512, so it is printed unscaled. PB is the last unit shown, with a thousands separator: 2^63 /
  // 2^50 = 8,192.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0.0Bytes"},       {512, "512.0Bytes"},   {513, "0.5KB"},          {600, "0.6KB"},
      {1024, "1.0KB"},       {1536, "1.5KB"},       {1048576, "1.0MB"},      {-2048, "-2,048.0Bytes"},
      {1126, "1.1KB"},       {524288000, "500.0MB"}, {INT64_MAX, "8,192.0PB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteUtil::ToHumanReadable(bytes), text) << bytes;
}

TEST(CoreCompat, ConvertsInOrder) {
  const std::list<int> in{3, 1, 2};
  EXPECT_EQ(CoreCompat::ConvertAll(in, [](int x) { return std::to_string(x * 2); }),
            (std::vector<std::string>{"6", "2", "4"}));
  EXPECT_TRUE(CoreCompat::ConvertAllToArray(std::vector<int>{}, [](int x) { return x; }).empty());
  // The converter throws on the second element, and the exception must reach the caller instead of
  // a partial list.
  EXPECT_THROW(CoreCompat::ConvertAll(in, [](int x) { return x == 1 ? throw std::runtime_error("bad") : x; }),
               std::runtime_error);
}

class SystemUtilFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = _tmp.Path();
    fs::create_directories(dir / "src" / "sub");
    // The names probe the .meta filter: an exact ending, one in capitals, and one with .meta in
    // the middle. Each file holds its own name as content.
    for (const char* f : {"a.meta", "a.META", "a.meta.txt", "b.txt"}) std::ofstream(dir / "src" / f) << f;
    std::ofstream(dir / "src" / "sub" / "c.txt") << "c";
  }
  ZelTest::TempDir _tmp;
  fs::path dir;
};

TEST_F(SystemUtilFiles, CopyDirectoryVariants) {
  // The flags are, in order, subdirectories, overwrite and skipping .meta files. Only names ending
  // in lower-case ".meta" are left out, and without the first flag "sub" is not copied.
  GameUtil::CopyDirectory((dir / "src").string(), (dir / "flat").string(), false, true, true);
  EXPECT_FALSE(fs::exists(dir / "flat" / "a.meta"));
  EXPECT_TRUE(fs::exists(dir / "flat" / "a.META"));
  EXPECT_TRUE(fs::exists(dir / "flat" / "a.meta.txt"));
  EXPECT_FALSE(fs::exists(dir / "flat" / "sub"));

  // Neither "deep" nor "x" exists yet, so missing parents are created. With the last flag left
  // out, .meta files are copied.
  GameUtil::CopyDirectory((dir / "src").string(), (dir / "deep" / "x").string(), true);
  EXPECT_TRUE(fs::exists(dir / "deep" / "x" / "a.meta"));
  EXPECT_TRUE(fs::exists(dir / "deep" / "x" / "sub" / "c.txt"));

  // Overwrite off: an existing file ends the copy with an error.
  EXPECT_THROW(GameUtil::CopyDirectory((dir / "src").string(), (dir / "flat").string(), false, false), fs::filesystem_error);
  // Caught by hand because the message is checked too; FAIL() covers the case where nothing is
  // thrown.
  try {
    GameUtil::CopyDirectory((dir / "missing").string(), (dir / "out").string(), true);
    FAIL();
  } catch (const fs::filesystem_error& e) {
    // Searched for as a part, since filesystem_error may put text of its own around the message.
    EXPECT_NE(std::string(e.what()).find("Source directory not found: " + (dir / "missing").string()), std::string::npos);
  }
  // The source is checked before the target is made, so a failed copy leaves no empty directory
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
  // Four runs give three entries, as blank output makes no call. "$HOME" arrives unexpanded, the
  // outputs keep their line ends, and pwd shows the working directory that was passed in.
  EXPECT_EQ(outputs, (std::vector<std::string>{"hi; $HOME\n", (dir / "src").string() + "\n", "done\n"}));
  // A program that cannot be started is an exception, not an empty output.
  EXPECT_THROW(ProcessUtil::RunProcess("no-such-program-here", {}, dir.string()), std::system_error);
}

TEST(NetUtil, NoNetworkWithoutAFetcherAndInjectedInterfaces) {
  Engine::FrameDriver::Reset();
  NetUtil::SetPublicIpFetcher(nullptr);
  // Without a fetcher the failure surfaces when the task's result is read.
  EXPECT_THROW(NetUtil::GetPublicIP().Result(), std::runtime_error);
  NetUtil::SetPublicIpFetcher([]() -> Engine::Task<std::string> { co_return "203.0.113.7\n"; });
  // The fetched text is passed on as it came, line end included.
  EXPECT_EQ(NetUtil::GetPublicIP().Result(), "203.0.113.7\n");
  NetUtil::SetPublicIpFetcher(nullptr);

  using I = NetUtil::Interface;
  // No interface gives an empty string. An entry whose last field is true wins over an earlier one
  // without it, and if none has it, the address of the one listed is still returned.
  const std::pair<std::vector<I>, std::string> cases[] = {
      {{}, ""},
      {{{"lo", "000000000000", false}}, "000000000000"},
      {{{"eth0", "AA0000000001", false}, {"wlan0", "AA0000000002", true}}, "AA0000000002"},
  };
  for (const auto& [list, mac] : cases) {
    // The lister gets its own copy of the list, so it does not depend on the loop variable.
    NetUtil::SetInterfaceLister([list = list] { return list; });
    EXPECT_EQ(NetUtil::GetMacAddress(), mac);
  }
  NetUtil::SetInterfaceLister(nullptr);
  Engine::FrameDriver::Reset();
}

}  // namespace
