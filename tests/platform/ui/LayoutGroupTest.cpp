/*
 * Checks how vertical, horizontal and grid groups place their children, and how sizes asked for by
 * several layout components on one object are combined. Tests build a panel with children, then
 * lay it out in one of two ways: changes gather until FrameDriver::Step runs the pending pass, or
 * ForceRebuildLayoutImmediate does it at once. Results are read back through PlaceOf as distances
 * from the panel's top-left corner. Children are arranged in the order in which they were added,
 * so the order of the Add calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"
#include "tests/support/FreshWorld.h"

using namespace Engine;

namespace {

// A child's place in its parent: left edge and distance of its top edge
// below the parent's top, and its size.
struct Placed {
  float x, top, width, height;
};

// The local position is the child's pivot in the parent's space, so adding the child's own rect
// gives its edges. y points up, hence the subtraction from the parent's top. In a 300 x 100 panel
// with its pivot at the top left, a 50 x 100 child with a centred pivot at (25, -50) gives x = 25
// - 25 - 0 = 0 and top = 0 - (-50 + 50) = 0. The parent must have a RectTransform.
Placed PlaceOf(const RectTransform* child) {
  const Rect pr = child->parentRectTransform()->rect();
  const Rect r = child->rect();
  const Vector3 p = child->localPosition();
  return {p.x + r.xMin() - pr.xMin(), pr.yMax() - (p.y + r.yMax()), r.width, r.height};
}

void ExpectPlaced(const RectTransform* child, Placed expected, const std::string& what) {
  const Placed got = PlaceOf(child);
  EXPECT_NEAR(got.x, expected.x, 1e-3f) << what << " x";
  EXPECT_NEAR(got.top, expected.top, 1e-3f) << what << " top";
  EXPECT_NEAR(got.width, expected.width, 1e-3f) << what << " width";
  EXPECT_NEAR(got.height, expected.height, 1e-3f) << what << " height";
}

// Starts each test with reset frame state and a 1000 x 1000 root for the panels to hang from.
class LayoutGroupTest : public ZelTest::FreshWorld {
 protected:
  void SetUp() override {
    FrameDriver::Reset();
    auto o = SceneObject::Create("Root");
    root = o->AddComponent<RectTransform>();
    root->SetSizeDelta({1000, 1000});
  }

  // The RectTransform goes on before the object is parented, and the false keeps its layout values
  // instead of its world position.
  RectTransform* Add(const std::string& name, RectTransform* parent) {
    auto o = SceneObject::Create(name);
    auto* rt = o->AddComponent<RectTransform>();
    o->SetParent(parent->sceneObject(), false);
    return rt;
  }
  // A panel whose rect hangs from the parent's top-left corner.
  RectTransform* AddPanel(const std::string& name, Vector2 size) {
    // Anchors and pivot share the top-left corner, so a panel resized by a fitter grows to the
    // right and downwards while that corner stays put.
    auto* rt = Add(name, root);
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta(size);
    return rt;
  }
  // Passing -1 for a size makes the element express no wish, which leaves that axis to the group
  // or to other components.
  static LayoutElement* Sized(RectTransform* rt, float preferredWidth, float preferredHeight) {
    auto* e = rt->sceneObject()->AddComponent<LayoutElement>();
    e->SetPreferredWidth(preferredWidth);
    e->SetPreferredHeight(preferredHeight);
    return e;
  }

  RectTransform* root = nullptr;
};

TEST_F(LayoutGroupTest, VerticalGroupWithFitterSizesListOfRows) {
  // A height of zero makes the final height entirely the fitter's work.
  auto* list = AddPanel("List", {300, 0});
  auto* group = list->sceneObject()->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: rows start at x = 5 and top = 10, and are 300 - 5 - 15
  // = 280 wide.
  group->SetPadding({5, 15, 10, 20});
  group->SetSpacing(5);
  // Otherwise the rows would share any spare height and not keep their preferred heights.
  group->SetChildForceExpandHeight(false);
  auto* fitter = list->sceneObject()->AddComponent<ContentSizeFitter>();
  fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);

  auto* row0 = Add("Row0", list);
  auto* e0 = Sized(row0, -1, 40);
  auto* row1 = Add("Row1", list);
  Sized(row1, -1, 60);
  auto* badge = Add("Badge", list);  // placed by hand: the group leaves it alone
  badge->sceneObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
  badge->SetSizeDelta({11, 12});
  auto* row2 = Add("Row2", list);
  auto* label = row2->sceneObject()->AddComponent<Text>();
  label->SetFontSize(20);
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += "仙";
  label->SetText(thirty);
  auto* row3 = Add("Row3", list);
  Sized(row3, -1, 33);
  // An inactive row takes no room and no spacing either, so the first height below has only two
  // gaps of 5.
  row3->sceneObject()->SetActive(false);

  // Layout waits for the end of the frame.
  EXPECT_EQ(list->rect().height, 0.0f);
  FrameDriver::Step(0.02f);
  // The text is 280 wide (300 less the padding), 14 characters a line: 3 lines of 24.
  EXPECT_FLOAT_EQ(list->rect().height, 10 + 40 + 5 + 60 + 5 + 72 + 20);
  // Each top is the previous top plus height plus spacing: 10, then 10 + 40 + 5 = 55, then 55 + 60
  // + 5 = 120. The badge sits between row1 and row2 as a sibling but leaves no gap.
  ExpectPlaced(row0, {5, 10, 280, 40}, "row0");
  ExpectPlaced(row1, {5, 55, 280, 60}, "row1");
  ExpectPlaced(row2, {5, 120, 280, 72}, "row2");
  EXPECT_EQ(badge->sizeDelta(), (Vector2{11, 12}));

  // Changes are picked up by the next frame's pass.
  e0->SetPreferredHeight(100);
  label->SetText("短");
  // Still the old 212, although two sizes have changed: setters only request a layout pass.
  EXPECT_FLOAT_EQ(list->rect().height, 212);
  FrameDriver::Step(0.02f);
  EXPECT_FLOAT_EQ(list->rect().height, 10 + 100 + 5 + 60 + 5 + 24 + 20);
  // Activating a child must by itself request a new pass, since nothing else is changed before the
  // step.
  row3->sceneObject()->SetActive(true);
  FrameDriver::Step(0.02f);
  EXPECT_FLOAT_EQ(list->rect().height, 224 + 5 + 33);
  ExpectPlaced(row3, {5, 10 + 100 + 5 + 60 + 5 + 24 + 5, 280, 33}, "row3");

  // An immediate rebuild needs no frame.
  e0->SetPreferredHeight(0);
  // A preferred height of 0 is a real size, unlike -1: the row shrinks to nothing but keeps its
  // spacing, so the height falls by exactly 100 from 262 to 162.
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_FLOAT_EQ(list->rect().height, 162);
  FrameDriver::Step(0.02f);
  EXPECT_FLOAT_EQ(list->rect().height, 162);
  // The step has drained the queue, and laying out again did not request another pass.
  EXPECT_EQ(LayoutRebuilder::PendingCount(), 0u);
}

TEST_F(LayoutGroupTest, HorizontalGroupSpacingAlignmentAndExpansion) {
  // Preferred widths 50, 50 and 100 with two gaps of 10 need 220 of 300, leaving 80 spare.
  // Centring shifts by 40, right alignment by 80, and expansion gives each child 80 / 3 = 26.667
  // more. With flexible width 1 the third child takes all 80, so nothing is left for the centring
  // to shift. Reversed, C comes first from the left, then B at 110 and A at 170.
  struct Case {
    const char* name;
    bool forceExpand, controlWidth, reverse;
    TextAnchor alignment;
    float flexible2;
    // Expected places of the three children, named in the order they were added, not the order
    // they appear on screen. All heights are 100 because the group stretches children vertically,
    // so the lower alignment does not show.
    Placed a, b, c;
  } cases[] = {
      {"left", false, true, false, TextAnchor::UpperLeft, -1, {0, 0, 50, 100}, {60, 0, 50, 100}, {120, 0, 100, 100}},
      {"centre", false, true, false, TextAnchor::UpperCenter, -1, {40, 0, 50, 100}, {100, 0, 50, 100}, {160, 0, 100, 100}},
      {"right", false, true, false, TextAnchor::LowerRight, -1, {80, 0, 50, 100}, {140, 0, 50, 100}, {200, 0, 100, 100}},
      {"expand", true, true, false, TextAnchor::UpperLeft, -1,
       {0, 0, 76.6667f, 100}, {86.6667f, 0, 76.6667f, 100}, {173.3333f, 0, 126.6667f, 100}},
      {"flexible", false, true, false, TextAnchor::UpperCenter, 1, {0, 0, 50, 100}, {60, 0, 50, 100}, {120, 0, 180, 100}},
      {"sizes kept", true, false, false, TextAnchor::UpperLeft, -1,
       {0, 0, 30, 100}, {103.3333f, 0, 30, 100}, {206.6667f, 0, 30, 100}},
      {"reversed", false, true, true, TextAnchor::UpperLeft, -1, {170, 0, 50, 100}, {110, 0, 50, 100}, {0, 0, 100, 100}},
  };
  auto* row = AddPanel("Row", {300, 100});
  auto* group = row->sceneObject()->AddComponent<HorizontalLayoutGroup>();
  group->SetSpacing(10);
  RectTransform* kids[3] = {Add("A", row), Add("B", row), Add("C", row)};
  // No preferred height is given, so the heights come from the group alone.
  LayoutElement* elements[3] = {Sized(kids[0], 50, -1), Sized(kids[1], 50, -1), Sized(kids[2], 100, -1)};
  for (const auto& c : cases) {
    group->SetChildForceExpandWidth(c.forceExpand);
    group->SetChildControlWidth(c.controlWidth);
    group->SetReverseArrangement(c.reverse);
    group->SetChildAlignment(c.alignment);
    // -1 clears the flexible width again after the one case that sets it.
    elements[2]->SetFlexibleWidth(c.flexible2);
    // Earlier passes have overwritten the children's sizes. The "sizes kept" case needs them back
    // at 30: there 300 - 90 - 20 = 190 is spare, each slot is 30 + 63.333 wide, and the next child
    // starts at 93.333 + 10 = 103.333.
    for (auto* k : kids) k->SetSizeDelta({30, 30});
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    ExpectPlaced(kids[0], c.a, std::string(c.name) + " A");
    ExpectPlaced(kids[1], c.b, std::string(c.name) + " B");
    ExpectPlaced(kids[2], c.c, std::string(c.name) + " C");
  }
  // As a layout element the group reports its children's sizes.
  group->SetChildControlWidth(true);
  // The preferred width is the result of this calculation, so it has to run before the value is
  // read.
  group->CalculateLayoutInputHorizontal();
  EXPECT_FLOAT_EQ(group->preferredWidth(), 50 + 10 + 50 + 10 + 100);
}

TEST_F(LayoutGroupTest, GridPlacesCellsByCornerAxisAndConstraint) {
  using G = GridLayoutGroup;
  // Three columns fit in the flexible cases, as 3 * 100 + 2 * 10 = 320 is within the 345 left by
  // the padding and a fourth is not. Filled down the vertical axis, 7 * 50 + 6 * 5 = 380 fits into
  // 395, so all seven cells form one column. Two centred columns are 210 wide and start at 5 +
  // (345 - 210) / 2 = 72.5. The flexible cases do not use the count.
  struct Case {
    const char* name;
    G::Corner corner;
    G::Axis axis;
    G::Constraint constraint;
    int count;
    TextAnchor alignment;
    float startX;
    // Cell (column, row) of child i.
    int (*column)(int);
    int (*row)(int);
  } cases[] = {
      {"flexible", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::Flexible, 2, TextAnchor::UpperLeft, 5,
       [](int i) { return i % 3; }, [](int i) { return i / 3; }},
      {"upper right", G::Corner::UpperRight, G::Axis::Horizontal, G::Constraint::Flexible, 2, TextAnchor::UpperLeft, 5,
       [](int i) { return 2 - i % 3; }, [](int i) { return i / 3; }},
      {"lower left", G::Corner::LowerLeft, G::Axis::Horizontal, G::Constraint::Flexible, 2, TextAnchor::UpperLeft, 5,
       [](int i) { return i % 3; }, [](int i) { return 2 - i / 3; }},
      {"columns first", G::Corner::UpperLeft, G::Axis::Vertical, G::Constraint::Flexible, 2, TextAnchor::UpperLeft, 5,
       [](int) { return 0; }, [](int i) { return i; }},
      {"two columns centred", G::Corner::UpperLeft, G::Axis::Horizontal, G::Constraint::FixedColumnCount, 2,
       TextAnchor::UpperCenter, 72.5f, [](int i) { return i % 2; }, [](int i) { return i / 2; }},
      {"two rows", G::Corner::UpperLeft, G::Axis::Vertical, G::Constraint::FixedRowCount, 2, TextAnchor::UpperLeft, 5,
       [](int i) { return i / 2; }, [](int i) { return i % 2; }},
  };
  auto* grid = AddPanel("Grid", {350, 400});
  auto* g = grid->sceneObject()->AddComponent<GridLayoutGroup>();
  g->SetCellSize({100, 50});
  g->SetSpacing({10, 5});
  g->SetPadding({5, 0, 5, 0});
  std::vector<RectTransform*> cells;
  // Seven cells leave the last line incomplete at two or three to a line, so the filling order and
  // the start corner can be told apart.
  for (int i = 0; i < 7; ++i) cells.push_back(Add("Cell" + std::to_string(i), grid));
  for (const auto& c : cases) {
    g->SetStartCorner(c.corner);
    g->SetStartAxis(c.axis);
    g->SetConstraint(c.constraint);
    g->SetConstraintCount(c.count);
    g->SetChildAlignment(c.alignment);
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // Cells repeat every 100 + 10 = 110 units across and 50 + 5 = 55 down. Top padding is 5 in
    // every case; the left start varies with the alignment.
    for (int i = 0; i < 7; ++i)
      ExpectPlaced(cells[static_cast<std::size_t>(i)],
                   {c.startX + 110.0f * static_cast<float>(c.column(i)), 5 + 55.0f * static_cast<float>(c.row(i)), 100, 50},
                   std::string(c.name) + " cell " + std::to_string(i));
  }

  // A fitter sizes the grid to its constraint: two columns of four rows.
  g->SetConstraint(G::Constraint::FixedColumnCount);
  g->SetConstraintCount(2);
  auto* fitter = grid->sceneObject()->AddComponent<ContentSizeFitter>();
  fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  FrameDriver::Step(0.02f);
  // The last column and row have no gap after them: 5 + 2 * 100 + 10 = 215 wide and, with seven
  // cells in four rows, 5 + 4 * 50 + 3 * 5 = 220 high.
  EXPECT_FLOAT_EQ(grid->rect().width, 5 + 110 * 2 - 10);
  EXPECT_FLOAT_EQ(grid->rect().height, 5 + 55 * 4 - 5);
}

TEST_F(LayoutGroupTest, LayoutPropertiesCombineByPriority) {
  auto* item = AddPanel("Item", {10, 10});
  auto* text = item->sceneObject()->AddComponent<Text>();
  text->SetFontSize(20);
  text->SetText("仙仙");
  // Two full-width characters at size 20.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(item), 40);
  // A layout element of higher priority decides, even when smaller.
  auto* e = item->sceneObject()->AddComponent<LayoutElement>();
  e->SetPreferredWidth(25);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(item), 25);
  // Negative values leave the size to the others; the preferred size is at least the minimum.
  e->SetPreferredWidth(-1);
  // The text's 40 counts again for the preferred width, and the minimum of 70 then raises it.
  e->SetMinWidth(70);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(item), 70);
  // A disabled element loses its minimum too, so the text's 40 is back.
  e->SetEnabled(false);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(item), 40);
  // No enabled component offers a flexible width, which reads as 0 and not as the -1 used for "no
  // wish".
  EXPECT_FLOAT_EQ(LayoutUtility::GetFlexibleWidth(item), 0);
}

}  // namespace
