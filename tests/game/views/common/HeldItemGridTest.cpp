// The held-item grid's use button on a cell and its clones: the list makes
// one clone of its cell template per shown cell, so a clone of a bound cell
// must bind its own button to itself, and a screen's list of buttons must
// follow the cells as they come and go.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/ui/widgets/ButtonLongPressUpSound.h"
#include "game/views/common/HeldItemGrid.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIText.h"

namespace {

using App::Runtime::View::HeldItemButton;
using App::Runtime::View::HeldItemPresses;
using ZEL::Core::UI::Widgets::ButtonLongPressUpSound;

// A kind that records the item of each use.
class RecordingButton : public Engine::ComponentOf<RecordingButton, HeldItemButton> {
 public:
  RecordingButton() : ComponentOf(0.05, false) {}
  std::shared_ptr<std::vector<std::int32_t>> used = std::make_shared<std::vector<std::int32_t>>();

 protected:
  void Use() override { used->push_back(itemID); }
  void RunOut() override {}
};

class HeldItemGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::FrameDriver::Reset();
    Engine::ComponentRegistry::Define<RecordingButton>("HeldItemGridTestButton")
        .Reference("ItemCountText", &RecordingButton::ItemCountText);
    cell = Engine::SceneObject::Create("Cell");
    press = cell->AddComponent<ButtonLongPressUpSound>();
    button = cell->AddComponent<RecordingButton>();
    auto count = Engine::SceneObject::Create("Count");
    count->transform()->SetParent(cell->transform(), false);
    button->ItemCountText = count->AddComponent<Engine::Text>();
    button->itemID = 1;
    button->Bind();
  }
  void TearDown() override { Engine::FrameDriver::Reset(); }

  std::shared_ptr<Engine::SceneObject> cell;
  ButtonLongPressUpSound* press = nullptr;
  RecordingButton* button = nullptr;
};

TEST_F(HeldItemGridTest, ACloneOfABoundCellBindsItsOwnButton) {
  ASSERT_TRUE(button->Bound());
  auto clone = Engine::Instantiate(*cell);
  auto* copy = clone->GetComponent<RecordingButton>();
  auto* copyPress = clone->GetComponent<ButtonLongPressUpSound>();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copyPress, nullptr);
  // Not bound by its original's binding: it binds, to itself, on its own.
  EXPECT_FALSE(copy->Bound());
  EXPECT_FALSE(copy->Holding());
  ASSERT_TRUE(copy->ItemCountText);
  EXPECT_EQ(copy->ItemCountText->sceneObject()->transform()->parent(), clone->transform())
      << "the count text of the clone is the clone's own";

  copy->itemID = 2;
  copy->Bind();
  EXPECT_TRUE(copy->Bound());
  EXPECT_EQ(copy->longPress.Get(), copyPress);
  copyPress->onClick().Invoke();
  press->onClick().Invoke();
  EXPECT_EQ(*copy->used, (std::vector<std::int32_t>{2, 1})) << "each press uses its own cell's item, once";

  // Binding again binds nothing more.
  copy->Bind();
  copyPress->onClick().Invoke();
  EXPECT_EQ(copy->used->size(), 3u);
}

TEST_F(HeldItemGridTest, AScreensListHoldsEachButtonOnceUntilItIsDestroyed) {
  auto presses = std::make_shared<HeldItemPresses>();
  auto clone = Engine::Instantiate(*cell);
  auto* copy = clone->GetComponent<RecordingButton>();
  presses->Add(button);
  presses->Add(button);  // a cell filled again
  presses->Add(copy);
  EXPECT_EQ(presses->Buttons().size(), 2u);

  Engine::Object::DestroyImmediate(clone.get());
  ASSERT_EQ(presses->Buttons().size(), 1u) << "a destroyed cell's button leaves the list";
  EXPECT_EQ(presses->Buttons().front().Get(), button);
  presses->Tick();  // nothing held: no use
  EXPECT_TRUE(button->used->empty());

  presses->StopAll();
  EXPECT_TRUE(presses->Buttons().empty());
}

}  // namespace
