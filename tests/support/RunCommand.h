#pragma once
// Runs a shell command line and gathers its output (standard error joined
// to standard output) and exit code, for the tests of the programs.
//
//   auto r = ZelTest::RunCommand("'" CHECKPLOT_TOOL "' --pack x.bytes");
//   EXPECT_EQ(r.code, 1);
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace ZelTest {

struct CommandResult {
  int code = -1;  // the exit code; -1 when it did not exit normally
  std::string out;
};

inline CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return r;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace ZelTest
