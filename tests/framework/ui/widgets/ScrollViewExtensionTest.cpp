/*
 * Scrolls a ScrollRect to one of its content's children and checks where the child ends up. The
 * fixture builds view, viewport and content, each test chooses the enabled directions and starts a
 * scroll, and Run steps frames past its end. ScrollToByPosition is measured against the viewport's
 * position, ScrollToByAnchoredPosition against its centre.
 */
#include "framework/ui/widgets/ScrollViewExtension.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/ui/core/UIManager.h"
#include "platform/Engine.h"
#include "platform/ui/controls/ScrollRect.h"
#include "tests/support/LayoutTestSupport.h"

namespace {

class ScrollViewExtensionTest : public LayoutTest::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    auto* viewRect = LayoutTest::AddRect("Scroll", rootRect);
    viewRect->SetSizeDelta({400, 400});
    view = viewRect->sceneObject()->AddComponent<Engine::ScrollRect>();
    viewport = LayoutTest::AddRect("Viewport", viewRect);
    viewport->SetSizeDelta({400, 400});
    content = LayoutTest::AddRect("Content", viewport);
    content->SetSizeDelta({4000, 4000});
    view->SetViewport(viewport);
    view->SetContent(content);
    view->SetMovementType(Engine::ScrollRect::MovementType::Elastic);
    // Inertia would let the content keep moving after the scroll and blur the final comparison.
    view->SetInertia(false);
    for (int i = 0; i < 4; ++i) {
      auto* item = LayoutTest::AddRect("Item", content);
      item->SetSizeDelta({100, 100});
      // Item 2, for example, sits at (600, -400), so its x and y distances differ and the two axes
      // cannot be mistaken for each other.
      item->SetAnchoredPosition({300.0f * static_cast<float>(i), -200.0f * static_cast<float>(i)});
    }
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) Engine::FrameDriver::Step(0.05f);
  }
  Engine::ScrollRect* view = nullptr;
  Engine::RectTransform* viewport = nullptr;
  Engine::RectTransform* content = nullptr;
};

TEST_F(ScrollViewExtensionTest, BothWaysMovesOnlyX) {
  view->SetHorizontal(true);
  view->SetVertical(true);
  const Engine::Vector3 start = content->position();
  // Both positions are read before the scroll starts, since moving the content also moves the
  // child. Only the x of this result is used.
  const Engine::Vector3 expectedX = viewport->position() - content->GetChild(2)->position() + content->position();
  ScrollViewExtension::ScrollToByPosition(view, 2, 0.3f);
  // The switch to Clamped happens within the call itself, before any frame has run.
  EXPECT_EQ(view->movementType(), Engine::ScrollRect::MovementType::Clamped);
  Run(0.6f);
  EXPECT_NEAR(content->position().x, expectedX.x, 1e-3f);
  EXPECT_NEAR(content->position().y, start.y, 1e-3f);
  EXPECT_NEAR(content->GetChild(2)->position().x, viewport->position().x, 1e-3f);
  EXPECT_EQ(view->movementType(), Engine::ScrollRect::MovementType::Elastic);
}

TEST_F(ScrollViewExtensionTest, VerticalBringsTheChildToTheViewportPivot) {
  view->SetHorizontal(false);
  view->SetVertical(true);
  ScrollViewExtension::ScrollToByPosition(view, 3, 0.2f);
  Run(0.5f);
  EXPECT_NEAR(content->GetChild(3)->position().y, viewport->position().y, 1e-3f);
}

TEST_F(ScrollViewExtensionTest, AnchoredBringsTheChildToTheViewportCentre) {
  ZEL::Core::UI::UIManager::Instance()->SetUICamera(camera);
  viewport->SetPivot({0, 1});  // the centre is not the pivot
  view->SetHorizontal(true);
  view->SetVertical(false);
  // Only horizontal scrolling is enabled, so the content's anchored y must come out as it went in.
  const float startY = content->anchoredPosition().y;
  ScrollViewExtension::ScrollToByAnchoredPosition(view, 1, 0.3f);
  Run(0.6f);
  const Engine::Rect r = viewport->rect();
  // Taken after the pivot change and converted from the viewport's local space, so it stays the
  // true centre wherever the pivot is.
  const Engine::Vector3 centre = viewport->TransformPoint(Engine::Vector3(r.center().x, r.center().y, 0));
  EXPECT_NEAR(content->GetChild(1)->position().x, centre.x, 1e-3f);
  EXPECT_NEAR(content->anchoredPosition().y, startY, 1e-3f);
  EXPECT_EQ(view->movementType(), Engine::ScrollRect::MovementType::Elastic);
}

TEST_F(ScrollViewExtensionTest, BadIndexChangesNothing) {
  for (int index : {-1, 4}) {
    EXPECT_THROW(ScrollViewExtension::ScrollToByPosition(view, index, 0.2f), std::out_of_range);
    EXPECT_THROW(ScrollViewExtension::ScrollToByAnchoredPosition(view, index, 0.2f), std::out_of_range);
  }
  // Still Elastic, so a rejected index has to throw before the view is touched.
  EXPECT_EQ(view->movementType(), Engine::ScrollRect::MovementType::Elastic);
}

}  // namespace
