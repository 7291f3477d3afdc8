/*
 * Checks how a RectTransform turns anchors, pivot, size delta and anchored position into a rect
 * and a local position, and how writes to the derived values flow back. Nearly all tests hang a
 * child under the fixture's 200 x 100 parent, whose edges lie at x -100..100 and y -50..50, so
 * expected numbers can be worked out from those edges. Later tests follow the layout through a
 * parent's resize, reparenting, cloning, and a plain parent that gains a rect.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/Engine.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

// Counts the notices it receives, which lets a test tell "told once" from "told for every
// ancestor" or "not told".
class DimensionsProbe : public ComponentOf<DimensionsProbe>, public RectTransformDimensionsListener {
 public:
  int count = 0;
  void OnRectTransformDimensionsChange() override { ++count; }
};

// The object is parented without keeping its world position, so the anchors decide where it lands.
// Without a parent it stays at the top level.
RectTransform* MakeRect(const std::string& name, RectTransform* parent = nullptr) {
  auto o = SceneObject::Create(name);
  auto* rt = o->AddComponent<RectTransform>();
  if (parent != nullptr) o->SetParent(parent->sceneObject(), false);
  return rt;
}

// The type of the first argument picks the overload and the braces of the second follow it.
// Callers convert a local position to Vector2 where z is of no interest.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}
void ExpectNear(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-4f) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-4f) << what;
}

// Edges of a child's rect in its parent's space: left, bottom, right, top.
Vector4 EdgesInParent(const RectTransform* rt) {
  // The rect is relative to the pivot and the local position is the pivot in the parent's space,
  // so their sum is an edge. Rotation and scale are not applied, so this suits only children that
  // have neither.
  const Rect r = rt->rect();
  const Vector3 p = rt->localPosition();
  return {p.x + r.xMin(), p.y + r.yMin(), p.x + r.xMax(), p.y + r.yMax()};
}

// The parent is itself at the top level with its pivot in the middle, which puts the origin of its
// space at the rect's centre.
class RectTransformTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    parent = MakeRect("Parent");
    parent->SetSizeDelta({200, 100});  // rect (-100, -50, 200, 100)
  }
  RectTransform* parent = nullptr;
};

// The first five vectors are the inputs; the rect, local position and offsets are what must come
// out.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Rect rect;
  Vector2 localPosition, offsetMin, offsetMax;
};

// The size is the anchor span times the parent's size plus the size delta. For the split anchors
// the width is 0.5 * 200 + 10 = 110. The pivot then lies at the pivot's fraction between the
// anchors plus the anchored position: x = -50 + 2 = -48. The offsets are the anchored position
// less the size delta times the pivot, (2, 3), and that plus the size delta, (12, 3).
TEST_F(RectTransformTest, LayoutFromAnchorsPivotAndSize) {
  const LayoutCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 20}, {10, 5}, {-20, -10, 40, 20}, {10, 5}, {-10, -5}, {30, 15}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-90, -45, 180, 90}, {0, 0}, {10, 5}, {-10, -5}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {30, 40}, {5, 6}, {0, 0, 30, 40}, {-95, -44}, {5, 6}, {35, 46}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {30, 40}, {-5, -6}, {-30, -40, 30, 40}, {95, 44}, {-35, -46}, {-5, -6}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 50}, {0, -10}, {-100, -50, 200, 50}, {0, 40}, {0, -60}, {0, -10}},
      {"split anchors, left pivot", {0.25f, 0}, {0.75f, 1}, {0, 0.5f}, {10, 0}, {2, 3}, {0, -50, 110, 100}, {-48, 3}, {2, 3}, {12, 3}},
  };
  for (const auto& c : cases) {
    // A fresh child for each case, so no value from the previous one can hide a setter that does
    // nothing.
    auto* rt = MakeRect(c.name, parent);
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    ExpectNear(rt->rect(), c.rect, c.name);
    ExpectNear(Vector2(rt->localPosition()), c.localPosition, c.name);
    ExpectNear(rt->offsetMin(), c.offsetMin, c.name);
    ExpectNear(rt->offsetMax(), c.offsetMax, c.name);
  }
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerEach) {
  auto* rt = MakeRect("Child", parent);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  // With full stretch and no size delta the child covers the parent exactly, so any edge that
  // moves later was moved by an offset.
  rt->SetSizeDelta({0, 0});
  rt->SetOffsetMin({10, 20});
  Vector4 e = EdgesInParent(rt);
  EXPECT_NEAR(e.x, -90, 1e-4f);  // left moved in by 10
  EXPECT_NEAR(e.y, -30, 1e-4f);  // bottom moved up by 20
  EXPECT_NEAR(e.z, 100, 1e-4f);  // right and top stay on the parent's edges
  EXPECT_NEAR(e.w, 50, 1e-4f);
  rt->SetOffsetMax({-5, -15});
  e = EdgesInParent(rt);
  EXPECT_NEAR(e.x, -90, 1e-4f);
  EXPECT_NEAR(e.y, -30, 1e-4f);
  EXPECT_NEAR(e.z, 95, 1e-4f);
  EXPECT_NEAR(e.w, 35, 1e-4f);
  // Reading both back shows that writing the second offset left the first untouched, although each
  // write has to change both size delta and anchored position.
  ExpectNear(rt->offsetMin(), {10, 20}, "offsetMin");
  ExpectNear(rt->offsetMax(), {-5, -15}, "offsetMax");
}

// The corners run clockwise from the bottom left. The parent's scale of 2 turns the 10 x 20 child
// into 20 x 40 world units, starting at the pivot, which sits at the parent's origin of x = 1000.
TEST_F(RectTransformTest, WorldCornersInOrderThroughParentScaleAndRotation) {
  parent->SetLocalScale({2, 2, 1});
  parent->SetLocalPosition({1000, 0, 0});
  auto* rt = MakeRect("Child", parent);
  rt->SetSizeDelta({10, 20});
  rt->SetPivot({0, 0});
  const auto corners = rt->GetWorldCorners();
  ExpectNear(corners[0], {1000, 0, 0}, "bottom-left");
  ExpectNear(corners[1], {1000, 40, 0}, "top-left");
  ExpectNear(corners[2], {1020, 40, 0}, "top-right");
  ExpectNear(corners[3], {1020, 0, 0}, "bottom-right");
  rt->SetLocalEulerAngles({0, 0, 90});  // a quarter turn counter-clockwise
  const auto turned = rt->GetWorldCorners();
  // The turn is about the pivot at the bottom left. The top-left corner (0, 20) goes to (-20, 0),
  // doubled by the scale to 40 units left of 1000; the bottom-right (10, 0) goes to (0, 10) and
  // ends 20 units up.
  ExpectNear(turned[1], {960, 0, 0}, "top-left turned");
  ExpectNear(turned[3], {1000, 20, 0}, "bottom-right turned");
}

TEST_F(RectTransformTest, InsetAndSizeFromEachParentEdge) {
  // A 20 x 20 child with pivot (0.3, 0.7) at the centre spans x -6..14, y -14..6;
  // only the edge's axis changes.
  struct Case {
    RectTransform::Edge edge;
    float inset, size;
    Vector2 anchorMin, anchorMax;
    Vector4 edges;  // left, bottom, right, top in the parent
  } cases[] = {
      {RectTransform::Edge::Left, 10, 30, {0, 0.5f}, {0, 0.5f}, {-90, -14, -60, 6}},
      {RectTransform::Edge::Right, 10, 30, {1, 0.5f}, {1, 0.5f}, {60, -14, 90, 6}},
      {RectTransform::Edge::Top, 5, 40, {0.5f, 1}, {0.5f, 1}, {-6, 5, 14, 45}},
      {RectTransform::Edge::Bottom, 5, 40, {0.5f, 0}, {0.5f, 0}, {-6, -45, 14, -5}},
  };
  for (const auto& c : cases) {
    auto* rt = MakeRect("Child", parent);
    rt->SetSizeDelta({20, 20});
    // An off-centre pivot makes the position depend on it: for the left edge the pivot has to land
    // at -90 + 0.3 * 30 = -81. A centred one would hide a mix-up of the pivot and its complement.
    rt->SetPivot({0.3f, 0.7f});
    rt->SetInsetAndSizeFromParentEdge(c.edge, c.inset, c.size);
    const std::string what = "edge " + std::to_string(static_cast<int>(c.edge));
    ExpectNear(rt->anchorMin(), c.anchorMin, what);
    ExpectNear(rt->anchorMax(), c.anchorMax, what);
    const Vector4 e = EdgesInParent(rt);
    EXPECT_NEAR(e.x, c.edges.x, 1e-4f) << what;
    EXPECT_NEAR(e.y, c.edges.y, 1e-4f) << what;
    EXPECT_NEAR(e.z, c.edges.z, 1e-4f) << what;
    EXPECT_NEAR(e.w, c.edges.w, 1e-4f) << what;
  }
  auto* rt = MakeRect("Bad", parent);
  // The edges are numbered 0 to 3, so 4 is the first invalid value.
  EXPECT_THROW(rt->SetInsetAndSizeFromParentEdge(static_cast<RectTransform::Edge>(4), 0, 0), std::out_of_range);
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsKeepsThePivotPoint) {
  auto* rt = MakeRect("Child", parent);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  rt->SetPivot({0, 0.5f});
  rt->SetAnchoredPosition({7, 0});
  const Vector3 before = rt->localPosition();
  // The anchors still span the whole parent, so the size delta makes up the difference: 50 - 200 =
  // -150 and 30 - 100 = -70. The rect shrinks about the pivot, here the middle of the left edge,
  // and that point stays where it was.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 30);
  EXPECT_NEAR(rt->rect().width, 50, 1e-4f);
  EXPECT_NEAR(rt->rect().height, 30, 1e-4f);
  ExpectNear(rt->sizeDelta(), {-150, -70}, "sizeDelta");
  ExpectNear(rt->localPosition(), before, "pivot point");
  ExpectNear(rt->anchorMin(), {0, 0}, "anchors kept");
}

TEST_F(RectTransformTest, ParentResizeRelaysDescendantsAndTellsListeners) {
  auto* child = MakeRect("Child", parent);
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({1, 1});
  child->SetSizeDelta({-20, -20});
  auto* corner = MakeRect("Corner", child);  // pinned to the child's top-right
  corner->SetAnchorMin({1, 1});
  corner->SetAnchorMax({1, 1});
  corner->SetPivot({1, 1});
  corner->SetSizeDelta({10, 10});
  corner->SetAnchoredPosition({0, 0});
  // The probes go on after the set-up of both rects, so the counts start at zero with the layout
  // already settled.
  auto* childProbe = child->sceneObject()->AddComponent<DimensionsProbe>();
  auto* cornerProbe = corner->sceneObject()->AddComponent<DimensionsProbe>();

  parent->SetSizeDelta({400, 300});
  // The child is 20 smaller than the parent on both axes: 400 - 20 = 380 and 300 - 20 = 280,
  // centred. Its top-right corner at (190, 140) is where the grandchild has to follow.
  ExpectNear(child->rect(), {-190, -140, 380, 280}, "child follows the parent");
  ExpectNear(Vector2(corner->localPosition()), {190, 140}, "corner stays in the corner");
  EXPECT_EQ(childProbe->count, 1);
  EXPECT_EQ(cornerProbe->count, 0);  // its own rect did not change, only its place

  parent->SetSizeDelta({400, 300});  // no change, no notice
  child->SetAnchoredPosition({5, 5});  // moving is not a change of dimensions
  EXPECT_EQ(childProbe->count, 1);

  childProbe->SetEnabled(false);
  // This does change the child's size, so only the disabled state can keep the count at 1.
  parent->SetSizeDelta({100, 100});
  EXPECT_EQ(childProbe->count, 1);  // disabled listeners are not told
}

TEST_F(RectTransformTest, ReparentingKeepsAnchoredPositionOrWorldPosition) {
  auto* other = MakeRect("Other");
  other->SetSizeDelta({1000, 1000});
  other->SetLocalPosition({500, 0, 0});
  auto* rt = MakeRect("Child", parent);
  rt->SetAnchorMin({1, 0.5f});
  rt->SetAnchorMax({1, 0.5f});
  rt->SetAnchoredPosition({-10, 0});

  rt->SetParent(other, false);  // layout kept: now at the right of the other rect
  // The anchor is now the other rect's right edge at 500, so the kept -10 gives a local x of 490
  // and, with that parent at 500, a world x of 990.
  ExpectNear(rt->anchoredPosition(), {-10, 0}, "anchored kept");
  ExpectNear(Vector2(rt->localPosition()), {490, 0}, "local follows");

  const Vector3 world = rt->position();
  // Now the world position is kept and the anchored position has to give way. The first parent
  // sits at the origin, so local x is 990, measured from its right edge at 100.
  rt->SetParent(parent, true);
  ExpectNear(rt->position(), world, "world kept");
  ExpectNear(rt->anchoredPosition(), {890, 0}, "anchored recomputed");  // 990 - 100
}

TEST_F(RectTransformTest, WritingPositionsUpdatesAnchoredPosition) {
  auto* rt = MakeRect("Child", parent);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetLocalPosition({-80, -40, 3});
  // The anchor is the parent's bottom-left corner (-100, -50), so a local (-80, -40) lies 20 right
  // of it and 10 above. z has no anchor and passes straight through.
  ExpectNear(rt->anchoredPosition(), {20, 10}, "from local");
  ExpectNear(rt->anchoredPosition3D(), {20, 10, 3}, "3D");
  // Neither 0.1 nor 0.7 is exact in binary, so working the value out again from the local position
  // could change its last bits. The exact comparisons below therefore show that turning and
  // scaling do not rewrite it.
  rt->SetAnchoredPosition({0.1f, 0.7f});
  rt->SetLocalEulerAngles({0, 0, 33});
  rt->SetLocalScale({3, 3, 3});
  EXPECT_EQ(rt->anchoredPosition().x, 0.1f);  // turning and scaling leave it exactly as set
  EXPECT_EQ(rt->anchoredPosition().y, 0.7f);
  rt->SetAnchoredPosition3D({1, 2, 9});
  ExpectNear(rt->localPosition(), {-99, -48, 9}, "3D write");
}

TEST_F(RectTransformTest, AddingToAParentWithRectChildrenLaysThemOut) {
  auto holder = SceneObject::Create("Holder");
  auto* child = MakeRect("Child");
  child->SetAnchorMin({1, 1});
  child->SetAnchorMax({1, 1});
  child->sceneObject()->SetParent(holder.get(), false);
  ExpectNear(Vector2(child->localPosition()), {0, 0}, "a plain parent has no rect");
  // The new RectTransform takes the place of the holder's plain transform, and the existing child
  // must stay attached and be laid out against the new rect at once.
  auto* rt = holder->AddComponent<RectTransform>();
  EXPECT_EQ(holder->transform(), rt);
  ExpectNear(Vector2(child->localPosition()), {50, 50}, "top-right of the default 100 x 100");
}

TEST_F(RectTransformTest, CloneUnderAnotherParentTakesItsLayout) {
  // The template stands outside any parent while it is set up, so its stretched anchors have
  // nothing to stretch over until the clone gets one.
  auto tmpl = SceneObject::CreateDetached("Panel");
  auto* t = tmpl->AddComponent<RectTransform>();
  t->SetAnchorMin({1, 0});
  t->SetAnchorMax({1, 1});
  t->SetPivot({1, 0.5f});
  t->SetSizeDelta({30, -10});
  // The false keeps the layout values and not the world position. The height becomes 100 - 10 = 90
  // in the new parent, and the pivot on the right edge lands at x = 100.
  auto clone = Instantiate(*tmpl, parent, false);
  // transform() gives the base type; the cast also checks that the clone got a RectTransform and
  // not a plain transform.
  auto* rt = dynamic_cast<RectTransform*>(clone->transform());
  ASSERT_NE(rt, nullptr);
  ExpectNear(rt->rect(), {-30, -45, 30, 90}, "clone rect");
  ExpectNear(Vector2(rt->localPosition()), {100, 0}, "clone on the parent's right edge");
}

}  // namespace
