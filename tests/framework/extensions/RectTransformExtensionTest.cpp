/*
 * Checks layout helpers for rectangles placed in a parent: anchors, pivots, sizes, corners, world
 * measurements, pixel lookup, insets and clamping. The main fixture starts each test with a
 * centred 200 x 100 parent and one child, and results are compared either as edges in the parent's
 * space or by reading properties back. Many expected numbers follow from one relation: a rect
 * reaches from its pivot point by its size times the pivot fraction to the left and down, and by
 * the rest to the right and up. The clamping test uses another fixture, with a root canvas.
 */
#include "framework/extensions/RectTransformExtension.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/support/FreshWorld.h"
#include "tests/support/LayoutTestSupport.h"

using namespace Engine;
using namespace LayoutTest;
using ZEL::Core::Extensions::AnchorPresets;
using ZEL::Core::Extensions::PivotPresets;
using Ext = ZEL::Core::Extensions::RectTransformExtension;
using Edge = RectTransform::Edge;

namespace {

// Edges of a child's rect in its parent's space: left, bottom, right, top.
Vector4 EdgesInParent(const RectTransform* rt) {
  // rect() is measured from the pivot and localPosition() is the pivot's place in the parent, so
  // their sum gives edges in parent units. This holds only while the child itself is neither
  // scaled nor rotated.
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

class RectTransformExtensionTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    parent = AddRect("Parent");
    parent->SetSizeDelta({200, 100});  // rect (-100, -50, 200, 100)
    child = AddRect("Child", parent);
  }
  RectTransform* parent = nullptr;
  RectTransform* child = nullptr;
};

