/*
 * Checks what a logged message looks like to a LogCapture and on standard error. The capture keeps
 * the message as given together with its level and context object, while the stderr sink passes it
 * through escaping so that each message fills one line.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"

using namespace Engine;

namespace {

TEST(Log, CaptureSeesLevelsAndContext) {
  FrameDriver::Reset();
  auto o = SceneObject::Create("Ctx");
  LogCapture log;
  Debug::Log("hello");
  Debug::LogWarning("careful", o.get());
  EXPECT_EQ(log.Count(LogType::Log), 1u);
  ASSERT_EQ(log.Count(LogType::Warning), 1u);
  // Entries are in logging order, so index 1 is the warning after "hello".
  auto w = log.Entries()[1];
  EXPECT_EQ(w.message, "careful");
  EXPECT_EQ(w.contextName, "Ctx");
  EXPECT_EQ(w.context.Get(), o.get());
  FrameDriver::Reset();
}
TEST(Log, EscapeControlsLeavesOnePrintableLine) {
  const struct {
    // A std::string with a given length can hold the zero byte; a plain C string would end after
    // "nul".
    std::string in, out;
  } cases[] = {
      {"plain text, 修仙 \\ \"q\"", "plain text, 修仙 \\ \"q\""},
      {"two\nlines\r\tx", "two\\nlines\\r\\tx"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f"},
      {"c1 \xc2\x9b" "31m \xc2\x85 and \xc2\xa0", "c1 \\u009b31m \\u0085 and \xc2\xa0"},  // U+00A0 is text
      {"bad \xff\xc3 \xe4\xbf", "bad \\xff\\xc3 \\xe4\\xbf"},
      {"\xed\xa0\x80 surrogate, \xc0\xaf overlong", "\\xed\\xa0\\x80 surrogate, \\xc0\\xaf overlong"},
      {"emoji \xf0\x9f\x98\x80", "emoji \xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(Engine::EscapeControls(c.in), c.out) << c.in;
}

TEST(Log, TheStandardErrorSinkWritesOneLinePerMessage) {
  testing::internal::CaptureStderr();
  Engine::Debug::LogError("entry \"a\nb\x1b[31m\" is broken");
  Engine::Debug::Log("second");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "[error] entry \"a\\nb\\x1b[31m\" is broken\n[log] second\n");

  Engine::LogCapture capture;  // what a capture sees is the message as given
  Engine::Debug::LogWarning("a\nb");
  EXPECT_EQ(capture.Entries().at(0).message, "a\nb");
}

}  // namespace
