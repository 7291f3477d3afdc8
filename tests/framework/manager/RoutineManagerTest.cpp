/*
 * Checks routines that are started and stopped by a text id. A small counting routine writes a
 * mark on each turn, so the list of marks shows exactly how far a routine got. Starting runs a
 * routine to its first yield at once, and each frame step resumes it once. An id stands for one
 * routine at a time and stays known after that routine has ended, until it is stopped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/manager/RoutineManager.h"
#include "platform/Engine.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;
using namespace ZEL::Manager;

namespace {

// Writes its mark before yielding, so "a0" appears at the start itself. The list is held by
// pointer and must outlive the routine; the id is taken by value so that it lives in the
// coroutine.
Routine Count(std::vector<std::string>* out, std::string id, int steps) {
  for (int i = 0; i < steps; ++i) {
    out->push_back(id + std::to_string(i));
    co_yield nullptr;
  }
}

class RoutineById : public ZelTest::FreshWorld {
 protected:
  std::vector<std::string> calls;
};

TEST_F(RoutineById, ASecondRoutineUnderTheSameIdReplacesTheFirst) {
  RoutineManager* m = RoutineManager::Instance();
  RoutineHandle first = m->StartRoutineById(Count(&calls, "a", 10), "blink");
  RoutineHandle second = m->StartRoutineById(Count(&calls, "b", 10), "blink");
  EXPECT_FALSE(first.IsRunning());
  EXPECT_TRUE(second.IsRunning());
  FrameDriver::Step(0.02f);
  // "a0" was written before the replacement and "a1" never follows, while the second routine adds
  // "b0" at its start and "b1" in the frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b0", "b1"}));

  // Kept across a scene load: the routine runs on the manager.
  SceneManager::LoadScene("Hub");
  FrameDriver::Step(0.02f);
  EXPECT_EQ(calls.back(), "b2");

  m->StopRoutineById("blink");
  EXPECT_FALSE(second.IsRunning());
  FrameDriver::Step(0.02f);
  EXPECT_EQ(calls.back(), "b2");
}

TEST_F(RoutineById, StoppingAnUnknownIdWarnsAndAFinishedOneIsHarmless) {
  RoutineManager* m = RoutineManager::Instance();
  LogCapture log;
  m->StopRoutineById("nothing");
  EXPECT_TRUE(log.Contains(LogType::Warning, "未找到协程: 'nothing'"));

  // With one step it writes "c0" at the start, and the next frame resumes it past the loop to its
  // end.
  RoutineHandle done = m->StartRoutineById(Count(&calls, "c", 1), "once");
  FrameDriver::Step(0.02f);
  EXPECT_FALSE(done.IsRunning());
  // Clears the warning about the unknown id, so the counts below begin at zero.
  log.Clear();
  m->StopRoutineById("once");  // still known: no warning
  EXPECT_EQ(log.Count(LogType::Warning), 0u);
  m->StopRoutineById("once");  // now forgotten
  EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

}  // namespace
