/*
 * Checks that a MonoTracker calls its handlers, in the order they were added, when it is
 * destroyed, and passes itself so that they can read its key. Destroy defers this to the end of
 * the frame, while DestroyImmediate calls them before it returns.
 */
#include "framework/utils/MonoTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;
using ZEL::Utils::Tracker::MonoTracker;

namespace {

class MonoTrackerTest : public ZelTest::FreshWorld {};

TEST_F(MonoTrackerTest, TellsEachHandlerInOrderWithItself) {
  auto o = SceneObject::Create("Instance");
  auto* tracker = o->AddComponent<MonoTracker>();
  // The key is wrapped in std::string because any_cast in the handler needs the exact type; a bare
  // literal would not match it.
  tracker->SetKey(std::string("UIAlertView"));
  std::vector<std::string> calls;
  tracker->OnDestroyed().Add([&](MonoTracker* t) { calls.push_back("a:" + std::any_cast<std::string>(t->Key())); });
  tracker->OnDestroyed().Add([&](MonoTracker* t) { calls.push_back(t == tracker ? "b:self" : "b:other"); });
  Object::Destroy(o.get());
  EXPECT_TRUE(calls.empty());  // at the end of the frame
  FrameDriver::Step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:UIAlertView", "b:self"}));
}

TEST_F(MonoTrackerTest, SilentWithoutHandlersAndFreshInClones) {
  auto o = SceneObject::Create("Instance");
  auto* tracker = o->AddComponent<MonoTracker>();
  Object::DestroyImmediate(tracker);  // no handler: nothing happens
  auto original = SceneObject::Create("Original");
  auto* tracked = original->AddComponent<MonoTracker>();
  tracked->SetKey(7);
  int originalCalls = 0;
  tracked->OnDestroyed().Add([&](MonoTracker*) { ++originalCalls; });
  // A clone starts with neither key nor handlers; otherwise destroying it would tell the
  // original's owner that the original was gone.
  auto clone = Instantiate(*original);
  auto* copy = clone->GetComponent<MonoTracker>();
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->Key().has_value());
  EXPECT_EQ(copy->OnDestroyed().Count(), 0u);
  Object::DestroyImmediate(clone.get());
  EXPECT_EQ(originalCalls, 0);  // the clone does not report to the original's owner
  Object::DestroyImmediate(original.get());  // while the counter is still alive
  EXPECT_EQ(originalCalls, 1);
}

}  // namespace
