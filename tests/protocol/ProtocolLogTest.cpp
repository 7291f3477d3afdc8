/*
 * Checks that log lines are escaped on the way to stderr but reach a custom sink unchanged.
 */
#include "protocol/ProtocolLog.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/TextRules.h"

namespace {

using namespace ZEL::Protocol;

TEST(ProtocolLog, LinesReachTheTerminalEscaped) {
  EXPECT_EQ(EscapeControls("服务器: ok"), "服务器: ok");
  EXPECT_EQ(EscapeControls("a\nb\r\t\x1b[2J\x7f"), "a\\nb\\r\\t\\x1b[2J\\x7f");
  EXPECT_EQ(EscapeControls("\xc2\x9b" "1m \xff"), "\\u009b1m \\xff");

  testing::internal::CaptureStderr();
  Log(LogLevel::Warning, "reply \"x\ny\x1b]0;t\x07\"");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[protocol warning] reply \"x\\ny\\x1b]0;t\\x07\"\n");

  std::string seen;  // a sink of the shell's own gets the line as it is
  SetLogSink([&](LogLevel, std::string_view line) { seen = line; });
  Log(LogLevel::Info, "a\nb");
  // The sink refers to the local string, so it must be removed before the test returns.
  SetLogSink({});
  EXPECT_EQ(seen, "a\nb");
}

}  // namespace
