/*
 * Exercises three helpers used for scrolling lists and grids. The first part flattens categories
 * into one row-aligned cell list and compares it as a string of letters. The second part
 * reparents, resets and destroys transforms in a small UI tree. The last part scrolls a ScrollRect
 * to a child, steps frames until the movement is over, then compares world positions and checks
 * that the movement type is restored.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/widgets/ExtensionMethodHelper.h"
#include "framework/ui/widgets/GridWithCategoriesUtil.h"
#include "framework/ui/widgets/ScrollViewExtension.h"
#include "platform/Engine.h"
#include "platform/ui/controls/ScrollRect.h"
#include "tests/support/LayoutTestSupport.h"

using namespace ZEL::Core::UI::Widgets;

namespace {

class TestCell : public ICellModel {
 public:
  std::shared_ptr<ICategoryModel> ParentCategory() const override { return _parent.lock(); }
  void SetParentCategory(std::shared_ptr<ICategoryModel> value) override { _parent = value; }
  int Id() const override { return _id; }
  void SetId(int value) override { _id = value; }
  CellType Type() const override { return _type; }
  void SetType(CellType value) override { _type = value; }

 private:
  // Weak because the category already owns its cells through shared pointers; a strong pointer
  // back would form a cycle, and neither would be freed.
  std::weak_ptr<ICategoryModel> _parent;
  int _id = 0;
  CellType _type = CellType::VALID;
};

class TestCategory : public ICategoryModel {
 public:
  int Count() const override { return static_cast<int>(cells.size()); }
  // A negative index becomes a huge unsigned number in the cast, so at() throws for it just as it
  // does for one past the end.
  std::shared_ptr<ICellModel> operator[](int index) const override { return cells.at(static_cast<std::size_t>(index)); }
  std::vector<std::shared_ptr<ICellModel>> cells;
};

// Builds a category of count cells with consecutive ids, each pointing back to it. Category(2, 20)
// holds the ids 20 and 21.
std::shared_ptr<TestCategory> Category(int count, int firstId) {
  auto c = std::make_shared<TestCategory>();
  for (int i = 0; i < count; ++i) {
    auto cell = std::make_shared<TestCell>();
    cell->SetId(firstId + i);
    cell->SetParentCategory(c);
    c->cells.push_back(cell);
  }
  return c;
}

// One letter per cell: H header, V valid, F filler.
std::string Layout(const std::vector<std::shared_ptr<TestCell>>& cells) {
  std::string s;
  // Anything neither VALID nor FOR_ROW_COMPLETION prints as H, so a further cell type would also
  // appear as a header.
  for (const auto& c : cells) s += c->Type() == CellType::VALID ? 'V' : c->Type() == CellType::FOR_ROW_COMPLETION ? 'F' : 'H';
  return s;
}

TEST(GridWithCategoriesUtilTest, EachCategoryGetsAHeaderRowAndFillsItsLastRow) {
  struct Case {
    int slots;
    std::vector<int> sizes;
    std::string layout;
  };
  // Each layout is read in rows of slots cells. With 4 slots and sizes 5 and 2, the first category
  // gives 4 headers, 5 cells and 3 fillers to complete its second row. The second gives 4 headers,
  // 2 cells and 2 fillers, 20 in all. A size that divides evenly, such as 3 in 3 slots, gets no
  // filler, and an empty category still gets its header row.
  const std::vector<Case> cases = {
      {4, {5, 2}, "HHHHVVVVVFFFHHHHVVFF"},
      {3, {3}, "HHHVVV"},
      {3, {0}, "HHH"},
      {3, {}, ""},
      {0, {2, 1}, "VVV"},  // no slots: neither headers nor filler
  };
  for (const auto& c : cases) {
    std::vector<std::shared_ptr<TestCategory>> categories;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) categories.push_back(Category(c.sizes[i], 100 * static_cast<int>(i)));
    std::vector<std::shared_ptr<TestCell>> cells(7);  // replaced, not appended to
    GridWithCategoriesUtil::ConvertCategoriesToListOfItemModels<TestCategory, TestCell>(c.slots, categories, cells);
    EXPECT_EQ(Layout(cells), c.layout) << c.slots;
  }
}

TEST(GridWithCategoriesUtilTest, MadeUpCellsNameTheirCategory) {
  auto first = Category(5, 10);
  auto second = Category(2, 20);
  std::vector<std::shared_ptr<TestCategory>> categories{first, second};
  std::vector<std::shared_ptr<TestCell>> cells;
  GridWithCategoriesUtil::ConvertCategoriesToListOfItemModels<TestCategory, TestCell>(4, categories, cells);
  ASSERT_EQ(cells.size(), 20u);
  // Cells made up by the conversion carry the id -1, which keeps them apart from the ids 10 to 14
  // and 20 to 21 used here.
  EXPECT_EQ(cells[0]->Id(), -1);
  EXPECT_EQ(cells[0]->ParentCategory(), first);
  EXPECT_EQ(cells[4].get(), first->cells[0].get());  // the category's own cell, shared
  EXPECT_EQ(cells[11]->ParentCategory(), first);      // filler of the first category
  // The first category takes 4 + 5 + 3 = 12 places, so index 12 is the first header of the second.
  // Its own cells start at 16, which puts id 21 at index 17.
  EXPECT_EQ(cells[12]->ParentCategory(), second);
  EXPECT_EQ(cells[17]->Id(), 21);
}

TEST(GridWithCategoriesUtilTest, CellOfAnotherTypeIsRejected) {
  // The category holds plain TestCell objects, which are not OtherCell, so the conversion to the
  // requested type has to fail even though OtherCell derives from TestCell.
  struct OtherCell : TestCell {};
  auto c = std::make_shared<TestCategory>();
  c->cells.push_back(std::make_shared<TestCell>());
  std::vector<std::shared_ptr<TestCategory>> categories{c};
  std::vector<std::shared_ptr<OtherCell>> cells;
  // The extra parentheses keep the comma in the template arguments from splitting the macro's
  // arguments.
  EXPECT_THROW((GridWithCategoriesUtil::ConvertCategoriesToListOfItemModels<TestCategory, OtherCell>(2, categories, cells)),
               std::invalid_argument);
}

class TransformHelpersTest : public LayoutTest::UiFixture {};

TEST_F(TransformHelpersTest, StretchAndResetUnderParent) {
  auto* parent = LayoutTest::AddRect("Parent", rootRect);
  parent->SetSizeDelta({400, 300});
  auto* child = LayoutTest::AddRect("Child", rootRect);
  child->SetSizeDelta({10, 10});
  child->SetLocalScale({2, 2, 2});
  // Size, scale and active state all start out wrong, so each check below can pass only if the
  // helper changed it.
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
  // Destruction is deferred: the children are still counted until the frame ends, so code that
  // refills a list in the same frame sees old and new items together.
  EXPECT_EQ(list->childCount(), 3);
  Engine::FrameDriver::Step(0.02f);
  EXPECT_EQ(list->childCount(), 0);
  // A null parent is accepted and does nothing.
  ExtensionMethodHelper::DestroyAllChild(nullptr);
}

// Sets up a 400 by 400 viewport over a 4000 by 4000 content with four items. Each item lies 300
// further right and 200 further down than the one before, so a move along the wrong axis or to the
// wrong child gives a different position.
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
    // Without inertia the content does not drift on after the scroll, so the final position can be
    // compared closely.
    view->SetInertia(false);
    for (int i = 0; i < 4; ++i) {
      auto* item = LayoutTest::AddRect("Item", content);
      item->SetSizeDelta({100, 100});
      item->SetAnchoredPosition({300.0f * static_cast<float>(i), -200.0f * static_cast<float>(i)});
    }
  }
  // Advances in steps of 0.05 s until the requested time is covered. Callers pass at least twice
  // the scroll duration, so rounding in the sum cannot leave the movement unfinished.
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
  // Shifting the content by the gap between viewport and child puts the child on the viewport's
  // position. It has to be computed before the scroll, because the child moves with the content.
  const Engine::Vector3 expectedX = viewport->position() - content->GetChild(2)->position() + content->position();
  ScrollViewExtension::ScrollToByPosition(view, 2, 0.3f);
  // The view is Clamped only during the movement; the Elastic type it had before is back once the
  // scroll ends.
  EXPECT_EQ(view->movementType(), Engine::ScrollRect::MovementType::Clamped);
  Run(0.6f);
  EXPECT_NEAR(content->position().x, expectedX.x, 1e-3f);
  // With both directions enabled, the horizontal one wins and y keeps its starting value.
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
  // With the pivot at the top left, the pivot and the centre lie 200 apart on each axis, so a
  // scroll that aimed at the pivot would fail the check.
  viewport->SetPivot({0, 1});  // the centre is not the pivot
  view->SetHorizontal(true);
  view->SetVertical(false);
  const float startY = content->anchoredPosition().y;
  ScrollViewExtension::ScrollToByAnchoredPosition(view, 1, 0.3f);
  Run(0.6f);
  const Engine::Rect r = viewport->rect();
  // The rect is relative to the pivot, so its centre is (200, -200) here and has to be converted
  // to world space before it is compared with the child.
  const Engine::Vector3 centre = viewport->TransformPoint(Engine::Vector3(r.center().x, r.center().y, 0));
  EXPECT_NEAR(content->GetChild(1)->position().x, centre.x, 1e-3f);
  EXPECT_NEAR(content->anchoredPosition().y, startY, 1e-3f);
  EXPECT_EQ(view->movementType(), Engine::ScrollRect::MovementType::Elastic);
}

TEST_F(ScrollViewExtensionTest, BadIndexChangesNothing) {
  // The four items have the indices 0 to 3, so -1 and 4 are the nearest values outside the range.
  for (int index : {-1, 4}) {
    EXPECT_THROW(ScrollViewExtension::ScrollToByPosition(view, index, 0.2f), std::out_of_range);
    EXPECT_THROW(ScrollViewExtension::ScrollToByAnchoredPosition(view, index, 0.2f), std::out_of_range);
  }
  // The index has to be checked before the view is switched to Clamped. Otherwise the exception
  // would leave it Clamped, with no scroll running to restore it.
  EXPECT_EQ(view->movementType(), Engine::ScrollRect::MovementType::Elastic);
}

}  // namespace
