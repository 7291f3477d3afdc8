/*
 * Checks a grid kept in one flat list, two dictionaries that build their values on first use, and
 * an action that runs only once. Much of it is about failure: which exception comes, which
 * parameter or key it names, and that a refused call leaves the object as it was. Counters inside
 * the callbacks show when, and how often, a value is really built.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/types/GridBase.h"
#include "framework/types/LazyDictionary.h"
#include "framework/types/SingleAction.h"

namespace {

using ZEL::Core::Extensions::ArgumentError;
using ZEL::Core::Extensions::ArgumentNullError;
using ZEL::Core::Extensions::ArgumentOutOfRangeError;
using ZEL::Core::Types::GridBase;
using ZEL::Core::Types::KeyNotFoundError;
using ZEL::Core::Types::LazyDictionary;
using ZEL::Core::Types::LazyDictionaryItemError;
using ZEL::Core::Types::LazyValueDictionary;
using ZEL::Core::Types::SingleAction;

// Returns the name of the parameter the constructor refuses, or an empty text if it accepts the
// size.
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
  // With both sides too small, it is columns that gets named.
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
  // -2 times -3 is 6, a cell count that looks valid, so the sides have to be checked one by one.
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
  // Cells lie row after row, at y * columns + x: cell (1, 1) is 1 * 3 + 1 = 4, which holds 11.
  EXPECT_EQ(g.GetIndex(1, 1), 4);

  // A grid built from values may be one column wide, while one built from sizes needs at least 2
  // each way.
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
  // The cell outside reads as 0, which goes into (0, 0); the 1 that would go outside is dropped.
  g.SwapValues(0, 0, 5, 5);
  EXPECT_EQ(g.GetValue(0, 0), 0);
  g.SwapValues({1, 0}, {0, 1});
  EXPECT_EQ(g.Values(), (std::vector<int>{0, 3, 2, 4}));
}

TEST(GridBaseTest, ResizingKeepsIndexesNotCells) {
  GridBase<int> g(2, 2, {1, 2, 3, 4});
  g.SetColumns(3);
  EXPECT_EQ(g.Values(), (std::vector<int>{1, 2, 3, 4, 0, 0}));
  // Index 2 was column 0 of row 1 while there were two columns; with three it is column 2 of row
  // 0.
  EXPECT_EQ(g.GetValue(2, 0), 3);  // was cell (0, 1)
}

TEST(GridBaseTest, PopulateBounds) {
  GridBase<int> g(2, 2, {1, 2, 3, 4});
  g.Populate(std::vector<int>{7, 8});
  EXPECT_EQ(g.Values(), (std::vector<int>{7, 8, 3, 4}));
  // The size is checked before any cell is written, so the refused list leaves no partial copy
  // behind.
  EXPECT_THROW(g.Populate(std::vector<int>{1, 2, 3, 4, 5}), ArgumentError);
  EXPECT_EQ(g.Values(), (std::vector<int>{7, 8, 3, 4}));
  EXPECT_THROW(GridBase<int>(std::vector<std::vector<int>>{{1, 2}, {3}}), ArgumentError);
}

// Makes GetValue callable from the tests, to see the exception that the indexer wraps.
class ExposedLazy : public LazyDictionary<std::string, std::shared_ptr<int>> {
 public:
  using LazyDictionary::GetValue;
};

TEST(LazyDictionaryTest, BuildsOnFirstUseAndRetriesNull) {
  ExposedLazy d;
  int built = 0;
  d.Add("a", [&] { return std::make_shared<int>(++built); });
  int nullCalls = 0;
  d.Add("null", [&] {
    ++nullCalls;
    return std::shared_ptr<int>();
  });
  EXPECT_EQ(built, 0);
  EXPECT_EQ(*d["a"], 1);
  EXPECT_EQ(*d["a"], 1);
  EXPECT_EQ(built, 1);
  // A null result does not count as built, so each access calls the callback again.
  EXPECT_EQ(d["null"], nullptr);
  EXPECT_EQ(d["null"], nullptr);
  EXPECT_EQ(nullCalls, 2);
}

TEST(LazyDictionaryTest, AddFailuresChangeNothing) {
  // Pointer keys are used here because a std::string key has no null state to refuse.
  LazyDictionary<const char*, std::shared_ptr<int>> byPointer;
  try {
    byPointer.Add(nullptr, [] { return std::make_shared<int>(1); });
    FAIL();
  } catch (const ArgumentNullError& e) {
    EXPECT_EQ(e.ParamName(), "key");
  }
  try {
    byPointer.Add("k", nullptr);
    FAIL();
  } catch (const ArgumentNullError& e) {
    EXPECT_EQ(e.ParamName(), "constructor");
  }
  EXPECT_EQ(byPointer.Count(), 0u);

  LazyDictionary<int, std::shared_ptr<int>> d;
  d.Add(1, [] { return std::make_shared<int>(1); });
  EXPECT_THROW(d.Add(1, [] { return std::make_shared<int>(2); }), ArgumentError);
  EXPECT_EQ(*d[1], 1);
}

TEST(LazyDictionaryTest, IndexerWrapsFailures) {
  ExposedLazy d;
  try {
    d["missing"];
    FAIL();
  } catch (const LazyDictionaryItemError& e) {
    EXPECT_STREQ(e.what(), "Failed returning item for key missing.");
    EXPECT_THROW(e.rethrow_nested(), KeyNotFoundError);
  }
  EXPECT_THROW(d.GetValue("missing"), KeyNotFoundError);
  d.Add("bad", []() -> std::shared_ptr<int> { throw std::runtime_error("no"); });
  EXPECT_THROW(d["bad"], LazyDictionaryItemError);
}

TEST(LazyValueDictionaryTest, BuildsOnceAndNamesItsFailures) {
  LazyValueDictionary<std::string, int> d;
  int built = 0;
  // 0 is also what an int defaults to, so building once shows that the built state does not hang
  // on the value.
  d.Add("zero", [&] {
    ++built;
    return 0;
  });
  EXPECT_EQ(d["zero"], 0);
  EXPECT_EQ(d["zero"], 0);
  EXPECT_EQ(built, 1);
  try {
    d.Add("x", nullptr);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Constructor of x is null.");
  }
  LazyValueDictionary<const char*, int> byPointer;
  try {
    byPointer.Add(nullptr, [] { return 1; });
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Name of property is null");
  }
  EXPECT_THROW(d[std::string("missing")], LazyDictionaryItemError);
}

TEST(SingleActionTest, RunsOnceAndRetriesAfterFailure) {
  int runs = 0;
  SingleAction<> once([&] { ++runs; });
  once.Invoke();
  once.Invoke();
  EXPECT_EQ(runs, 1);

  int attempts = 0;
  // The first attempt throws before runs changes, so the action stays open. The second adds 10 to
  // the 1 from above, and the third does nothing, which leaves 11.
  SingleAction<int> flaky([&](int v) {
    if (++attempts == 1) throw std::runtime_error("first");
    runs += v;
  });
  EXPECT_THROW(flaky.Invoke(10), std::runtime_error);
  EXPECT_FALSE(flaky.Invoked());
  flaky.Invoke(10);
  flaky.Invoke(10);
  EXPECT_EQ(runs, 11);

  SingleAction<> missing(nullptr);
  // A missing callback is reported when invoked, not when the action is constructed.
  EXPECT_THROW(missing.Invoke(), ArgumentNullError);
  EXPECT_FALSE(missing.Invoked());
}

}  // namespace
