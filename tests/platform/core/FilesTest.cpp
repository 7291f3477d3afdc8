#include "platform/core/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::Files::ReadAll;

TEST(Files, ReadsRegularFilesOnly) {
  const ZelTest::TempDir dir;
  EXPECT_EQ(ReadAll(dir.Write("a.bin", std::string("x\0y", 3))), std::string("x\0y", 3));
  EXPECT_EQ(ReadAll(dir.Write("empty", "")), "");
  fs::create_directory(dir.Path() / "folder");
  ASSERT_EQ(::mkfifo((dir.Path() / "pipe").c_str(), 0600), 0);
  const struct {
    const char* name;
    const char* reason;
  } refused[] = {{"missing", "No such file"}, {"folder", "it is a folder"}, {"pipe", "not a regular file"}};
  for (const auto& c : refused) {
    std::string error;
    EXPECT_FALSE(ReadAll(dir.Path() / c.name, &error)) << c.name;  // and the pipe does not block
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
