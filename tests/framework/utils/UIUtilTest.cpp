/*
 * Checks UIUtil's rectangle and coordinate helpers with numbers that can be worked out by hand.
 * The screen and text tests run under a canvas where one unit is 2/3 pixel, so mixing up units and
 * pixels changes the result. The anchor, growth and pivot tests use a 200 x 100 parent centred on
 * its origin, and compare a child's edges before and after a call. EdgesInParent and ExpectEdges
 * serve those tests.
 */
#include "framework/utils/UIUtil.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/UIText.h"
#include "tests/support/FreshWorld.h"
#include "tests/support/LayoutTestSupport.h"

using namespace Engine;
using namespace LayoutTest;
using ZEL::Core::Utils::UIUtil;
using Edge = RectTransform::Edge;

namespace {

// Returns left, bottom, right, top in the parent's space. rect() is relative to the pivot and
// localPosition() is where the pivot sits, so their sum gives the edges: a centred 40-wide child
// at x -30 spans -30 - 20 = -50 to -10. The child's own rotation and scale are not applied.
Vector4 EdgesInParent(const RectTransform* rt) {
  const Rect r = rt->rect();
  const Vector3 p = rt->localPosition();
  return {p.x + r.xMin(), p.y + r.yMin(), p.x + r.xMax(), p.y + r.yMax()};
}

void ExpectEdges(const RectTransform* rt, Vector4 expected, const std::string& what) {
  const Vector4 e = EdgesInParent(rt);
  EXPECT_NEAR(e.x, expected.x, 1e-3f) << what << " left";
  EXPECT_NEAR(e.y, expected.y, 1e-3f) << what << " bottom";
  EXPECT_NEAR(e.z, expected.z, 1e-3f) << what << " right";
  EXPECT_NEAR(e.w, expected.w, 1e-3f) << what << " top";
}

class UIUtilScreenTest : public UiFixture {};

TEST_F(UIUtilScreenTest, IsInScreenRangeMeasuresTheRectOnScreen) {
  // 720 x 1600 pixels; one canvas unit is 2/3 pixel. Pivot at the bottom centre.
  const struct {
    const char* name;
    // The size is in canvas units, the mouse position in screen pixels.
    Vector2 sizeDelta, mouse;
    bool inside;
    // The shift in pixels that brings the rectangle back on screen. In "out on the left" 200
    // pixels are centred on x 50, so the left edge is at -50 and the shift is 50.
    Vector2 offset;
  } cases[] = {
      {"inside", {300, 150}, {360, 800}, true, {0, 0}},
      {"touching the right edge once scaled", {300, 150}, {620, 800}, true, {0, 0}},  // 200 pixels wide
      {"out on the left", {300, 150}, {50, 100}, false, {50, 0}},
      {"out on the top", {300, 150}, {360, 1550}, false, {0, -50}},
      {"wider than the screen: the right wins", {1200, 150}, {360, 800}, false, {-40, 0}},
      {"taller than the screen: the bottom wins", {300, 2700}, {360, -100}, false, {0, 100}},
  };
  for (const auto& c : cases) {
    auto* tip = AddRect(c.name, rootRect);
    tip->SetPivot({0.5f, 0});
    tip->SetSizeDelta(c.sizeDelta);
    // Starts from a value no row expects, so the call must write the offset even when the
    // rectangle is inside.
    Vector2 offset{9, 9};
    EXPECT_EQ(UIUtil::IsInScreenRange(tip, c.mouse, offset), c.inside) << c.name;
    ExpectNear(offset, c.offset, c.name);
  }
  // An overlay canvas scales the same way.
  canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
  auto* tip = AddRect("overlay", rootRect);
  // 300 units are 200 pixels, so around x 620 the right edge lies exactly on 720, which still
  // counts as inside.
  tip->SetSizeDelta({300, 150});
  Vector2 offset;
  EXPECT_TRUE(UIUtil::IsInScreenRange(tip, {620, 800}, offset));
}

TEST_F(UIUtilScreenTest, CanvasConversionsDropTheCameraForOverlays) {
  auto* child = AddRect("Child", rootRect);
  // At 2/3 pixel per unit this is 80 pixels right of and 200 below the screen's centre (360, 800).
  child->SetAnchoredPosition({120, -300});
  for (RenderMode mode : {RenderMode::ScreenSpaceCamera, RenderMode::ScreenSpaceOverlay}) {
    canvas->SetRenderMode(mode);
    const std::string what = mode == RenderMode::ScreenSpaceCamera ? "camera" : "overlay";
    // The given camera is passed in both modes; an overlay canvas ignores it.
    ExpectNear(UIUtil::WorldToScreenPointForCanvas(canvas, camera, child->position()), {360 + 80, 800 - 200}, what);
    const auto local = UIUtil::ScreenPointToLocalPointInCanvas(canvas, rootRect, camera, {0, 0});
    ASSERT_TRUE(local.has_value()) << what;
    // Pixel (0, 0) is the bottom left corner. Half the screen is 360 x 800 pixels, or 540 x 1200
    // units, measured from the root's centre.
    ExpectNear(*local, {-540, -1200}, what);
    // Goes from world to screen and back to canvas units, so it must return the anchored position
    // set above.
    const auto back = UIUtil::WorldToCanvasLocalPosition(canvas, rootRect, camera, child->position());
    ASSERT_TRUE(back.has_value()) << what;
    ExpectNear(*back, {120, -300}, what);
    const auto world = UIUtil::ScreenPointToWorldPointInCanvas(canvas, rootRect, camera, {360, 800});
    ASSERT_TRUE(world.has_value()) << what;
    ExpectNear(*world, rootRect->position(), what);
  }
  // The loop ended in overlay mode; the misses below are tested with the camera in use.
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  child->SetLocalEulerAngles({0, 90, 0});  // edge-on: the screen point misses its plane
  EXPECT_FALSE(UIUtil::ScreenPointToWorldPointInCanvas(canvas, child, camera, {10, 10}).has_value());
  EXPECT_FALSE(UIUtil::ScreenPointToLocalPointInCanvas(canvas, child, camera, {10, 10}).has_value());
  // This variant has no empty result, so a caller cannot tell a miss from a hit at the origin.
  ExpectNear(UIUtil::ScreenPointToLocalPointInRectangle(child, {10, 10}, camera), {0, 0}, "miss gives zero");
  ExpectNear(UIUtil::ScreenPointToLocalPointInRectangle(rootRect, {720, 1600}, camera), {540, 1200}, "press");
  EXPECT_THROW(UIUtil::WorldToScreenPointForCanvas(nullptr, camera, Vector3::zero), std::invalid_argument);
}

// Character quads of a text element, seen through a canvas scaled 2/3.
class CharQuadTest : public UiFixture {};

TEST_F(CharQuadTest, QuadsFollowTheTextAndTheCanvasScale) {
  auto* rt = AddRect("Line", rootRect);
  rt->SetSizeDelta({600, 100});
  auto* text = rt->sceneObject()->AddComponent<Text>();
  text->SetFontSize(40);
  text->SetAlignment(TextAlignment::UpperLeft);
  text->SetText("修仙a");  // two full-width characters and one half-width

  const auto q0 = UIUtil::GetCharQuadVertsInObjectSpaceUnscaledByCanvas(text, 0);
  const auto p0 = UIUtil::GetCharQuadVertsPositionsInObjectSpaceScaledByCanvas(text, 0);
  const auto p1 = UIUtil::GetCharQuadVertsPositionsInObjectSpaceScaledByCanvas(text, 1);
  // The results are optional, so the test must stop here if one is empty, before they are
  // dereferenced below.
  ASSERT_TRUE(q0 && p0 && p1);
  const float scale = canvas->scaleFactor();
  ASSERT_NEAR(scale, 2.0f / 3.0f, 1e-4f);
  // The "scaled" variant divides by the factor: at 2/3 a position grows by half, which brings it
  // back to canvas units.
  ExpectNear((*p0)[0], (*q0)[0].position / scale, "scaled by the canvas");
  // The second character starts one full-width advance (1 em) after the first.
  EXPECT_NEAR((*p1)[0].x - (*p0)[0].x, 40.0f, 1e-3f);
  // The left edge is vertices 0 and 3; the centre-left is their middle.
  const auto left = UIUtil::GetCharQuadCenterLeftPositionInWorldSpaceScaledByCanvas(text, 0);
  const auto centre = UIUtil::GetCharQuadCenterPositionInWorldSpaceScaledByCanvas(text, 0);
  ASSERT_TRUE(left && centre);
  ExpectNear(*left, rt->transform()->TransformPoint(((*p0)[0] + (*p0)[3]) * 0.5f), "centre-left");
  EXPECT_GT(centre->x, left->x);

  EXPECT_FALSE(UIUtil::GetCharQuadVertsInObjectSpaceUnscaledByCanvas(text, 3));  // past the text
  // A negative index is answered with an empty result, as is one past the end.
  EXPECT_FALSE(UIUtil::GetCharQuadCenterPositionInObjectSpaceScaledByCanvas(text, -1));
}

class UIUtilTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    parent = AddRect("Parent");
    parent->SetSizeDelta({200, 100});  // rect (-100, -50, 200, 100)
  }
  // The position is measured from the anchors. The expected edges in these tests rely on new
  // children being anchored and pivoted at the centre.
  RectTransform* MakeChild(Vector2 size, Vector2 anchoredPosition) {
    auto* rt = AddRect("Child", parent);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
  }
  RectTransform* parent = nullptr;
};

