/*
 * Drives a ScrollRect with simulated pointer and wheel events and reads the outcome from the
 * content's anchored y. The fixture puts content three times as tall as the view inside it, which
 * leaves 1200 px to scroll. Direct calls and pointer moves are checked at once, while gliding,
 * springing back and scrollbar updates are checked after stepping frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Scrollbar.h"
#include "tests/support/UITestSupport.h"

using namespace Engine;

namespace {

// A 600 x 600 viewport with a 600 x 1800 content whose top starts at the
// viewport's top (pivot at the top, anchored to the top).
class ScrollRectTest : public UITest::UIFixture {
 public:
  void SetUp() override {
    UIFixture::SetUp();
    UITest::Box* view = AddBox("Scroll", Root(), {}, {600, 600});
    scroll = view->sceneObject()->AddComponent<ScrollRect>();
    content = AddRect("Content", view->sceneObject(), {}, {600, 1800});
    content->SetAnchorMin({0.5f, 1.0f});
    content->SetAnchorMax({0.5f, 1.0f});
    content->SetPivot({0.5f, 1.0f});
    content->SetAnchoredPosition(Vector2::zero);
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    scroll->onValueChanged().AddListener([this](Vector2 p) { positions.push_back(p); });
  }
  // Pixels scrolled: 0 with the content's top at the view's top, 1800 - 600 = 1200 at the bottom,
  // negative when pulled below the top.
  float Y() const { return content->anchoredPosition().y; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameDriver::Step(1.0f / 60.0f);
  }
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  std::vector<Vector2> positions;
};

// The normalized position runs against y, as y = (1 - n) * 1200: 1 is the top, 0.5 gives 600 and 0
// gives 1200.
TEST_F(ScrollRectTest, NormalizedPositionMapsTopAndBottom) {
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-5f);
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(Y(), 1200.0f, 1e-3f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(Y(), 600.0f, 1e-3f);
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.5f, 1e-5f);
  // A content no taller than the view is always at one end.
  content->SetSizeDelta({600, 300});
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0.0f);

  Frames(1);
  ASSERT_FALSE(positions.empty());
}

TEST_F(ScrollRectTest, DragGlidesAndStopMovementEndsTheGlide) {
  EventSystem::PointerDown(0, At({0, 0}));
  EventSystem::PointerMove(0, At({0, 20}));  // the drag begins here
  Frames(1);
  EventSystem::PointerMove(0, At({0, 120}));
  Frames(1);
  // The drag counts from where it began, not from the press: 120 - 20 = 100.
  EXPECT_NEAR(Y(), 100.0f, 1e-3f);
  EventSystem::PointerUp(0, At({0, 120}));
  ASSERT_GT(scroll->velocity().y, 0.0f);
  Frames(5);
  const float glided = Y();
  EXPECT_GT(glided, 100.0f);
  scroll->StopMovement();
  Frames(5);
  EXPECT_EQ(Y(), glided);
  EXPECT_EQ(scroll->velocity(), Vector2::zero);
}

TEST_F(ScrollRectTest, MovementTypesAtTheEdges) {
  struct Case {
    ScrollRect::MovementType type;
    float whileDragged;  // content y with the pointer 300 px past the top
                         // (elastic: 600 * (1 - 1 / (300 * 0.55 / 600 + 1)) short of it)
    float afterwards;    // after a second of frames
  };
  // Dragging down from the top pulls the content below its limit (y < 0).
  for (const Case& c : {Case{ScrollRect::MovementType::Unrestricted, -300.0f, -300.0f},
                        Case{ScrollRect::MovementType::Clamped, 0.0f, 0.0f},
                        Case{ScrollRect::MovementType::Elastic, -129.41f, 0.0f}}) {
    SetUp();
    scroll->SetMovementType(c.type);
    // Without inertia the release adds no glide, so unrestricted content stays at -300.
    scroll->SetInertia(false);
    EventSystem::PointerDown(0, At({0, 0}));
    EventSystem::PointerMove(0, At({0, -20}));
    EventSystem::PointerMove(0, At({0, -320}));
    // The drag began at -20, so the pointer has gone 300 px past the edge. Elastic: 300 * 0.55 /
    // 600 = 0.275, and (1 - 1 / 1.275) * 600 = 129.41.
    EXPECT_NEAR(Y(), c.whileDragged, 0.05f) << static_cast<int>(c.type);
    EventSystem::PointerUp(0, At({0, -320}));
    Frames(60);
    EXPECT_NEAR(Y(), c.afterwards, 0.5f) << static_cast<int>(c.type);
  }
}

TEST_F(ScrollRectTest, WheelScrollsAndAScrollbarFollows) {
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  EventSystem::Scroll(At({0, 0}), {0, -50});
  EXPECT_NEAR(Y(), 50.0f, 1e-3f);

  UITest::Box* back = AddBox("Bar", Root(), {400, 0}, {20, 600});
  RectTransform* area = AddRect("Area", back->sceneObject(), {}, {20, 600});
  RectTransform* h = AddBox("Handle", area->sceneObject())->rectTransform();
  auto* bar = back->sceneObject()->AddComponent<Scrollbar>();
  bar->SetDirection(Scrollbar::Direction::BottomToTop);
  bar->SetHandleRect(h);
  scroll->SetVerticalScrollbar(bar);
  Frames(1);
  // The handle size is the visible share, 600 / 1800. The value is 1 - 50 / 1200 = 0.958 after the
  // wheel, with 1 at the top because the bar runs bottom to top.
  EXPECT_NEAR(bar->size(), 1.0f / 3.0f, 1e-4f);
  EXPECT_NEAR(bar->value(), scroll->verticalNormalizedPosition(), 1e-5f);
  bar->SetValue(0.0f);
  EXPECT_NEAR(Y(), 1200.0f, 1e-3f);
}

}  // namespace
