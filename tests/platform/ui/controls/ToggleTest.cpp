/*
 * Taps toggles on screen and checks their state, their checkmark and the notices they send, alone
 * and in a group. Each toggle's listener appends its name with + or - to one shared list, so that
 * list shows the order of notices across toggles as well as their number. Tests clear it before
 * the step they look at.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/Toggle.h"
#include "tests/support/UITestSupport.h"

using namespace Engine;

namespace {

class ToggleTest : public UITest::UIFixture {
 public:
  Toggle* AddToggle(const std::string& name, Vector2 pos, ToggleGroup* group = nullptr) {
    UITest::Box* box = AddBox(name, Root(), pos, {100, 100});
    UITest::Box* check = AddBox(name + "Check", box->sceneObject(), {}, {50, 50});
    // The checkmark lies over the middle of the box, just where the tests tap, so it must not
    // catch the pointer itself.
    check->SetRaycastTarget(false);
    auto* t = box->sceneObject()->AddComponent<Toggle>();
    t->SetGraphic(check);
    if (group != nullptr) t->SetGroup(group);
    // Added after the toggle has joined its group, so a notice sent while joining is not recorded.
    t->onValueChanged().AddListener([this, name](bool on) { changes.push_back(name + (on ? "+" : "-")); });
    return t;
  }
  std::vector<std::string> changes;
};

TEST_F(ToggleTest, ClickFlipsAndShowsTheCheckmark) {
  Toggle* t = AddToggle("A", {0, 0});
  Graphic* check = t->graphic();
  EXPECT_FALSE(check->IsVisible());
  EventSystem::Tap(At({0, 0}));
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(check->IsVisible());
  EventSystem::Tap(At({0, 0}));
  EXPECT_FALSE(t->isOn());
  t->SetIsOnWithoutNotify(true);
  t->SetIsOn(true);  // no change, no notice
  EXPECT_EQ(changes, (std::vector<std::string>{"A+", "A-"}));
  t->SetInteractable(false);
  EventSystem::Tap(At({0, 0}));
  EXPECT_TRUE(t->isOn());
}

TEST_F(ToggleTest, GroupKeepsOneOn) {
  auto* group = Root()->AddComponent<ToggleGroup>();
  Toggle* a = AddToggle("A", {-200, 0}, group);
  Toggle* b = AddToggle("B", {0, 0}, group);
  Toggle* c = AddToggle("C", {200, 0}, group);
  group->EnsureValidState();
  EXPECT_TRUE(a->isOn()) << "a group that must keep one on turns its first one on";
  changes.clear();

  EventSystem::Tap(At({0, 0}));
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{b});
  // The toggle that loses its place reports before the newly chosen one.
  EXPECT_EQ(changes, (std::vector<std::string>{"A-", "B+"}));

  // Tapping the toggle that is on cannot turn the last one off.
  changes.clear();
  EventSystem::Tap(At({0, 0}));
  EXPECT_TRUE(b->isOn());
  // The state did not change, yet the tap still sends one notice with the value on.
  EXPECT_EQ(changes, std::vector<std::string>{"B+"});

  group->SetAllowSwitchOff(true);
  EventSystem::Tap(At({0, 0}));
  EXPECT_FALSE(group->AnyTogglesOn());

  // Turning one on without notice turns the others off without notice too.
  c->SetIsOn(true);
  // Drops the notice from turning C on, leaving only what the silent change might send.
  changes.clear();
  a->SetIsOnWithoutNotify(true);
  EXPECT_FALSE(c->isOn());
  EXPECT_TRUE(changes.empty());

  // A disabled member leaves the group.
  a->SetEnabled(false);
  EXPECT_EQ(group->toggles().size(), 2u);
}

}  // namespace