TEST_F(UIUtilTest, BringAnchorsToRect) {
  auto* inside = MakeChild({40, 20}, {-30, 5});  // spans x -50..-10, y -5..15
  UIUtil::BringAnchorsToRectFor(inside);
  // An anchor is the edge's share of the parent: (-50 + 100) / 200 = 0.25 and (-5 + 50) / 100 =
  // 0.45.
  ExpectNear(inside->anchorMin(), {0.25f, 0.45f}, "inside min");
  ExpectNear(inside->anchorMax(), {0.45f, 0.65f}, "inside max");
  ExpectEdges(inside, {-50, -5, -10, 15}, "inside stays in place");
  ExpectNear(inside->offsetMin(), {0, 0}, "offsets zero");
  // With zero offsets the edges depend on the anchors alone, so doubling the parent doubles them.
  parent->SetSizeDelta({400, 200});
  ExpectEdges(inside, {-100, -10, -20, 30}, "now follows the parent");

  parent->SetSizeDelta({200, 100});
  auto* half = MakeChild({40, 20}, {90, 0});  // spans x 70..110: half outside
  UIUtil::BringAnchorsToRectFor(half);
  ExpectNear(half->anchorMin(), {0.85f, 0.4f}, "half min");
  // The right edge would need (110 + 100) / 200 = 1.05, which is cut to 1. The child thereby
  // shrinks from 40 to 30 wide.
  ExpectNear(half->anchorMax(), {1.0f, 0.6f}, "half max clamped");
  ExpectEdges(half, {70, -10, 100, 10}, "clamped to the parent");

  UIUtil::BringAnchorsToRectFor(parent);  // no rect parent: fills its parent
  ExpectNear(parent->anchorMin(), {0, 0}, "root min");
  ExpectNear(parent->anchorMax(), {1, 1}, "root max");
  ExpectNear(parent->offsetMax(), {0, 0}, "root offsets");

  auto* flat = AddRect("Flat");
  flat->SetSizeDelta({0, 0});
  auto* onFlat = AddRect("OnFlat", flat);
  // Differs from the other anchor's value, so a rewritten anchor would show. A share of a
  // zero-sized parent cannot be computed, but the offsets are still cleared.
  onFlat->SetAnchorMin({0.2f, 0.2f});
  UIUtil::BringAnchorsToRectFor(onFlat);  // a parent without area keeps the anchors
  ExpectNear(onFlat->anchorMin(), {0.2f, 0.2f}, "flat parent");
  ExpectNear(onFlat->offsetMin(), {0, 0}, "flat parent offsets");

  auto plain = SceneObject::Create("Plain");
  UIUtil::BringAnchorsToRectFor(plain->transform());  // not a rect: skipped
  UIUtil::BringAnchorsToRectFor(nullptr);
}

