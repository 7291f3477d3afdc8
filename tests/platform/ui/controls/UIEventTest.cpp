/*
 * Covers UIEvent listeners of two kinds: runtime delegates added in code, and persistent ones that
 * name a target object, a component and a method. Persistent bindings are looked up in the method
 * registry, so the fixture registers the components and Meter's methods before a test binds or
 * parses anything. Meter writes each call it receives to a list, which shows what ran, in which
 * order and with which argument. The later tests build the same bindings and control fields from
 * JSON templates, then check the instantiated copy or the error text of a refused template.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/content/Template.h"
#include "platform/ui/controls/Toggle.h"
#include "platform/ui/controls/UIControlsRegistration.h"
#include "platform/ui/controls/UIEvent.h"
#include "tests/support/UITestSupport.h"

using namespace Engine;

namespace {

// A component whose methods templates may bind.
class Meter : public ComponentOf<Meter> {
 public:
  Meter() = default;
  // Copies the recorded calls too, so a copy starts with an empty list only if its source has
  // received no call.
  Meter(const Meter&) = default;
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  // Logs tenths cut to a whole number, which keeps the text short: 0.25 becomes "SetLevel 2" and
  // 0.5 becomes "SetLevel 5".
  void SetLevel(float v) { calls.push_back("SetLevel " + std::to_string(static_cast<int>(v * 10))); }
  void SetLabel(const std::string& s) { calls.push_back("SetLabel " + s); }
  void SetCount(int n) { calls.push_back("SetCount " + std::to_string(n)); }
  void Fail() { throw std::runtime_error("meter broke"); }
};

class UIEventTest : public UITest::UIFixture {
 public:
  void SetUp() override {
    UIFixture::SetUp();
    RegisterUIControlComponents();
    ComponentRegistry::Define<Meter>("Meter");
    ComponentRegistry::Define<UITest::Box>("Box");
    UIMethodRegistry::Register<Meter>("Meter", "Ping", &Meter::Ping);
    // The argument type is spelled out and has to match the method's parameter; bindings are later
    // checked against it.
    UIMethodRegistry::Register<Meter, float>("Meter", "SetLevel", &Meter::SetLevel);
    UIMethodRegistry::Register<Meter, const std::string&>("Meter", "SetLabel", &Meter::SetLabel);
    UIMethodRegistry::Register<Meter, int>("Meter", "SetCount", &Meter::SetCount);
    UIMethodRegistry::Register<Meter>("Meter", "Fail", &Meter::Fail);
  }
};

TEST_F(UIEventTest, RuntimeListenersAddRemoveByEqualityAndRunAfterPersistentOnes) {
  auto o = SceneObject::Create("Meter");
  auto* meter = o->AddComponent<Meter>();
  UIEvent<> event;
  event.AddPersistentListener(o.get(), "Meter", "Ping");
  std::vector<std::string> order;
  event.AddListener(UIEvent<>::Listener(meter, &Meter::Ping));
  event.AddListener([&] { order.push_back("lambda"); });
  event.Invoke();
  // One Ping comes from the persistent binding and one from the runtime delegate.
  EXPECT_EQ(meter->calls, (std::vector<std::string>{"Ping", "Ping"}));
  EXPECT_EQ(order.size(), 1u);

  // A rebuilt delegate of the same method on the same object is equal.
  EXPECT_TRUE(event.RemoveListener(UIEvent<>::Listener(meter, &Meter::Ping)));
  // The first removal took the only equal runtime listener. The persistent Ping does not count as
  // one.
  EXPECT_FALSE(event.RemoveListener(UIEvent<>::Listener(meter, &Meter::Ping)));
  meter->calls.clear();
  event.RemoveAllListeners();
  event.Invoke();
  EXPECT_EQ(meter->calls, std::vector<std::string>{"Ping"}) << "persistent listeners stay";
  EXPECT_EQ(order.size(), 1u);
  // Clear goes further than RemoveAllListeners and drops persistent listeners as well, so the next
  // Invoke leaves the call count at 1.
  event.Clear();
  event.Invoke();
  EXPECT_EQ(meter->calls.size(), 1u);
}

TEST_F(UIEventTest, ListenersMayChangeTheListWhileItRuns) {
  UIEvent<int> event;
  std::vector<int> seen;
  // Declared before it is assigned because the lambda captures it by reference in order to remove
  // itself.
  UIEvent<int>::Listener once;
  once = [&](int v) {
    seen.push_back(v);
    event.RemoveListener(once);
  };
  event.AddListener(once);
  event.AddListener([&](int v) { seen.push_back(v * 10); });
  event.Invoke(1);
  event.Invoke(2);
  // Removing a listener during the first Invoke must not make it skip the next one: that run gives
  // 1 and 10, and the second gives only 20.
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
}

TEST_F(UIEventTest, PersistentCallsPassNothingTheEventsValueOrTheirOwnArgument) {
  auto o = SceneObject::Create("Meter");
  auto* meter = o->AddComponent<Meter>();
  UIEvent<float> event;
  event.AddPersistentListener(o.get(), "Meter", "Ping");
  event.AddPersistentListener(o.get(), "Meter", "SetLevel");
  event.AddPersistentListener(o.get(), "Meter", "SetLabel", std::string("固定"));
  event.AddPersistentListener(o.get(), "Meter", "SetLevel", 0.5f);
  event.Invoke(0.25f);
  // In order of adding: Ping ignores the event's 0.25, SetLevel receives it, and the last two use
  // their own stored arguments in its place.
  EXPECT_EQ(meter->calls, (std::vector<std::string>{"Ping", "SetLevel 2", "SetLabel 固定", "SetLevel 5"}));

  meter->calls.clear();
  // Indices follow the order of adding, so 0 is Ping and the other three still run.
  event.SetPersistentListenerState(0, UIEventCallState::Off);
  event.Invoke(0.0f);
  EXPECT_EQ(meter->calls.size(), 3u);
  EXPECT_EQ(event.GetPersistentMethodName(1), "SetLevel");
  EXPECT_EQ(event.GetPersistentTarget(1), o.get());

  // A gone target is skipped.
  Object::DestroyImmediate(o.get());
  EXPECT_EQ(event.GetPersistentTarget(1), nullptr);
  // No expectation follows: the call only has to return without touching the destroyed object. The
  // meter pointer is dangling from here on and must not be read.
  event.Invoke(1.0f);
}

TEST_F(UIEventTest, CodeBindingsThatDoNotFitAreRefused) {
  auto o = SceneObject::Create("Meter");
  o->AddComponent<Meter>();
  UIEvent<bool> event;
  EXPECT_THROW(event.AddPersistentListener(o.get(), "Meter", "Unknown"), std::invalid_argument);
  EXPECT_THROW(event.AddPersistentListener(o.get(), "Meter", "SetLevel"), std::invalid_argument);  // bool event
  // The int 3 is not converted to the float that SetLevel takes; a stored argument must have the
  // parameter's type.
  EXPECT_THROW(event.AddPersistentListener(o.get(), "Meter", "SetLevel", 3), std::invalid_argument);
  EXPECT_THROW(event.AddPersistentListener(o.get(), "Meter", "Ping", true), std::invalid_argument);
  EXPECT_THROW(event.AddPersistentListener(nullptr, "Meter", "Ping"), std::invalid_argument);
  // A refused binding leaves nothing behind in the event.
  EXPECT_EQ(event.GetPersistentEventCount(), 0);
}

TEST_F(UIEventTest, AThrowingPersistentCallIsLoggedAndTheRestRun) {
  auto o = SceneObject::Create("Meter");
  auto* meter = o->AddComponent<Meter>();
  UIEvent<> event;
  event.AddPersistentListener(o.get(), "Meter", "Fail");
  event.AddPersistentListener(o.get(), "Meter", "Ping");
  // Must exist before Invoke so that it sees the message logged during the call.
  LogCapture capture;
  event.Invoke();
  EXPECT_TRUE(capture.Contains(LogType::Exception, "meter broke"));
  // Fail was added first, so this Ping shows that the exception neither left Invoke nor ended the
  // run.
  EXPECT_EQ(meter->calls, std::vector<std::string>{"Ping"});
}

TEST_F(UIEventTest, TemplatesBindListenersThatFollowClones) {
  // Targets are given by object name. Close binds two listeners that rely on their order, and
  // Level mixes one that takes the slider's value with one that has a fixed argument.
  auto t = Template::Parse(R"({
    "name": "Dialog",
    "components": [ { "type": "RectTransform" } ],
    "children": [
      { "name": "Panel", "components": [ { "type": "RectTransform" }, { "type": "Meter" } ] },
      { "name": "Close", "components": [ { "type": "RectTransform" }, { "type": "Button",
          "onClick": [ { "target": "Panel", "component": "Meter", "method": "Ping" },
                       { "target": "Panel", "component": "SceneObject", "method": "SetActive", "argument": false } ] } ] },
      { "name": "Level", "components": [ { "type": "RectTransform" }, { "type": "Slider",
          "onValueChanged": [ { "target": "Panel", "component": "Meter", "method": "SetLevel" },
                              { "target": "Panel", "component": "Meter", "method": "SetCount", "argument": 7 } ] } ] }
    ]
  })");
  auto dialog = Instantiate(*t, Root()->transform());
  SceneObject* panel = dialog->transform()->Find("Panel")->sceneObject();
  auto* meter = panel->GetComponent<Meter>();
  auto* slider = dialog->transform()->Find("Level")->sceneObject()->GetComponent<Slider>();
  slider->SetValue(0.5f);
  // The slider passes 0.5 to SetLevel, while SetCount gets its stored 7 whatever the value is.
  EXPECT_EQ(meter->calls, (std::vector<std::string>{"SetLevel 5", "SetCount 7"}));

  dialog->transform()->Find("Close")->sceneObject()->GetComponent<Button>()->Press();
  // Press runs Ping first and then SetActive with false, so the panel is inactive once both are
  // done.
  EXPECT_EQ(meter->calls.back(), "Ping");
  EXPECT_FALSE(panel->activeSelf());
  // The template itself is untouched: its listener points at its own panel.
  EXPECT_TRUE(t->transform()->Find("Panel")->sceneObject()->activeSelf());
  EXPECT_TRUE(t->transform()->Find("Panel")->sceneObject()->GetComponent<Meter>()->calls.empty());
}

TEST_F(UIEventTest, TemplatesWithBadListenersAreRefused) {
  struct Case {
    const char* listener;
    const char* message;
  } cases[] = {
      {R"({"target": "Panel", "component": "Meter", "method": "Explode"})", "no registered method 'Meter.Explode'"},
      {R"({"target": "Nowhere", "component": "Meter", "method": "Ping"})", "refers to missing object 'Nowhere'"},
      {R"({"target": "Bare", "component": "Meter", "method": "Ping"})", "needs a component 'Meter' on 'Bare'"},
      {R"({"target": "Panel", "component": "Meter", "method": "SetLevel"})", "takes a float but the event passes nothing"},
      {R"({"target": "Panel", "component": "Meter", "method": "SetCount", "argument": "seven"})", "expected an integer"},
      {R"({"target": "Panel", "component": "Meter", "method": "Ping", "argument": 1})", "takes no argument"},
      {R"({"target": "Panel", "component": "Meter", "method": "Ping", "delay": 1})", "a listener has no key 'delay'"},
      {R"({"target": "Panel", "method": "Ping"})", "needs a \"component\" and a \"method\""},
  };
  for (const auto& c : cases) {
    // Wraps each listener in a Button's onClick, an event that passes no value. Panel has a Meter
    // and Bare has no components, so a case can miss the object, the component or the method
    // separately.
    const std::string json = std::string(R"({"name": "Root", "children": [
        { "name": "Panel", "components": [ { "type": "Meter" } ] },
        { "name": "Bare" },
        { "name": "Close", "components": [ { "type": "RectTransform" }, { "type": "Button", "onClick": [)") +
                             c.listener + "] } ] } ] }";
    try {
      Template::Parse(json);
      // Reached only if parsing did not throw. An exception of another type is not caught below
      // and fails the test too.
      ADD_FAILURE() << "accepted: " << c.listener;
    } catch (const TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // The message must also give the path of the object that holds the listener, not that of its
      // target.
      EXPECT_NE(std::string(e.what()).find("Root/Close"), std::string::npos) << e.what();
    }
  }
}

}  // namespace

namespace {

TEST_F(UIEventTest, TemplatesSetControlFieldsByNameOrNumber) {
  auto t = Template::Parse(R"({
    "name": "Panel", "components": [ { "type": "RectTransform", "sizeDelta": [600, 600] }, { "type": "ToggleGroup", "allowSwitchOff": true } ],
    "children": [
      { "name": "Check", "components": [ { "type": "RectTransform" }, { "type": "Box" } ] },
      { "name": "Tab", "components": [ { "type": "RectTransform" },
          { "type": "Toggle", "isOn": true, "group": "", "graphic": "Check", "toggleTransition": "None",
            "colors": { "pressedColor": "#808080", "fadeDuration": 0 } } ] },
      { "name": "Level", "components": [ { "type": "RectTransform" },
          { "type": "Slider", "minValue": 1, "maxValue": 9, "wholeNumbers": true, "value": 4.4, "direction": 2 } ] }
    ]
  })");
  auto panel = Instantiate(*t, Root()->transform());
  auto* tab = panel->transform()->Find("Tab")->sceneObject()->GetComponent<Toggle>();
  EXPECT_TRUE(tab->isOn());
  // The copied toggle belongs to the copy's own group, not to the one in the template.
  EXPECT_EQ(tab->group(), panel->GetComponent<ToggleGroup>());
  EXPECT_EQ(tab->toggleTransition(), Toggle::ToggleTransition::None);
  EXPECT_NEAR(tab->colors().pressedColor.r, 128 / 255.0f, 1e-6f);
  auto* level = panel->transform()->Find("Level")->sceneObject()->GetComponent<Slider>();
  // 4.4 lies within 1 to 9 and is rounded to 4 because the slider takes whole numbers.
  EXPECT_EQ(level->value(), 4.0f);
  // The template gave the direction as the number 2, while toggleTransition above was given by
  // name.
  EXPECT_EQ(level->direction(), Slider::Direction::BottomToTop);

  struct Case {
    const char* component;
    const char* message;
  } bad[] = {
      {R"({ "type": "Slider", "direction": "Sideways" })", "unknown value \"Sideways\""},
      {R"({ "type": "Slider", "direction": 7 })", "out of range"},
      {R"({ "type": "Slider", "fillRect": "Missing" })", "refers to missing object 'Missing'"},
      {R"({ "type": "Toggle", "colors": { "glow": "#FFFFFF" } })", "colours have no key 'glow'"},
  };
  for (const auto& c : bad) {
    try {
      // Each bad component sits alone on a single object, so the name "Missing" cannot be found
      // and no other field can cause the error.
      Template::Parse(std::string(R"({ "name": "P", "components": [ )") + c.component + "] }");
      ADD_FAILURE() << c.component;
    } catch (const TemplateError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
