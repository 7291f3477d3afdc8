/*
 * Checks how categories of cells are flattened into one list for a grid with a fixed number of
 * slots per row. Each category contributes a full row of header cells, its own cells and then
 * filler up to the end of the row, so the next category starts on a new row. Small test models
 * supply cells with known ids, and the layouts are compared as strings of letters.
 */
#include "framework/ui/widgets/GridWithCategoriesUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace ZEL::Core::UI::Widgets;

namespace {

class TestCell : public CellModelBase {};

class TestCategory : public ICategoryModel {
 public:
  int Count() const override { return static_cast<int>(cells.size()); }
  // Uses at(), so an index outside the category throws instead of reading past the end.
  std::shared_ptr<ICellModel> operator[](int index) const override { return cells.at(static_cast<std::size_t>(index)); }
  std::vector<std::shared_ptr<ICellModel>> cells;
};

// Builds a category whose cells have consecutive ids from firstId and point back to it:
// Category(2, 20) holds the ids 20 and 21.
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
  for (const auto& c : cells) s += c->Type() == CellType::VALID ? 'V' : c->Type() == CellType::FOR_ROW_COMPLETION ? 'F' : 'H';
  return s;
}

TEST(GridWithCategoriesUtilTest, EachCategoryGetsAHeaderRowAndFillsItsLastRow) {
  struct Case {
    int slots;
    std::vector<int> sizes;
    std::string layout;
  };
  // With 4 slots, 5 cells take 4 headers and 3 fillers, 12 in all; 2 cells take 4 headers and 2
  // fillers, 8 in all. A last row that is already full gets no filler, and an empty category still
  // has its header row.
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
  // Headers fill 0 to 3, the first category's cells 4 to 8 and its filler 9 to 11. The second
  // starts at 12, with its own cells at 16 and 17. Made-up cells carry the id -1.
  EXPECT_EQ(cells[0]->Id(), -1);
  EXPECT_EQ(cells[0]->ParentCategory(), first);
  EXPECT_EQ(cells[4].get(), first->cells[0].get());  // the category's own cell, shared
  EXPECT_EQ(cells[11]->ParentCategory(), first);      // filler of the first category
  EXPECT_EQ(cells[12]->ParentCategory(), second);
  EXPECT_EQ(cells[17]->Id(), 21);
}

TEST(GridWithCategoriesUtilTest, CellOfAnotherTypeIsRejected) {
  // The category holds a plain TestCell, which is not an OtherCell, so it cannot go into the
  // requested list.
  struct OtherCell : TestCell {};
  auto c = std::make_shared<TestCategory>();
  c->cells.push_back(std::make_shared<TestCell>());
  std::vector<std::shared_ptr<TestCategory>> categories{c};
  std::vector<std::shared_ptr<OtherCell>> cells;
  EXPECT_THROW((GridWithCategoriesUtil::ConvertCategoriesToListOfItemModels<TestCategory, OtherCell>(2, categories, cells)),
               std::invalid_argument);
}

}  // namespace