TEST_F(RectTransformExtensionTest, AnchorPresets) {
  // Presets 0 to 8 are points, row by row from top-left to bottom-right. 9 to 11 stretch
  // vertically at the left, right and centre, 12 to 14 stretch horizontally at the top, middle and
  // bottom, and 15 stretches both ways.
  const struct {
    int preset;
    Vector2 min, max;
  } cases[] = {
      {0, {0, 1}, {0, 1}},          {1, {0.5f, 1}, {0.5f, 1}},       {2, {1, 1}, {1, 1}},
      {3, {0, 0.5f}, {0, 0.5f}},    {4, {0.5f, 0.5f}, {0.5f, 0.5f}}, {5, {1, 0.5f}, {1, 0.5f}},
      {6, {0, 0}, {0, 0}},          {7, {0.5f, 0}, {0.5f, 0}},       {8, {1, 0}, {1, 0}},
      {9, {0, 0}, {0, 1}},          {10, {1, 0}, {1, 1}},            {11, {0.5f, 0}, {0.5f, 1}},
      {12, {0, 1}, {1, 1}},         {13, {0, 0.5f}, {1, 0.5f}},      {14, {0, 0}, {1, 0}},
      {15, {0, 0}, {1, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ext::SetAnchor(child, static_cast<AnchorPresets>(c.preset), 3, -4), child);
    const std::string what = "preset " + std::to_string(c.preset);
    ExpectNear(child->anchorMin(), c.min, what);
    ExpectNear(child->anchorMax(), c.max, what);
    ExpectNear(child->anchoredPosition(), {3, -4}, what);
  }
  Ext::SetAnchor(child, AnchorPresets::StretchAll, 0, 0);
  ExpectNear(child->anchoredPosition(), {0, 0}, "stretch all");
  // The anchors expected below are those left by the StretchAll call, so that call has to come
  // first.
  Ext::SetAnchor(child, static_cast<AnchorPresets>(16), 5, 5);  // unknown: only the position moves
  ExpectNear(child->anchorMin(), {0, 0}, "unknown preset");
  ExpectNear(child->anchorMax(), {1, 1}, "unknown preset");
  ExpectNear(child->anchoredPosition(), {5, 5}, "unknown preset");

  // The four floats run min x, max x, min y, max y, not as two corner points.
  Ext::SetAnchor(child, 0.1f, 0.9f, 0.2f, 0.8f);
  ExpectNear(child->anchorMin(), {0.1f, 0.2f}, "four floats");
  ExpectNear(child->anchorMax(), {0.9f, 0.8f}, "four floats");
  try {
    Ext::SetAnchor(nullptr, 0, 1, 0, 1);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'transform'"), std::string::npos);
  }
}

TEST_F(RectTransformExtensionTest, PivotPresets) {
  // Indexed by preset number, left to right and then top to bottom. The last entry, (1, 0), is
  // also what the unknown preset 9 has to leave behind.
  const Vector2 pivots[] = {{0, 1}, {0.5f, 1}, {1, 1}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(Ext::SetPivot(child, static_cast<PivotPresets>(i)), child);
    ExpectNear(child->pivot(), pivots[i], "pivot " + std::to_string(i));
  }
  Ext::SetPivot(child, static_cast<PivotPresets>(9));
  ExpectNear(child->pivot(), {1, 0}, "unknown preset changes nothing");
}

TEST_F(RectTransformExtensionTest, SetSizeKeepsThePivotPoint) {
  // The growth of 100 x 30 is shared out by the pivot: the left edge moves by 100 * x and the
  // bottom by 30 * y. For (0.25, 1) the left goes from -50 to -75, the right from 50 to 125 and
  // the bottom from -25 to -55, while the top stays at 25.
  const struct {
    Vector2 pivot;
    Vector4 edges;  // after growing 100 x 50 to 200 x 80 from a centred rect at the origin
  } cases[] = {
      {{0, 0}, {-50, -25, 150, 55}},           // left and bottom stay
      {{1, 1}, {-150, -55, 50, 25}},           // right and top stay, the left edge moves 100 left
      {{0.5f, 0.5f}, {-100, -40, 100, 40}},    // equal on both sides
      {{0.25f, 1}, {-75, -55, 125, 25}},
  };
  for (const auto& c : cases) {
    auto* rt = AddRect("Sized", parent);
    rt->SetSizeDelta({100, 50});
    // Put the pivot at its fraction of the unmoved rect (-50..50, -25..25).
    rt->SetPivot(c.pivot);
    // Pivot (0.25, 1) lands at (-25, 25), so the starting edges are the same in every row.
    rt->SetLocalPosition({-50 + 100 * c.pivot.x, -25 + 50 * c.pivot.y, 0});
    const Vector3 pivotPoint = rt->localPosition();
    EXPECT_EQ(Ext::SetSize(rt, {200, 80}), rt);
    const std::string what = "pivot " + ToString(c.pivot);
    ExpectEdges(rt, c.edges, what);
    ExpectNear(rt->localPosition(), pivotPoint, what);
  }
  Ext::SetWidth(child, 30);
  Ext::SetHeight(child, 40);
  ExpectNear(Ext::GetSize(child), {30, 40}, "width then height");
  EXPECT_FLOAT_EQ(Ext::GetWidth(child), 30);
  EXPECT_FLOAT_EQ(Ext::GetHeight(child), 40);
}

TEST_F(RectTransformExtensionTest, MatchParentSizeCoversTheParent) {
  for (bool preserve : {false, true}) {
    // Pivot, size and position are set to unrelated values again, so the result of the earlier
    // pass cannot satisfy the checks of the second.
    child->SetPivot({0, 1});
    child->SetSizeDelta({10, 10});
    child->SetAnchoredPosition({33, 44});
    Ext::MatchParentSize(child, preserve);
    ExpectEdges(child, {-100, -50, 100, 50}, preserve ? "pivot kept" : "pivot centred");
    ExpectNear(child->pivot(), preserve ? Vector2{0, 1} : Vector2{0.5f, 0.5f}, "pivot");
    // Resizing the parent without another call shows that the child is stretched by its anchors
    // rather than given a fixed size.
    parent->SetSizeDelta({300, 120});
    ExpectEdges(child, {-150, -60, 150, 60}, "follows the parent");
    parent->SetSizeDelta({200, 100});
  }
}

// A corner is placed by moving the pivot: with 40 x 20 and pivot (0.25, 0.75), a bottom-left
// corner at (10, 10) puts the pivot at (20, 25). World and local coordinates agree here because
// the parent is unscaled and centred on the origin.
TEST_F(RectTransformExtensionTest, PlacingByACorner) {
  child->SetSizeDelta({40, 20});
  child->SetPivot({0.25f, 0.75f});
  Ext::SetBottomLeftPosition(child, {10, 10});
  ExpectNear(Ext::GetBottomLeftWorldCorner(child), {10, 10, 0}, "bottom-left");
  Ext::SetTopLeftPosition(child, {10, 10});
  ExpectNear(Ext::GetTopLeftWorldCorner(child), {10, 10, 0}, "top-left");
  Ext::SetBottomRightPosition(child, {10, 10});
  ExpectNear(Ext::GetBottomRightWorldCorner(child), {10, 10, 0}, "bottom-right");
  child->SetLocalPosition({0, 0, 7});
  Ext::SetTopRightPosition(child, {10, 10});
  ExpectNear(Ext::GetTopRightWorldCorner(child), {10, 10, 7}, "top-right keeps z");
}

TEST_F(RectTransformExtensionTest, NormalisedPointsAndDisplacement) {
  child->SetSizeDelta({40, 20});
  // Normalised points run from (0, 0) at the bottom-left to (1, 1) at the top-right, while local
  // points are measured from the pivot, here the centre.
  ExpectNear(Ext::ConvertLocalPointToPointNormalizedBySize(child, {0, 0}), {0.5f, 0.5f}, "centre");
  ExpectNear(Ext::ConvertLocalPointToPointNormalizedBySize(child, {-20, 10}), {0, 1}, "top-left");
  ExpectNear(Ext::ConvertPointNormalizedBySizeToLocalPoint(child, {1, 0}), {20, -10}, "bottom-right");
  EXPECT_TRUE(Ext::IsLocalPointInRect(child, {20, -10}));  // on the border
  EXPECT_FALSE(Ext::IsLocalPointInRect(child, {20.01f, 0}));
  child->SetAnchoredPosition({-30, 5});
  // The child's bottom-left lies at (-30 - 20, 5 - 10) = (-50, -5); seen from the parent's corner
  // at (-100, -50) that is (50, 45).
  ExpectNear(Ext::GetBottomLeftCornerDisplacementFromParentBottomLeftCorner(child), {50, 45}, "displacement");
  EXPECT_THROW(Ext::GetBottomLeftCornerDisplacementFromParentBottomLeftCorner(parent), std::invalid_argument);
}

TEST_F(RectTransformExtensionTest, WorldSizeRectCentreAndBounds) {
  // The parent's scale stretches the child to 40 * 2 = 80 by 20 * 3 = 60. With pivot (0, 0) its
  // bottom-left sits at the parent's position, so the centre is (100 + 40, 0 + 30, 5).
  parent->SetLocalScale({2, 3, 1});
  parent->SetLocalPosition({100, 0, 5});
  child->SetSizeDelta({40, 20});
  child->SetPivot({0, 0});
  ExpectNear(Ext::GetWorldSize(child), {80, 60}, "world size");
  const Rect r = Ext::GetWorldRect(child);
  EXPECT_NEAR(r.x, 100, 1e-3f);
  EXPECT_NEAR(r.width, 80, 1e-3f);
  EXPECT_NEAR(r.height, 60, 1e-3f);
  ExpectNear(Ext::WorldCenter(child), {140, 30, 5}, "centre");
  const Bounds b = Ext::GetBounds(child);
  EXPECT_NEAR(b.min().z, 5 - 0.01f, 1e-5f);  // 0.01 along the normal (towards -z)
  EXPECT_NEAR(b.max().z, 5 + 0.005f, 1e-5f);
  EXPECT_NEAR(b.size().x, 80, 1e-3f);
  // The box spans only 99.5 to 100.5 in x while the child reaches from 100 to 180, so the child
  // need not fit into it. The second box covers z from 5.25 to 5.75 and misses the child's plane
  // at 5.
  EXPECT_TRUE(Ext::IsInsideBoundary(child, Bounds::FromCenterSize({100, 0, 5}, {1, 1, 1})));
  EXPECT_FALSE(Ext::IsInsideBoundary(child, Bounds::FromCenterSize({100, 0, 5.5f}, {1, 1, 0.5f})));
  EXPECT_THROW(Ext::GetWorldRect(nullptr), std::invalid_argument);
}

TEST_F(RectTransformExtensionTest, PixelFromWorldPointIsSigned) {
  parent->SetLocalScale({2, 2, 1});
  child->SetSizeDelta({40, 20});
  child->SetPivot({0, 0});  // world corners (0, 0) .. (80, 40)
  // World distances are divided by the scale of 2, so (20, 30) becomes (10, 15). The axes are
  // judged separately: (-20, 10) gives -1 for x but keeps the valid y of 5.
  const struct {
    Vector3 world;
    Vector2 pixel;
  } cases[] = {
      {{0, 0, 0}, {0, 0}},       {{80, 40, 0}, {40, 20}},   {{20, 30, 0}, {10, 15}},
      {{-20, 10, 0}, {-1, 5}},   // left of the rect: outside, not mirrored to 10
      {{20, -10, 0}, {10, -1}},  // below the rect
      {{100, 50, 0}, {-1, -1}},  // beyond the top-right
  };
  for (const auto& c : cases) ExpectNear(Ext::GetPixelFromWorldPoint(child, c.world), c.pixel, ToString(c.world));
  child->SetSizeDelta({0, 20});  // no width: nothing lies along it
  EXPECT_EQ(Ext::GetPixelFromWorldPoint(child, {0, 10, 0}).x, -1.0f);
}

TEST_F(RectTransformExtensionTest, InsetsKeepTheAnchors) {
  const struct {
    const char* name;
    Vector2 anchorMin, anchorMax;
  } anchorings[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}},
      {"stretched", {0, 0}, {1, 1}},
      {"top-right", {1, 1}, {1, 1}},
      {"split", {0.2f, 0.1f}, {0.6f, 0.7f}},
  };
  const struct {
    Edge edge;
    float inset, size;
  } placements[] = {{Edge::Left, 10, 30}, {Edge::Right, 15, 60}, {Edge::Top, 5, 40}, {Edge::Bottom, 8, 12}};
  for (const auto& a : anchorings) {
    for (const auto& p : placements) {
      auto* rt = AddRect("Inset", parent);
      rt->SetAnchorMin(a.anchorMin);
      rt->SetAnchorMax(a.anchorMax);
      rt->SetSizeDelta({-20, -10});
      rt->SetPivot({0.3f, 0.6f});
      // Taken after the setup is complete, because a left or right placement has to keep the
      // vertical edges and a top or bottom one the horizontal edges.
      const Vector4 before = EdgesInParent(rt);
      Ext::SetInsetAndSizeFromParentEdgeWithCurrentAnchors(rt, p.edge, p.inset, p.size);
      const std::string what = std::string(a.name) + " edge " + std::to_string(static_cast<int>(p.edge));
      ExpectNear(rt->anchorMin(), a.anchorMin, what);
      ExpectNear(rt->anchorMax(), a.anchorMax, what);
      EXPECT_NEAR(Ext::GetInsetFromParentEdge(rt, parent, p.edge), p.inset, 1e-3f) << what;
      const Vector4 after = EdgesInParent(rt);
      if (p.edge == Edge::Left || p.edge == Edge::Right) {
        EXPECT_NEAR(after.z - after.x, p.size, 1e-3f) << what;
        EXPECT_NEAR(after.y, before.y, 1e-3f) << what;
        EXPECT_NEAR(after.w, before.w, 1e-3f) << what;
      } else {
        EXPECT_NEAR(after.w - after.y, p.size, 1e-3f) << what;
        EXPECT_NEAR(after.x, before.x, 1e-3f) << what;
        EXPECT_NEAR(after.z, before.z, 1e-3f) << what;
      }
    }
  }
  // The named forms, and keeping the inset while changing the size.
  child->SetSizeDelta({20, 20});
  // The left edge goes to -100 + 10 = -90 and the right to 210, past the parent's 100: the size is
  // not limited by the parent.
  Ext::SetInsetAndSizeFromParentLeftEdgeWithCurrentAnchors(child, 10, 300);
  ExpectEdges(child, {-90, -10, 210, 10}, "left 10, width 300");
  ExpectNear(child->anchorMin(), {0.5f, 0.5f}, "centre anchors kept");
  Ext::SetSizeFromParentEdgeWithCurrentAnchors(child, parent, Edge::Left, 50);
  ExpectEdges(child, {-90, -10, -40, 10}, "inset kept, width 50");
  // A call changes one axis only, so the bottom placement overrides the top one with y from -50 to
  // -40, while x keeps the 90 to 100 set by the right inset.
  Ext::SetInsetAndSizeFromParentTopEdgeWithCurrentAnchors(child, 0, 10);
  Ext::SetInsetAndSizeFromParentRightEdgeWithCurrentAnchors(child, 0, 10);
  Ext::SetInsetAndSizeFromParentBottomEdgeWithCurrentAnchors(child, 0, 10);
  ExpectEdges(child, {90, -50, 100, -40}, "bottom-right corner");

  // 4 is outside the known edges and has to raise an error rather than be treated as one of them.
  EXPECT_THROW(Ext::GetInsetFromParentEdge(child, parent, static_cast<Edge>(4)), std::out_of_range);
  EXPECT_THROW(Ext::SetInsetAndSizeFromParentEdgeWithCurrentAnchors(child, static_cast<Edge>(4), 0, 0),
               std::out_of_range);
  EXPECT_THROW(Ext::AfterSetInsetAndSizeFromParentEdgeWithCurrentAnchors_RestoreAnchorsIfNeeded(
                   child, 2, Vector2::zero, Vector2::one, Vector2::one, 0),
               std::out_of_range);
}

