/*
 * Checks that log calls through ZEL_DEBUGGER_OFF leave no entry and do not even evaluate their
 * arguments, while calls through ZEL_DEBUGGER_ON reach the log. Touch raises a counter when it
 * runs, so the counter shows whether an argument was evaluated. A LogCapture made before the calls
 * collects the entries to inspect.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/utils/Debugger.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace {

using Engine::LogCapture;
using Engine::LogType;

std::string Touch(int& counter) {
  ++counter;
  return "built";
}

TEST(DebuggerTest, CallsVanishWithTheirArgumentsWhenSwitchedOff) {
  LogCapture log;
  int evaluated = 0;
  ZEL_DEBUGGER_OFF::LogError(Touch(evaluated));
  ZEL_DEBUGGER_OFF::LogFormat("{0}", Touch(evaluated));
  // The branches have no braces on purpose: a switched-off call must still be a single statement,
  // and the else must belong to this if. Were it to attach to the call instead, evaluated could
  // become 1.
  if (evaluated == 0)
    ZEL_DEBUGGER_OFF::Log(Touch(evaluated));
  else
    ++evaluated;
  EXPECT_EQ(evaluated, 0);
  EXPECT_TRUE(log.Entries().empty());
}

TEST(DebuggerTest, CallsForwardUnchangedWhenSwitchedOn) {
  LogCapture log;
  int evaluated = 0;
  ZEL_DEBUGGER_ON::LogError(Touch(evaluated));
  ZEL_DEBUGGER_ON::LogWarning(42);
  ZEL_DEBUGGER_ON::LogFormat("{0} of {1} {{x}}", 3, "seven");
  // The placeholders pick arguments by index, not by order, and a bool prints as True, hence
  // "1.5True".
  ZEL_DEBUGGER_ON::LogErrorFormat("{1}{0}", 'a' == 'a', 1.5);
  EXPECT_EQ(evaluated, 1);
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].type, LogType::Error);
  EXPECT_EQ(entries[0].message, "built");
  EXPECT_EQ(entries[1].type, LogType::Warning);
  EXPECT_EQ(entries[1].message, "42");
  EXPECT_EQ(entries[2].message, "3 of seven {x}");
  EXPECT_EQ(entries[3].message, "1.5True");
}

TEST(DebuggerTest, ExceptionEntryPointsToItsContext) {
  LogCapture log;
  auto object = Engine::SceneObject::Create("Ctx");
  ZEL_DEBUGGER_ON::LogException(std::runtime_error("boom"), object.get());
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, LogType::Exception);
  EXPECT_EQ(entries[0].contextName, "Ctx");
}

TEST(DebuggerTest, TheShortNameFollowsTheBuildSwitch) {
  LogCapture log;
  int evaluated = 0;
  Debugger::Log(Touch(evaluated));
  // The switch is compared as a number, so it has to be 0 or 1: one evaluation and one entry when
  // on, none when off.
  EXPECT_EQ(evaluated, ZEL_DEBUGGER_ENABLED);
  EXPECT_EQ(log.Entries().size(), static_cast<std::size_t>(ZEL_DEBUGGER_ENABLED));
}

TEST(DebuggerTest, AssertionsDoNothing) {
  LogCapture log;
  ZEL_DEBUGGER_ON::Assert(false);
  ZEL_DEBUGGER_ON::Assert(false, "message");
  ZEL_DEBUGGER_ON::AssertFormat(false, "{0}", 1);
  ZEL_DEBUGGER_ON::LogAssertion("x");
  EXPECT_TRUE(log.Entries().empty());
}

TEST(DebuggerTest, RaysAreDrawnFromStartToStartPlusDirection) {
  // Drawn lines outlast the call that draws them, so the list is emptied first to make the count
  // of one reliable.
  ZEL_DEBUGGER_ON::ClearDeveloperConsole();
  ZEL_DEBUGGER_ON::DrawRay({1, 2, 3}, {1, 0, -1});
  const auto lines = ZEL_DEBUGGER_ON::DrawnLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].end, (Engine::Vector3{2, 2, 2}));
  EXPECT_TRUE(lines[0].depthTest);
  ZEL_DEBUGGER_ON::ClearDeveloperConsole();
  EXPECT_TRUE(ZEL_DEBUGGER_ON::DrawnLines().empty());
}

TEST(DebuggerTest, BadFormatsThrow) {
  // Index 1 is out of range with a single argument; the next line has a closing brace with no
  // partner.
  EXPECT_THROW(ZEL::Core::Utils::DebuggerOperations::Format("{1}", {"a"}), ZEL::Core::Extensions::FormatError);
  EXPECT_THROW(ZEL::Core::Utils::DebuggerOperations::Format("a}", {}), ZEL::Core::Extensions::FormatError);
}

}  // namespace
