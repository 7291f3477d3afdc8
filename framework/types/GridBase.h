#pragma once
// A fixed-size two-dimensional grid over one flat store: cell (x, y), x the
// column and y the row, lives at index x + y * Columns (row 0 first).
// Cells outside the grid read as the default value and ignore writes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/extensions/ArgumentErrors.h"
#include "platform/math/Math.h"

namespace ZEL::Core::Types {

template <class T>
class GridBase {
 public:
  static constexpr int MIN_ROW_OR_COLUMN_SIZE = 2;
  using Coordinates = Engine::Vector2Int;

  GridBase() : GridBase(MIN_ROW_OR_COLUMN_SIZE, MIN_ROW_OR_COLUMN_SIZE) {}
  // Columns and rows of at least 2; "columns" is checked first.
  GridBase(int columns, int rows) {
    if (columns < MIN_ROW_OR_COLUMN_SIZE) throw Extensions::ArgumentOutOfRangeError("columns");
    if (rows < MIN_ROW_OR_COLUMN_SIZE) throw Extensions::ArgumentOutOfRangeError("rows");
    Resize(columns, rows);
  }
  GridBase(int columns, int rows, const std::vector<T>& values) : GridBase(columns, rows) { Populate(values); }
  // values[x][y]: the first index is the column. Takes the array's own size,
  // with no minimum. Every column must have the same number of rows.
  explicit GridBase(const std::vector<std::vector<T>>& values) { Populate(values, true); }

  int Columns() const { return _columns; }
  void SetColumns(int value) {
    if (value < MIN_ROW_OR_COLUMN_SIZE) throw Extensions::ArgumentOutOfRangeError("value");
    _columns = value;
    ResizeStore();
  }
  int Rows() const { return _rows; }
  void SetRows(int value) {
    if (value < MIN_ROW_OR_COLUMN_SIZE) throw Extensions::ArgumentOutOfRangeError("value");
    _rows = value;
    ResizeStore();
  }

  T operator()(int x, int y) const { return GetValue(x, y); }
  T operator[](Coordinates c) const { return GetValue(c); }

  // The flat store in index order.
  const std::vector<T>& Values() const { return _values; }

  // Copies into the store from index 0; more values than cells is an
  // argument error and changes nothing; fewer leave the rest as they were.
  void Populate(const std::vector<T>& values) {
    if (values.size() > _values.size())
      throw Extensions::ArgumentError(
          "Destination array was not long enough. Check the destination index, length, and the array's lower "
          "bounds.",
          "values");
    std::copy(values.begin(), values.end(), _values.begin());
  }
  // values[x][y], flattened with x fastest; with forceResize the grid first
  // takes the array's size, so that cell (x, y) holds values[x][y].
  void Populate(const std::vector<std::vector<T>>& values, bool forceResize) {
    const std::size_t columns = values.size();
    const std::size_t rows = columns == 0 ? 0 : values[0].size();
    for (const auto& column : values)
      if (column.size() != rows) throw Extensions::ArgumentError("The columns differ in length.", "values");
    std::vector<T> flat;
    flat.reserve(columns * rows);
    for (std::size_t y = 0; y < rows; ++y)
      for (std::size_t x = 0; x < columns; ++x) flat.push_back(values[x][y]);
    if (forceResize) Resize(static_cast<int>(columns), static_cast<int>(rows));
    Populate(flat);
  }

  T GetValue(int x, int y) const { return IsInvalid(x, y) ? T{} : _values[Index(x, y)]; }
  T GetValue(Coordinates c) const { return GetValue(c.x, c.y); }
  void SetValue(int x, int y, T newValue) {
    if (!IsInvalid(x, y)) _values[Index(x, y)] = std::move(newValue);
  }
  void SetValue(Coordinates c, T newValue) { SetValue(c.x, c.y, std::move(newValue)); }

  void SwapValues(int x1, int y1, int x2, int y2) {
    T first = GetValue(x1, y1);
    T second = GetValue(x2, y2);
    SetValue(x1, y1, std::move(second));
    SetValue(x2, y2, std::move(first));
  }
  void SwapValues(Coordinates c1, Coordinates c2) { SwapValues(c1.x, c1.y, c2.x, c2.y); }

  int GetIndex(int x, int y) const { return x + y * _columns; }
  bool IsInvalid(int x, int y) const { return x < 0 || y < 0 || x >= _columns || y >= _rows; }

  // Any size from 0 up, no minimum; the store keeps its first entries in
  // index order. Negative counts are an argument error and change nothing.
  void Resize(int columns, int rows) {
    if (columns < 0) throw Extensions::ArgumentOutOfRangeError("columns");
    if (rows < 0) throw Extensions::ArgumentOutOfRangeError("rows");
    _columns = columns;
    _rows = rows;
    ResizeStore();
  }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * static_cast<std::size_t>(_columns);
  }
  void ResizeStore() {
    _values.resize(static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows));
  }

  int _columns = 0;
  int _rows = 0;
  std::vector<T> _values;
};

}  // namespace ZEL::Core::Types
