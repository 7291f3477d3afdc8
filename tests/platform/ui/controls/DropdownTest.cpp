/*
 * Runs a dropdown through opening, choosing, dismissing and value changes. The fixture builds the
 * hierarchy by hand: a box with a caption, and a template whose content holds one toggle item with
 * a label. Showing the dropdown produces a list with one item per option, plus a blocker that
 * catches taps outside it. Caption writes are collected in written and change notifications in
 * values, so the tests can check both what is displayed and what listeners heard.
 */
#include "platform/ui/controls/Dropdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/Toggle.h"
#include "tests/support/UITestSupport.h"

using namespace Engine;

namespace {

class DropdownTest : public UITest::UIFixture {
 public:
  void SetUp() override {
    UIFixture::SetUp();
    written.clear();
    // The writer is a global hook and this lambda captures the fixture, so TearDown must remove it
    // before the fixture goes away. It stores entries as "label name=text".
    ControlText::SetWriter([this](Graphic& label, const std::string& text) {
      written.push_back(label.name() + "=" + text);
      return true;
    });
    UITest::Box* box = AddBox("Dropdown", Root(), {0, 500}, {300, 80});
    caption = AddBox("Label", box->sceneObject(), {}, {280, 60});
    // With raycasts off, a tap in the middle passes through the caption to the dropdown's box.
    caption->SetRaycastTarget(false);
    RectTransform* tpl = AddRect("Template", box->sceneObject(), {0, -200}, {300, 300});
    tpl->sceneObject()->AddComponent<UITest::Box>();
    RectTransform* content = AddRect("Content", tpl->sceneObject(), {0, 0}, {300, 80});
    UITest::Box* item = AddBox("Item", content->sceneObject(), {}, {300, 80});
    // The toggle marks the chosen option once the list is open. A template without such an item is
    // refused, as the last test shows.
    item->sceneObject()->AddComponent<Toggle>();
    UITest::Box* itemLabel = AddBox("ItemLabel", item->sceneObject(), {}, {280, 60});
    itemLabel->SetRaycastTarget(false);
    dropdown = box->sceneObject()->AddComponent<Dropdown>();
    dropdown->SetTemplate(tpl);
    dropdown->SetCaptionText(caption);
    dropdown->SetItemText(itemLabel);
    // Options are added after the caption is set, and the first one is shown at once because the
    // value starts at 0.
    dropdown->AddOptions({"凡人", "修士", "仙人"});
    dropdown->onValueChanged().AddListener([this](int v) { values.push_back(v); });
  }
  void TearDown() override {
    ControlText::SetWriter(nullptr);
    UIFixture::TearDown();
  }
  Dropdown* dropdown = nullptr;
  UITest::Box* caption = nullptr;
  std::vector<std::string> written;
  std::vector<int> values;
};

TEST_F(DropdownTest, OpensSelectsAndCloses) {
  EXPECT_EQ(dropdown->captionString(), "凡人");
  EXPECT_EQ(written.back(), "Label=凡人");
  EventSystem::Tap(At({0, 500}));
  ASSERT_TRUE(dropdown->IsExpanded());
  const auto items = dropdown->items();
  ASSERT_EQ(items.size(), 3u);
  // Items are named "Item", index, colon and option text; the tap path below relies on that form.
  EXPECT_EQ(items[1]->sceneObject()->name(), "Item 1: 修士");
  EXPECT_TRUE(items[0]->toggle()->isOn());
  EXPECT_FALSE(items[1]->toggle()->isOn());

  // Tap the second item by its path: it is on the list's own canvas.
  TapResult r = EventSystem::TapPath("UIRoot/Dropdown/Dropdown List/Content/Item 1: 修士");
  EXPECT_TRUE(r.reachedTarget) << r.hitPath;
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 1);
  // One entry, so choosing an item notifies exactly once.
  EXPECT_EQ(values, std::vector<int>{1});
  EXPECT_EQ(written.back(), "Label=修士");

  // A tap outside the list closes it without a change.
  EventSystem::Tap(At({0, 500}));
  ASSERT_TRUE(dropdown->IsExpanded());
  r = EventSystem::Tap(At({0, -800}));
  EXPECT_EQ(r.hitPath, "UIRoot/Blocker");
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(values, std::vector<int>{1});
  // The list counts as closed right after the tap, but the blocker object is looked for only after
  // a frame has passed.
  FrameDriver::Step(0.016f);
  EXPECT_EQ(SceneObject::Find("UIRoot/Blocker"), nullptr);
}

TEST_F(DropdownTest, ValueIsClampedAndABrokenTemplateIsReported) {
  // Three options make 2 the highest index, so 9 becomes 2, and the listener hears the clamped 2.
  dropdown->SetValue(9);
  EXPECT_EQ(dropdown->value(), 2);
  dropdown->SetValueWithoutNotify(0);
  // The silent reset to 0 added nothing to the list.
  EXPECT_EQ(values, std::vector<int>{2});
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->captionString(), "");
  // With no options left, any index falls back to 0.
  dropdown->SetValue(1);
  EXPECT_EQ(dropdown->value(), 0);

  // A rect with neither content nor a toggle item: Show logs an error and leaves the dropdown
  // closed.
  RectTransform* bare = AddRect("Bare", dropdown->sceneObject());
  dropdown->SetTemplate(bare);
  LogCapture capture;
  dropdown->Show();
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_TRUE(capture.Contains(LogType::Error, "The dropdown template is not valid"));
}

}  // namespace
