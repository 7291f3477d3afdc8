/*
 * Checks how a Slider turns values into anchors and pointer positions into values, and how a
 * Scrollbar does the same with a handle that has a length. The fixture's slider is 400 px wide and
 * centred on x = 0, so a pointer at x stands for (x + 200) / 400. Its listener collects each
 * notified value, which lets a test tell a silent change from a reported one. Layout and value are
 * read right after each call, with no frame stepped in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/controls/Scrollbar.h"
#include "platform/ui/controls/Slider.h"
#include "tests/support/UITestSupport.h"

using namespace Engine;

namespace {

// A 400 x 40 slider centred on the screen, with a fill area and a handle area
// as wide as the slider.
class SliderTest : public UITest::UIFixture {
 public:
  void SetUp() override {
    UIFixture::SetUp();
    UITest::Box* back = AddBox("Slider", Root(), {}, {400, 40});
    RectTransform* fillArea = AddRect("FillArea", back->sceneObject(), {}, {400, 40});
    fill = AddBox("Fill", fillArea->sceneObject())->rectTransform();
    // With a zero size delta the fill covers exactly the span of its anchors.
    fill->SetSizeDelta(Vector2::zero);
    RectTransform* handleArea = AddRect("HandleArea", back->sceneObject(), {}, {400, 40});
    handle = AddBox("Handle", handleArea->sceneObject())->rectTransform();
    handle->SetSizeDelta(Vector2{20, 0});
    slider = back->sceneObject()->AddComponent<Slider>();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->onValueChanged().AddListener([this](float v) { values.push_back(v); });
  }
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  RectTransform* handle = nullptr;
  std::vector<float> values;
};

TEST_F(SliderTest, ValueIsClampedRoundedAndReported) {
  slider->SetValue(0.25f);
  slider->SetValue(2.0f);
  slider->SetValue(1.0f);  // unchanged: no notice
  slider->SetValueWithoutNotify(0.5f);
  // The range is still 0 to 1 here, so 2.0 was clamped and reported as 1. Neither the repeated 1
  // nor the silent 0.5 adds an entry.
  EXPECT_EQ(values, (std::vector<float>{0.25f, 1.0f}));

  slider->SetMaxValue(10.0f);
  slider->SetWholeNumbers(true);
  slider->SetValue(3.6f);
  EXPECT_EQ(slider->value(), 4.0f);
  EXPECT_NEAR(slider->normalizedValue(), 0.4f, 1e-6f);
  values.clear();
  slider->SetMaxValue(2.0f);  // the value follows the new limit, with notice
  EXPECT_EQ(values, std::vector<float>{2.0f});
  // Minimum and maximum are now equal, an empty range that would mean dividing by zero; the
  // normalized value is 0 instead.
  slider->SetMinValue(2.0f);
  EXPECT_EQ(slider->normalizedValue(), 0.0f);
}

TEST_F(SliderTest, FillAndHandleFollowTheDirection) {
  struct Case {
    Slider::Direction direction;
    Vector2 fillMin, fillMax, handleAnchor;
  } cases[] = {
      {Slider::Direction::LeftToRight, {0, 0}, {0.3f, 1}, {0.3f, 0}},
      {Slider::Direction::RightToLeft, {0.7f, 0}, {1, 1}, {0.7f, 0}},
      {Slider::Direction::BottomToTop, {0, 0}, {1, 0.3f}, {0, 0.3f}},
      {Slider::Direction::TopToBottom, {0, 0.7f}, {1, 1}, {0, 0.7f}},
  };
  slider->SetValue(0.3f);
  for (const auto& c : cases) {
    // Changing the direction lays out the same value again. The reversed directions measure from
    // the far end, so 0.3 puts the handle at 1 - 0.3 = 0.7 and the fill runs from there to 1.
    slider->SetDirection(c.direction);
    EXPECT_EQ(fill->anchorMin(), c.fillMin) << static_cast<int>(c.direction);
    EXPECT_EQ(fill->anchorMax(), c.fillMax) << static_cast<int>(c.direction);
    // Only the sliding axis (0 is x, 1 is y) of the handle's anchors is compared.
    const int axis = c.direction == Slider::Direction::LeftToRight || c.direction == Slider::Direction::RightToLeft ? 0 : 1;
    EXPECT_NEAR(handle->anchorMin()[axis], c.handleAnchor[axis], 1e-6f);
    EXPECT_NEAR(handle->anchorMax()[axis], c.handleAnchor[axis], 1e-6f);
  }
}

TEST_F(SliderTest, PressJumpsAndDragFollowsThePointer) {
  // A press on the track jumps there: x = +100 from the centre is 0.75.
  EventSystem::PointerDown(0, At({100, 0}));
  EXPECT_NEAR(slider->value(), 0.75f, 1e-5f);
  // Sliders drag without a threshold.
  EventSystem::PointerMove(0, At({-100, 0}));
  EXPECT_NEAR(slider->value(), 0.25f, 1e-5f);
  // The drag goes on outside the slider's rect, and the value is held at the minimum.
  EventSystem::PointerMove(0, At({-900, 0}));
  EXPECT_EQ(slider->value(), 0.0f);
  EventSystem::PointerUp(0, At({-900, 0}));

  // A press on the handle keeps the grip: moving 40 px moves the value 0.1.
  slider->SetValue(0.5f);
  EventSystem::PointerDown(0, At({6, 0}));
  // At 0.5 the 20 px handle covers x from -10 to 10, so 6 is a grip on it. Treated as a track
  // press it would have jumped to 206 / 400 = 0.515.
  EXPECT_NEAR(slider->value(), 0.5f, 1e-5f);
  EventSystem::PointerMove(0, At({46, 0}));
  EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
  EventSystem::PointerUp(0, At({46, 0}));

  slider->SetInteractable(false);
  EventSystem::Tap(At({-150, 0}));
  // The tap at -150 would have set 0.125 on an interactable slider.
  EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);
}

TEST_F(SliderTest, ScrollbarHandleSpansItsSize) {
  UITest::Box* back = AddBox("Bar", Root(), {0, 300}, {40, 400});
  RectTransform* area = AddRect("Area", back->sceneObject(), {}, {40, 400});
  RectTransform* h = AddBox("Handle", area->sceneObject())->rectTransform();
  h->SetSizeDelta(Vector2::zero);
  auto* bar = back->sceneObject()->AddComponent<Scrollbar>();
  bar->SetDirection(Scrollbar::Direction::BottomToTop);
  bar->SetHandleRect(h);
  bar->SetSize(0.25f);
  bar->SetValue(1.0f);
  // The handle travels only the free part of the track: its start is value * (1 - size) = 0.75,
  // its end 0.75 + 0.25.
  EXPECT_NEAR(h->anchorMin().y, 0.75f, 1e-6f);
  EXPECT_NEAR(h->anchorMax().y, 1.0f, 1e-6f);
  bar->SetNumberOfSteps(3);
  bar->SetValue(0.3f);
  // Three steps allow 0, 0.5 and 1, and 0.3 is nearest to 0.5.
  EXPECT_EQ(bar->value(), 0.5f);
  // Dragging the handle by 150 px (half the free track) moves the value by 0.5.
  bar->SetNumberOfSteps(0);
  bar->SetValue(0.0f);
  // The bar spans y 100 to 500 and its handle is 100 px long, so at value 0 the press lands on the
  // handle's middle at 150.
  EventSystem::PointerDown(0, At({0, 300 - 150}));
  EventSystem::PointerMove(0, At({0, 300}));
  EXPECT_NEAR(bar->value(), 0.5f, 1e-5f);
  EventSystem::PointerUp(0, At({0, 300}));
}

}  // namespace
