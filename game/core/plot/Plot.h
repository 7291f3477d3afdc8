#pragma once
// The plot tables as the story engine holds them: one loaded table
// (PlotData), the table in use (Plot), one entry of the death-by-plot
// play-back, and a condition error record.
//
// Both hold the configuration's own map and list; nothing is copied, and a
// table outlives every Plot over it (the tables stay loaded for the
// process).
#include <cstdint>
#include <string>
#include <utility>

#include "App/Config/Gen/Tables.h"
#include "App/Config/Gen/Types.h"

namespace App::Runtime {

using PlotDefine = ::cfg::Plot::PlotDefine;
// Every plot table shares this shape (Plot_1_1 ... PlotMystery_3).
using PlotTable = ::cfg::KeyedTable<std::int32_t, PlotDefine, PlotDefine::Key_ID>;

// One loaded plot table: its id map and its row list.
class PlotData {
 public:
  PlotData() = default;
  explicit PlotData(const PlotTable& table) : DataMap(&table.DataMap()), DataList(&table.DataList()) {}

  bool IsEmpty() const { return DataList == nullptr || DataList->empty(); }

  const PlotTable::Map* DataMap = nullptr;
  const PlotTable::List* DataList = nullptr;
};

// The plot table in use.
class Plot {
 public:
  Plot(const PlotTable::Map* dataMap, const PlotTable::List* dataList) : _dataMap(dataMap), _dataList(dataList) {}
  explicit Plot(const PlotData& data) : Plot(data.DataMap, data.DataList) {}

  const PlotTable::Map& DataMap() const { return _dataMap != nullptr ? *_dataMap : EmptyMap(); }
  const PlotTable::List& DataList() const { return _dataList != nullptr ? *_dataList : EmptyList(); }

  // The row of the id, or none.
  const PlotDefine* GetOrDefault(std::int32_t id) const { return _dataMap != nullptr ? _dataMap->Find(id) : nullptr; }
  // The row of the id; std::out_of_range when there is none.
  const PlotDefine& Get(std::int32_t id) const;
  const PlotDefine& operator[](std::int32_t id) const { return Get(id); }

 private:
  static const PlotTable::Map& EmptyMap();
  static const PlotTable::List& EmptyList();

  const PlotTable::Map* _dataMap;
  const PlotTable::List* _dataList;
};

// One line of the death-by-plot play-back: the plot shown, the text put in
// place of "{0}" in its line, and the effect text it was shown with.
class PlotKillPlotDefine {
 public:
  PlotKillPlotDefine() = default;
  PlotKillPlotDefine(const ::cfg::Plot::PlotDefine* plot, std::string param, std::string attrText = {})
      : PlotDefine(plot), Param(std::move(param)), AttrText(std::move(attrText)) {}

  const ::cfg::Plot::PlotDefine* PlotDefine = nullptr;
  std::string Param;
  std::string AttrText;
};

enum class PCONDITION_ERROR_CODE : std::int32_t { NONE = 0, ERROR = 1 };

// The outcome of a condition test with its reason.
class PConditionError {
 public:
  PConditionError() = default;
  explicit PConditionError(PCONDITION_ERROR_CODE c) : code(c) {}
  PConditionError(PCONDITION_ERROR_CODE c, std::string d) : code(c), desc(std::move(d)) {}
  static PConditionError NoError() { return PConditionError(PCONDITION_ERROR_CODE::NONE); }

  PCONDITION_ERROR_CODE code = PCONDITION_ERROR_CODE::NONE;
  std::string desc;
};

}  // namespace App::Runtime
