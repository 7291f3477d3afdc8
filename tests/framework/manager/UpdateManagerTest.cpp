/*
 * Checks the relay that lets plain callbacks run in the frame's update phases, and the persistent
 * root object. Listeners are added to a singleton manager, and a frame step calls them: fixed
 * update first, then update, then late update. The tests record the calls in a list or a counter,
 * and so show the order, what happens when a list changes while it is being run, and what remains
 * after a scene load or after quitting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/manager/PersistentManager.h"
#include "framework/manager/UpdateManager.h"
#include "platform/Engine.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;
using namespace ZEL::Manager;

namespace {

// A listener made from an object and a member function, so that a second callback built from the
// same pair can be compared with the first.
struct Screen {
  std::vector<std::string>* out;
  std::string id;
  void Tick() { out->push_back(id); }
};

class UpdateRelay : public ZelTest::FreshWorld {
 protected:
  // The frame steps below are 0.02 long, so with the same fixed interval a step holds exactly one
  // fixed update.
  void SetUp() override {
    FrameDriver::Reset();
    Time::SetFixedDeltaTime(0.02f);
  }
  std::vector<std::string> calls;
};

TEST_F(UpdateRelay, ListsRunInOrderAndRemovalUsesAnEqualCallback) {
  Screen a{&calls, "A"}, b{&calls, "B"};
  UpdateManager* m = UpdateManager::Instance();
  EXPECT_EQ(m->sceneObject()->name(), "UpdateManager");
  m->AddUpdateListener({&a, &Screen::Tick});
  m->AddUpdateListener({&b, &Screen::Tick});
  // Adding the same callback again is not filtered out: A is called twice in a frame.
  m->AddUpdateListener({&a, &Screen::Tick});
  m->AddLateUpdateListener([&] { calls.push_back("late"); });
  m->AddFixedUpdateListener([&] { calls.push_back("fixed"); });
  FrameDriver::Step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "A", "B", "A", "late"}));

  // The callback is built anew and matches by object and method. The first A keeps its place
  // before B, so the order becomes A, B rather than B, A.
  m->RemoveUpdateListener({&a, &Screen::Tick});  // the most recent A
  calls.clear();
  FrameDriver::Step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"fixed", "A", "B", "late"}));
}

TEST_F(UpdateRelay, CallbacksMayChangeTheListAndMayThrow) {
  UpdateManager* m = UpdateManager::Instance();
  // Declared before it is assigned because the lambda names it by reference, both to remove itself
  // and to be found as an equal callback.
  Action self;
  self = [&] {
    calls.push_back("self");
    m->RemoveUpdateListener(self);
    m->AddUpdateListener([&] { calls.push_back("new"); });  // from the next frame
  };
  m->AddUpdateListener(self);
  // The exception is logged and the listeners after it still run, as "after" shows.
  m->AddUpdateListener([] { throw std::runtime_error("tick failed"); });
  m->AddUpdateListener([&] { calls.push_back("after"); });
  LogCapture log;
  FrameDriver::Step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "after"}));
  EXPECT_TRUE(log.Contains(LogType::Exception, "tick failed"));
  calls.clear();
  FrameDriver::Step(0.02f);
  // "self" has removed itself and so added "new" just once. The new listener stands at the end of
  // the list, behind "after".
  EXPECT_EQ(calls, (std::vector<std::string>{"after", "new"}));
}

TEST_F(UpdateRelay, RelayIsKeptAcrossLoadsAndGoneAfterQuit) {
  int ticks = 0;
  Action tick = [&] { ++ticks; };
  // The extension form takes the caller as its first argument and registers with the same relay.
  MonoUpdateProviderExtension::AddUpdateListener(this, tick);
  SceneManager::LoadScene("Hub");
  FrameDriver::Step(0.02f);
  EXPECT_EQ(ticks, 1);

  Application::Quit();
  // No relay is handed out once quitting has begun, so callers must be ready for null.
  EXPECT_EQ(UpdateManager::Instance(), nullptr);
  FrameDriver::Step(0.02f);  // the relay's object goes at the end of this frame
  EXPECT_EQ(ticks, 2);
  // The extension operations do nothing while quitting.
  MonoUpdateProviderExtension::AddUpdateListener(this, tick);
  MonoUpdateProviderExtension::RemoveUpdateListener(this, tick);
  FrameDriver::Step(0.02f);
  // The count stays at 2 because the relay is gone, and the late registration did not bring a new
  // one to life.
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(SceneObject::Find("UpdateManager"), nullptr);
}

TEST_F(UpdateRelay, PersistentRootExistsOnce) {
  // Looking the root up does not create it; it stays null until OnInitialized has run.
  EXPECT_EQ(PersistentManager::Instance(), nullptr);
  PersistentManager::OnInitialized();
  PersistentManager* p = PersistentManager::Instance();
  ASSERT_NE(p, nullptr);
  // A further Init must find the existing root instead of adding another.
  PersistentManager::Init();
  EXPECT_EQ(PersistentManager::Instance(), p);
  SceneManager::LoadScene("Hub");
  EXPECT_EQ(SceneObject::Find("PersistentRoot"), p->sceneObject());
  // Find would be content with the first match, so the root objects of all loaded scenes are
  // counted to rule out a duplicate.
  int roots = 0;
  for (Scene* s : SceneManager::LoadedScenes())
    for (const auto& r : s->GetRootObjects()) roots += r->name() == "PersistentRoot";
  EXPECT_EQ(roots, 1);
}

}  // namespace
