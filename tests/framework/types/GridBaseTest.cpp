/*
 * Checks a grid that keeps its cells in one flat row-by-row list: size limits, access by cell,
 * swaps, resizing and filling. The tests read the flat list back after each operation, because a
 * refused change has to leave it as it was and a resize reinterprets it.
 */
#include "framework/types/GridBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/extensions/ArgumentErrors.h"

namespace {

using ZEL::Core::Extensions::ArgumentError;
using ZEL::Core::Extensions::ArgumentOutOfRangeError;
using ZEL::Core::Types::GridBase;

// Gives the name of the argument the constructor refused, or an empty string when the grid was
// built.
std::string RangeParam(int columns, int rows) {
  try {
    GridBase<int> g(columns, rows);
  } catch (const ArgumentOutOfRangeError& e) {
    return e.ParamName();
  }
  return "";
}

TEST(GridBaseTest, SizeLimits) {
  EXPECT_EQ(RangeParam(1, 5), "columns");
  EXPECT_EQ(RangeParam(5, 1), "rows");
  // With both sizes too small, the columns are reported, so they are checked first.
  EXPECT_EQ(RangeParam(1, 1), "columns");
  EXPECT_EQ(RangeParam(2, 2), "");
  GridBase<int> g;
  EXPECT_EQ(g.Columns(), 2);
  EXPECT_EQ(g.Values().size(), 4u);
  try {
    g.SetRows(1);
    FAIL();
  } catch (const ArgumentOutOfRangeError& e) {
    EXPECT_EQ(e.ParamName(), "value");
  }
  // The product of -2 and -3 is a positive 6, so each side has to be checked by itself.
  EXPECT_THROW(g.Resize(-2, -3), ArgumentOutOfRangeError);
  EXPECT_EQ(g.Values().size(), 4u);
}

TEST(GridBaseTest, BuiltFromColumnsOfValues) {
  // values[x][y]: three columns of two rows.
  const std::vector<std::vector<int>> values = {{0, 10}, {1, 11}, {2, 12}};
  GridBase<int> g(values);
  EXPECT_EQ(g.Columns(), 3);
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_EQ(g.GetValue(2, 1), 12);
  EXPECT_EQ(g(2, 1), 12);
  EXPECT_EQ(g[(Engine::Vector2Int{1, 0})], 1);
  EXPECT_EQ(g.Values(), (std::vector<int>{0, 1, 2, 10, 11, 12}));
  // The index is y * columns + x, here 1 * 3 + 1 = 4.
  EXPECT_EQ(g.GetIndex(1, 1), 4);

  GridBase<int> thin(std::vector<std::vector<int>>{{1, 2, 3, 4}});
  EXPECT_EQ(thin.Columns(), 1);
  EXPECT_EQ(thin.Rows(), 4);
}

TEST(GridBaseTest, CellsOutsideTheGrid) {
  GridBase<int> g(2, 2, {1, 2, 3, 4});
  EXPECT_EQ(g.GetValue(-1, 0), 0);
  EXPECT_EQ(g.GetValue(2, 0), 0);
  g.SetValue(-1, 0, 9);
  EXPECT_EQ(g.Values(), (std::vector<int>{1, 2, 3, 4}));
  // The outside cell reads as 0 and ignores writes, so the swap puts 0 in (0, 0) and the old 1 is
  // lost.
  g.SwapValues(0, 0, 5, 5);
  EXPECT_EQ(g.GetValue(0, 0), 0);
  g.SwapValues({1, 0}, {0, 1});
  EXPECT_EQ(g.Values(), (std::vector<int>{0, 3, 2, 4}));
}

TEST(GridBaseTest, ResizingKeepsIndexesNotCells) {
  GridBase<int> g(2, 2, {1, 2, 3, 4});
  g.SetColumns(3);
  EXPECT_EQ(g.Values(), (std::vector<int>{1, 2, 3, 4, 0, 0}));
  EXPECT_EQ(g.GetValue(2, 0), 3);  // was cell (0, 1)
}

TEST(GridBaseTest, PopulateBounds) {
  GridBase<int> g(2, 2, {1, 2, 3, 4});
  g.Populate(std::vector<int>{7, 8});
  EXPECT_EQ(g.Values(), (std::vector<int>{7, 8, 3, 4}));
  EXPECT_THROW(g.Populate(std::vector<int>{1, 2, 3, 4, 5}), ArgumentError);
  EXPECT_EQ(g.Values(), (std::vector<int>{7, 8, 3, 4}));
  EXPECT_THROW(GridBase<int>(std::vector<std::vector<int>>{{1, 2}, {3}}), ArgumentError);
}

}  // namespace
