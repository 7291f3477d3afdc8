// OnClick for the owners that are not views: a list's cell (a component), a
// plain holder bound to its row's object, and the repeating and long-press
// buttons. A click reaches the owner only while it exists, is not destroyed
// and is active; binding again replaces the action.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ui/core/ViewBinding.h"
#include "framework/ui/widgets/ButtonHelper.h"
#include "framework/ui/widgets/ButtonLongPress.h"
#include "platform/core/FrameDriver.h"
#include "platform/ui/controls/Button.h"
#include "tests/support/UITestSupport.h"

namespace {

using namespace Engine;
using ZEL::Core::UI::OnClick;
using ZEL::Core::UI::Widgets::ButtonHelper;
using ZEL::Core::UI::Widgets::ButtonLongPress;

// A cell that counts its taps.
class CountingCell : public ComponentOf<CountingCell> {
 public:
  void OnTap() { ++taps; }
  int taps = 0;
};

class ViewBindingTest : public UITest::UIFixture {
 public:
  void SetUp() override {
    UIFixture::SetUp();
    row = AddRect("Row", Root())->sceneObject();
    cell = row->AddComponent<CountingCell>();
    button = AddBox("Tap", row)->sceneObject()->AddComponent<Button>();
    // A button of the screen outside the row, bound to the row's cell.
    outside = AddBox("Outside", Root())->sceneObject()->AddComponent<Button>();
  }
  static void Click(Button* b) { b->onClick().Invoke(); }

  SceneObject* row = nullptr;
  CountingCell* cell = nullptr;
  Button* button = nullptr;
  Button* outside = nullptr;
};

TEST_F(ViewBindingTest, ACellIsReachedWhileItIsThereAndActive) {
  struct Case {
    const char* name;
    void (*change)(ViewBindingTest&);
    int taps;
  };
  const Case cases[] = {
      {"live and active", [](ViewBindingTest&) {}, 1},
      {"its object hidden (a closed view, a hidden panel)", [](ViewBindingTest& t) { t.row->SetActive(false); }, 0},
      {"its parent hidden", [](ViewBindingTest& t) { t.Root()->SetActive(false); }, 0},
      {"destroyed, still in memory to the end of the frame", [](ViewBindingTest& t) { Object::DestroyImmediate(t.cell); },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    OnClick(outside, *cell, &CountingCell::OnTap);
    c.change(*this);
    Click(outside);
    EXPECT_EQ(cell->taps, c.taps);
  }
}

TEST_F(ViewBindingTest, ACellGoneWithItsObjectGetsNoCall) {
  std::vector<std::string> calls;
  OnClick(outside, *cell, [&calls](CountingCell&) { calls.push_back("tap"); });
  Object::DestroyImmediate(row);
  Click(outside);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ViewBindingTest, BindingAgainReplacesTheActionAndTheButtonPressesAsATap) {
  OnClick(button, *cell, [](CountingCell& c) { c.taps += 100; });
  OnClick(button, *cell, &CountingCell::OnTap);
  button->Press();
  EXPECT_EQ(cell->taps, 1);
  // A missing button is no error.
  OnClick(Ref<Button>(), *cell, &CountingCell::OnTap);
}

TEST_F(ViewBindingTest, APlainHolderBindsToItsRowsObject) {
  int opened = 0;
  OnClick(button, *row, [&opened, id = 7](SceneObject& o) {
    EXPECT_EQ(o.name(), "Row");
    opened += id;
  });
  Click(button);
  EXPECT_EQ(opened, 7);
  Object::DestroyImmediate(row);
  Click(button);
  EXPECT_EQ(opened, 7);
}

TEST_F(ViewBindingTest, ARepeatingButtonGetsTheActionAsItsCallback) {
  auto* helper = button->sceneObject()->AddComponent<ButtonHelper>();
  ASSERT_EQ(helper->button(), button);
  OnClick(button, *cell, &CountingCell::OnTap);
  // The helper still owns the button's clicks, and calls the cell.
  button->Press();
  EXPECT_EQ(cell->taps, 1);
  ASSERT_TRUE(static_cast<bool>(helper->CallBack()));
  helper->CallBack()();
  EXPECT_EQ(cell->taps, 2);
  // The same given as the helper; and guarded like any other binding.
  OnClick(Ref<ButtonHelper>(helper), *cell, [](CountingCell& c) { c.taps += 10; });
  helper->CallBack()();
  EXPECT_EQ(cell->taps, 12);
  row->SetActive(false);
  helper->CallBack()();
  EXPECT_EQ(cell->taps, 12);
}

TEST_F(ViewBindingTest, ALongPressButtonsClickIsBoundItsLongPressKept) {
  auto* press = AddBox("Hold", row)->sceneObject()->AddComponent<ButtonLongPress>();
  int longPresses = 0;
  press->onLongPress().AddListener([&longPresses] { ++longPresses; });
  OnClick(Ref<ButtonLongPress>(press), *cell, &CountingCell::OnTap);
  OnClick(Ref<ButtonLongPress>(press), *cell, &CountingCell::OnTap);
  press->onClick().Invoke();
  press->onLongPress().Invoke();
  EXPECT_EQ(cell->taps, 1);
  EXPECT_EQ(longPresses, 1);
}

}  // namespace