TEST_F(UIUtilTest, BringRectToAnchorsForEach) {
  auto* a = MakeChild({40, 20}, {10, 10});
  auto* b = MakeChild({10, 10}, {0, 0});
  a->SetAnchorMin({0, 0});
  a->SetAnchorMax({0.5f, 1});
  auto plain = SceneObject::Create("Plain");
  // The plain transform stands before b, so skipping it must not end the loop.
  const std::vector<Transform*> all{a, plain->transform(), b, nullptr};
  UIUtil::BringRectToAnchorsFor(all);
  // Anchors 0 to 0.5 across and 0 to 1 up cover the left half of the parent; the former size and
  // position are dropped.
  ExpectEdges(a, {-100, -50, 0, 50}, "on its anchors");
  ExpectEdges(b, {0, 0, 0, 0}, "point anchors: no size");
}

TEST_F(UIUtilTest, GrowTowardsAnEdge) {
  const struct {
    Edge edge;
    Vector4 edges;
  } cases[] = {
      {Edge::Left, {-30, -10, 20, 10}},
      {Edge::Right, {-20, -10, 30, 10}},
      {Edge::Top, {-20, -10, 20, 20}},
      {Edge::Bottom, {-20, -20, 20, 10}},
  };
  for (const auto& c : cases) {
    auto* rt = MakeChild({40, 20}, {0, 0});
    // Only the named edge moves: growing left by 10 takes -20 to -30 while the right edge stays at
    // 20.
    UIUtil::GrowSizeDirectionally(rt, c.edge, 10);
    ExpectEdges(rt, c.edges, "edge " + std::to_string(static_cast<int>(c.edge)));
  }
  auto* stretched = MakeChild({0, 0}, {0, 0});
  stretched->SetAnchorMin({0, 0});
  stretched->SetAnchorMax({1, 1});
  // On a stretched rectangle the growth has to go into the offsets: the right edge moves from 100
  // to 120, past the parent.
  UIUtil::GrowSizeDirectionally(stretched, Edge::Right, 20);
  ExpectEdges(stretched, {-100, -50, 120, 50}, "anchors kept");
  ExpectNear(stretched->anchorMax(), {1, 1}, "anchors kept");
  // An edge value outside the four named ones is refused with an exception.
  EXPECT_THROW(UIUtil::GrowSizeDirectionally(stretched, static_cast<Edge>(7), 1), std::out_of_range);
}

TEST_F(UIUtilTest, WorldVectorBetweenPivots) {
  // The local gap is 95 - 20 = 75 units; the parent's scale of 2 makes it 150 in world space.
  parent->SetLocalScale({2, 2, 1});
  auto* first = MakeChild({40, 20}, {0, 0});
  auto* second = MakeChild({10, 10}, {100, 0});
  // From the middle of first's right edge (20, 0) to the middle of second's left edge (95, 0).
  ExpectNear(UIUtil::GetWorldVectorBetweenCustomLocalPivots(first, {1, 0.5f}, second, {0, 0.5f}, nullptr, nullptr),
             {150, 0}, "scaled by the parent");
}

}  // namespace
