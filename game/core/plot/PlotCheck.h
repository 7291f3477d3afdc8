#pragma once
// The check of one plot row for the data faults that break the story at
// run time: a negative index, no text, effect or condition ids without a
// row. A checker of an event kind adds the checks of its parameters in
// TypeCheck; PlotManager::CheckPlot runs a checker over every row of a
// table and collects one report line per faulty row.
//
//   std::string report;
//   PlotCheck().Check(row, report);   // "ID：10001,没有内容, \n" or nothing
#include <string>

#include "App/Config/Gen/Types.h"

namespace App::Runtime {

class PlotCheck {
 public:
  virtual ~PlotCheck() = default;
  // The checks of the row's event kind (none here).
  virtual void TypeCheck(const ::cfg::Plot::PlotDefine& plot) { (void)plot; }

  // Checks the row; its messages, when there are any, go to the report as
  // one line.
  void Check(const ::cfg::Plot::PlotDefine* plot, std::string& report);
  void BaseCheck(const ::cfg::Plot::PlotDefine* plot);
  // Adds a message of the row (the row's id first).
  void AddErrorMsg(const std::string& msg, const ::cfg::Plot::PlotDefine* plot);

 protected:
  std::string _sError;
};

}  // namespace App::Runtime