class ClampTest : public UiFixture {};

TEST_F(ClampTest, ClampsVerticallyInsideTheOutermostCanvas) {
  // Root canvas 1080 x 2400 units; a full-size panel holds the element.
  auto* panel = AddRect("Panel", rootRect);
  // The panel covers the whole canvas, so insets measured from the panel equal insets from the
  // canvas edges.
  Ext::MatchParentSize(panel);
  auto* inner = panel->sceneObject()->AddComponent<Canvas>();  // a nested canvas is not the one compared with
  inner->SetOverrideSorting(true);
  auto* tip = AddRect("Tip", panel);
  tip->SetSizeDelta({100, 50});

  // The canvas spans -1200 to 1200 vertically, and a 50-unit tip centred at -1250 reaches from
  // -1275 to -1225. Clamping lifts its bottom edge to -1180, a margin of 20.
  tip->SetAnchoredPosition({0, -1250});  // bottom edge below the canvas
  Ext::TryClampPositionToParentBoundary(tip);
  EXPECT_NEAR(Ext::GetInsetFromParentBottomEdge(tip, panel), 20, 1e-2f);
  ExpectNear(tip->anchorMin(), {0.5f, 0.5f}, "anchors kept");
  EXPECT_NEAR(tip->rect().height, 50, 1e-3f);

  // At 1190 the tip spans 1165 to 1215, so sticking out by 15 is enough to trigger the clamp.
  tip->SetAnchoredPosition({300, 1190});  // top edge above the canvas
  Ext::TryClampPositionToParentBoundary(tip);
  EXPECT_NEAR(Ext::GetInsetFromParentTopEdge(tip, panel), 20, 1e-2f);
  EXPECT_NEAR(tip->anchoredPosition().x, 300, 1e-3f);  // only the vertical is clamped

  // 2000 is far beyond the half width of 540, yet nothing moves because the vertical extent fits.
  tip->SetAnchoredPosition({2000, 0});  // inside vertically
  Ext::TryClampPositionToParentBoundary(tip);
  ExpectNear(tip->anchoredPosition(), {2000, 0}, "unchanged");

  auto* loose = AddRect("Loose");
  auto* looseChild = AddRect("LooseChild", loose);
  looseChild->SetAnchoredPosition({0, -5000});
  Ext::TryClampPositionToParentBoundary(looseChild);  // no canvas: nothing happens
  ExpectNear(looseChild->anchoredPosition(), {0, -5000}, "no canvas");
}

}  // namespace
