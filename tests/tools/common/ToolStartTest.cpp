/*
 * Checks what the command-line tools start with: Arguments takes options out of argv, ReadInteger
 * reads a bounded number, and ReadFile reads a whole file or gives the reason it could not.
 * Arguments are used up as they are taken, so the order of calls in the first test matters. The
 * file test works in a temporary folder.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"
#include "tools/common/ToolStart.h"

namespace {

using namespace ZEL::Tools;

// argv as a program gets it, the program's name first.
struct Argv {
  // The pointers are collected after the insert, which moves the strings. They point into this
  // object's own strings, so a copy would still point into the original.
  explicit Argv(std::vector<std::string> args) : strings(std::move(args)) {
    strings.insert(strings.begin(), "tool");
    for (auto& s : strings) pointers.push_back(s.data());
  }
  int argc() const { return static_cast<int>(pointers.size()); }
  char** argv() { return pointers.data(); }
  std::vector<std::string> strings;
  std::vector<char*> pointers;
};

TEST(ToolArguments, OptionsTakeTheirValueAndLeaveAMissingOneInPlace) {
  Argv a({"--pack", "x.bytes", "--json", "--seed"});
  Arguments args(a.argc(), a.argv());
  std::string value;
  EXPECT_FALSE(args.Value("--seed", value));  // not the next argument
  ASSERT_TRUE(args.Value("--pack", value));
  EXPECT_EQ(value, "x.bytes");
  EXPECT_FALSE(args.Flag("--detail"));
  EXPECT_TRUE(args.Flag("--json"));
  // "--seed" is last: no value to take, so it stays for the caller to refuse.
  EXPECT_FALSE(args.Value("--seed", value));
  EXPECT_EQ(args.Peek(), "--seed");
  // Rest takes what it returns, so nothing is left for Next.
  EXPECT_EQ(args.Rest(), std::vector<std::string>{"--seed"});
  EXPECT_TRUE(args.AtEnd());
  EXPECT_EQ(args.Next(), "");
}

TEST(ToolArguments, IntegersAreWholeAndWithinTheirBounds) {
  struct Case {
    const char* text;
    bool read;
    long value;
  };
  // With bounds of -10 and 100, 100 is read, while 101 and -11 are one step outside.
  const Case cases[] = {
      {"42", true, 42}, {"-7", true, -7}, {"1", true, 1},     {"100", true, 100}, {"0", true, 0}, {"-11", false, 0},
      {"101", false, 0}, {"", false, 0},  {"4x", false, 0},   {" 4", false, 0},   {"0x10", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    // 12345 is above the upper bound, so no accepted number can be mistaken for it.
    long out = 12345;
    const bool read = ReadInteger(c.text, -10L, 100L, out);
    EXPECT_EQ(read, c.read) << '"' << c.text << '"';
    EXPECT_EQ(out, c.read ? c.value : 12345) << '"' << c.text << "\" is left alone when refused";
  }
}

TEST(ToolFiles, ReadsWholeFilesAndSaysWhyNot) {
  ZelTest::TempDir dir("toolstart");
  // The length is given because a plain C string would end at the zero byte.
  const std::string bytes("a\0b\xff", 4);
  const auto file = dir.Write("data.bin", bytes);
  const FileBytes read = ReadFile(file);
  ASSERT_TRUE(read.bytes) << read.why;
  EXPECT_EQ(*read.bytes, bytes);

  struct Refusal {
    std::filesystem::path path;
    std::size_t maxBytes;
    std::string why;
  };
  // The file holds 4 bytes, so a limit of 3 is one too few.
  const Refusal refusals[] = {
      {dir.Path(), 100, "it is a folder"},
      {dir.Path() / "absent", 100, "No such file or directory"},
      {file, 3, "it is larger than 3 bytes"},
  };
  for (const Refusal& r : refusals) {
    const FileBytes refused = ReadFile(r.path, r.maxBytes);
    EXPECT_FALSE(refused.bytes) << r.path;
    EXPECT_EQ(refused.why, r.why) << r.path;
  }

  // A pipe is read to its end, as `cat` would.
  const auto fifo = dir.Path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for writing waits for a reader, so the writer needs its own thread. Its close
  // is what ends the read.
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    const std::string text = "through a pipe";
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
  });
  const FileBytes piped = ReadFile(fifo);
  // Joined before the ASSERT, which may return: destroying a thread still joinable ends the
  // program.
  writer.join();
  ASSERT_TRUE(piped.bytes) << piped.why;
  EXPECT_EQ(*piped.bytes, "through a pipe");
}

}  // namespace
