/*
 * Tests events from a single one up to the keyed systems. A plain event calls its handlers in
 * registration order over a snapshot and returns a handle that can remove the registration. The
 * type, string and enum systems look up an event by key and pass what is sent on to it. Handles
 * can also be gathered in a list or tied to a scene object that releases them when it is
 * destroyed. Most tests record calls in a list or counter and compare it after each step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/event/EnumEventSystem.h"
#include "framework/event/StringEventSystem.h"
#include "framework/event/TypeEventSystem.h"
#include "framework/event/UnregisterOnDestroyTrigger.h"
#include "platform/Engine.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;
using namespace ZEL::Event;

namespace {

// Two handlers made from the same object and method compare equal, which is what removal without a
// handle relies on. The id shows in the log who was called.
struct Listener {
  std::vector<std::string>* out;
  std::string id;
  void On(int v) { out->push_back(id + std::to_string(v)); }
  void OnPlain() { out->push_back(id); }
};

class EventKit : public ZelTest::FreshWorld {
 protected:
  std::vector<std::string> calls;
};

TEST_F(EventKit, HandlersRunInOrderAndRemovalTakesTheLatestEqualOne) {
  EasyEvent<int> e;
  Listener a{&calls, "A"}, b{&calls, "B"};
  e.Register({&a, &Listener::On});
  e.Register({&b, &Listener::On});
  e.Register({&a, &Listener::On});
  e.Trigger(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A1", "B1", "A1"}));
  e.Unregister({&a, &Listener::On});  // a new, equal handler
  calls.clear();
  e.Trigger(2);
  // Removing the first A instead of the latest would have left B before A.
  EXPECT_EQ(calls, (std::vector<std::string>{"A2", "B2"}));
  e.Unregister({&b, &Listener::On});
  e.Unregister({&a, &Listener::On});
  e.Unregister({&a, &Listener::On});  // not registered: nothing
  EXPECT_EQ(e.Count(), 0u);
}

TEST_F(EventKit, AHandleRemovesItsRegistrationOnce) {
  EasyEvent<> e;
  Listener a{&calls, "A"};
  auto h1 = e.Register({&a, &Listener::OnPlain});
  e.Register({&a, &Listener::OnPlain});
  h1->Unregister();
  // A second call must do nothing: the other registration is equal, and removing by equality again
  // would take that one too.
  h1->Unregister();
  e.Trigger();
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));

  // A handle may outlive its event.
  std::shared_ptr<IUnregister> late;
  {
    // The event ends with this block while its handle lives on; using the handle afterwards must
    // not reach into the dead event.
    EasyEvent<> gone;
    late = gone.Register([] {});
  }
  late->Unregister();
}

TEST_F(EventKit, TriggerRunsOverASnapshotAndSurvivesAThrowingHandler) {
  EasyEvent<int> e;
  // Declared before it is assigned because its body captures it by reference in order to remove
  // itself.
  Delegate<void(int)> self;
  Delegate<void(int)> added = [&](int) { calls.push_back("added"); };
  Delegate<void(int)> third = [&](int) { calls.push_back("third"); };
  self = [&](int) {
    calls.push_back("self");
    e.Unregister(self);
    e.Unregister(third);  // a later handler still runs in this trigger
    e.Register(added);    // and a new one waits for the next
  };
  e.Register(self);
  // Placed between the two recording handlers, so "third" appearing proves that the error is
  // logged and the run goes on.
  e.Register([&](int) { throw std::runtime_error("handler failed"); });
  e.Register(third);
  LogCapture log;
  e.Trigger(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "third"}));
  EXPECT_TRUE(log.Contains(LogType::Exception, "handler failed"));
  calls.clear();
  e.Trigger(0);
  // self and third are gone by now, and the throwing handler is still there but records nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

// Counts default constructions only, which shows whether Send builds an event by itself; copies
// are not counted.
struct Counted {
  static inline int made = 0;
  Counted() { ++made; }
  int value = 7;
};
struct Other {};

struct Handler : ITypeEvent<Counted> {
  int seen = 0;
  void Action(const Counted& e) override { seen += e.value; }
};

TEST_F(EventKit, TypeEventsAreKeyedByType) {
  auto& bus = TypeEventSystem::Global();
  // The counter is static and outlives a test, so it starts again from zero here.
  Counted::made = 0;
  bus.Send<Counted>();  // nobody listens: nothing is made
  EXPECT_EQ(Counted::made, 0);

  Handler h;
  TypeEventExtension::RegisterEvent<Counted>(h);
  int others = 0;
  bus.Register<Other>([&](const Other&) { ++others; });
  bus.Send<Counted>();
  bus.Send(Counted{});
  // Each of the two sends adds 7, whether the event was built by Send or passed in.
  EXPECT_EQ(h.seen, 14);
  EXPECT_EQ(others, 0);
  TypeEventExtension::UnregisterEvent<Counted>(h);
  bus.Send<Counted>();
  EXPECT_EQ(h.seen, 14);

  // The container refuses a second event of a type.
  EventContainer c;
  c.AddEvent<EasyEvent<>>();
  EXPECT_THROW(c.AddEvent<EasyEvent<>>(), std::invalid_argument);
  // Asking again returns the event already held, while a plain lookup of an absent type gives
  // null. EasyEvent<> and EasyEvent<int> are different types and so different entries.
  EXPECT_EQ(&c.GetOrAddEvent<EasyEvent<>>(), c.GetEvent<EasyEvent<>>());
  EXPECT_EQ(c.GetEvent<EasyEvent<int>>(), nullptr);

  // A reset world forgets the global handlers.
  bus.Register<Other>([&](const Other&) { ++others; });
  // Two handlers for Other are registered by now; after the reset the send below reaches neither.
  FrameDriver::Reset();
  bus.Send(Other{});
  EXPECT_EQ(others, 0);
}

TEST_F(EventKit, StringKeysAreTypedByTheirFirstRegistration) {
  auto& bus = StringEventSystem::Global();
  std::string got;
  int plain = 0;
  bus.Register<std::string>("LoginReply", [&](const std::string& s) { got = s; });
  bus.Register("Ping", [&] { ++plain; });
  try {
    bus.Register<int>("LoginReply", [](const int&) {});
    // Ends the test if the mismatched registration is accepted; the failure is not an exception,
    // so the catch below does not hide it.
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "The event 'LoginReply' is registered with another argument type.");
  }
  // Having no argument counts as a kind of its own, so it clashes with the text handler as well.
  EXPECT_THROW(bus.Register("LoginReply", [] {}), std::invalid_argument);
  // Sending with the wrong kind is ignored, unlike registering, which throws.
  bus.Send<int>("LoginReply", 5);  // another kind: nothing
  bus.Send("LoginReply");
  bus.Send<std::string>("LoginReply", "ok");
  bus.Send("Ping");
  bus.Send("Nobody");
  EXPECT_EQ(got, "ok");
  EXPECT_EQ(plain, 1);
}

enum class Key { Open = 3, Close = 4 };

TEST_F(EventKit, EnumEventsPassTheKeyAndArguments) {
  auto& bus = EnumEventSystem::Global();
  std::vector<std::string> seen;
  auto handler = [&](int key, const EnumEventArgs& args) {
    // Records the key's number and the argument count: Open with two arguments becomes "3:2".
    seen.push_back(std::to_string(key) + ":" + std::to_string(args.size()));
  };
  bus.Register(Key::Open, handler);
  bus.Register(Key::Close, handler);
  bus.Send(Key::Open, 1, std::string("x"));
  // Removal by key needs no handler and leaves Close alone, which still answers with "4:0".
  bus.Unregister(Key::Open);
  bus.Send(Key::Open);
  bus.Send(Key::Close);
  bus.UnregisterAll();
  bus.Send(Key::Close);
  EXPECT_EQ(seen, (std::vector<std::string>{"3:2", "4:0"}));
}

struct Handles : IUnregisterList {
  std::vector<std::shared_ptr<IUnregister>> list;
  // Returned by reference because the extension both adds handles to the list and empties it.
  std::vector<std::shared_ptr<IUnregister>>& UnregisterList() override { return list; }
};

TEST_F(EventKit, HandlesTiedToListsAndObjects) {
  EasyEvent<> e;
  int n = 0;
  Handles handles;
  UnregisterListExtension::AddToUnregisterList(e.Register([&] { ++n; }), handles);
  UnregisterListExtension::AddToUnregisterList(e.Register([&] { ++n; }), handles);
  UnregisterListExtension::UnregisterAll(handles);
  EXPECT_TRUE(handles.list.empty());
  EXPECT_EQ(e.Count(), 0u);

  auto view = SceneObject::Create("View");
  auto h = e.Register([&] { ++n; });
  UnregisterExtension::UnregisterWhenSceneObjectDestroyed(h, view.get());
  UnregisterExtension::UnregisterWhenSceneObjectDestroyed(h, view.get());  // held once
  UnregisterExtension::UnregisterWhenSceneObjectDestroyed(e.Register([&] { ++n; }), view.get());
  EXPECT_EQ(view->GetComponents<UnregisterOnDestroyTrigger>().size(), 1u);
  // Three calls leave two handles, as h was given twice, and they share one trigger component.
  EXPECT_EQ(view->GetComponent<UnregisterOnDestroyTrigger>()->Count(), 2u);

  // A clone carries no handles of the original.
  auto copy = Instantiate(*view);
  EXPECT_EQ(copy->GetComponent<UnregisterOnDestroyTrigger>()->Count(), 0u);
  Object::DestroyImmediate(copy.get());
  // Had the clone taken over the handles, destroying it would have removed both registrations of
  // the original.
  EXPECT_EQ(e.Count(), 2u);

  Object::Destroy(view.get());
  // Unlike the immediate destruction above, Destroy is given a frame step before the result is
  // checked.
  FrameDriver::Step(0.02f);
  EXPECT_EQ(e.Count(), 0u);

  // An object destroyed without ever being active still releases its handles.
  auto hidden = SceneObject::Create("Hidden");
  // Switched off before the trigger is added, so the release cannot depend on the component having
  // been active.
  hidden->SetActive(false);
  UnregisterExtension::UnregisterWhenSceneObjectDestroyed(e.Register([&] { ++n; }), hidden.get());
  Object::Destroy(hidden.get());
  hidden.reset();
  FrameDriver::Step(0.02f);
  EXPECT_EQ(e.Count(), 0u);

  EXPECT_THROW(UnregisterExtension::UnregisterWhenSceneObjectDestroyed(h, nullptr), std::invalid_argument);
}

}  // namespace
