/*
 * Tests the transform helpers that move a rect under a new parent, either stretched to fill it or
 * merely reset, and the one that empties a parent.
 */
#include "framework/ui/widgets/ExtensionMethodHelper.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "tests/support/LayoutTestSupport.h"

namespace {

class TransformHelpersTest : public LayoutTest::UiFixture {};

TEST_F(TransformHelpersTest, StretchAndResetUnderParent) {
  auto* parent = LayoutTest::AddRect("Parent", rootRect);
  parent->SetSizeDelta({400, 300});
  auto* child = LayoutTest::AddRect("Child", rootRect);
  child->SetSizeDelta({10, 10});
  // Size, scale, active state and parent all start out different from what is expected, so each
  // check proves that the helper changed something.
  child->SetLocalScale({2, 2, 2});
  child->sceneObject()->SetActive(false);
  ExtensionMethodHelper::SetRectTransformStretchAllWithParent(child, parent);
  EXPECT_EQ(child->parent(), parent);
  EXPECT_TRUE(child->sceneObject()->activeSelf());
  LayoutTest::ExpectNear(Engine::Vector2(child->rect().width, child->rect().height), {400, 300}, "stretched");
  LayoutTest::ExpectNear(child->localScale(), {1, 1, 1}, "scale");

  auto* line = LayoutTest::AddRect("Line", rootRect);
  line->SetLocalPosition({50, 60, 7});
  ExtensionMethodHelper::SetTransformDefalutWithParentNotStretch(line, parent);
  EXPECT_EQ(line->parent(), parent);
  LayoutTest::ExpectNear(line->localPosition(), {0, 0, 0}, "reset");
}

TEST_F(TransformHelpersTest, DestroyAllChildRemovesThemAtTheEndOfTheFrame) {
  auto* list = LayoutTest::AddRect("List", rootRect);
  ExtensionMethodHelper::DestroyAllChild(list);  // no children: nothing
  for (int i = 0; i < 3; ++i) LayoutTest::AddRect("Item", list);
  ExtensionMethodHelper::DestroyAllChild(list);
  // Destruction is deferred: the three items still count as children until the frame ends, so
  // callers must not rely on an empty list straight after the call.
  EXPECT_EQ(list->childCount(), 3);
  Engine::FrameDriver::Step(0.02f);
  EXPECT_EQ(list->childCount(), 0);
  // A null parent has to be accepted; the call only needs to return.
  ExtensionMethodHelper::DestroyAllChild(nullptr);
}

}  // namespace
