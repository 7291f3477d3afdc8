/*
 * Checks one plot row and gathers its faults into a single report line. Check empties the shared
 * buffer _sError, runs BaseCheck and then the virtual TypeCheck, which both write through
 * AddErrorMsg, and appends the buffer to the caller's report only when something was found.
 */
#include "game/core/plot/PlotCheck.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/plot/PlotManager.h"

namespace App::Runtime {

using ZEL::App::Config::ConfigManager;

void PlotCheck::Check(const ::cfg::Plot::PlotDefine* plot, std::string& report) {
  // One checker object may serve many rows, so messages of the previous row must go first.
  _sError.clear();
  BaseCheck(plot);
  if (plot != nullptr) TypeCheck(*plot);
  if (!_sError.empty()) {
    report += _sError;
    report += '\n';
  }
}

void PlotCheck::BaseCheck(const ::cfg::Plot::PlotDefine* plot) {
  if (plot == nullptr) return;
  if (plot->Index() < 0) AddErrorMsg("索引不能为负数, ", plot);
  if (plot->Content().empty()) AddErrorMsg("没有内容, ", plot);
  // "{0}" names the item gained or bought for the line: without a source it
  // is shown as nothing.
  if (!plot->Content().empty() && plot->Content()[0].find("{0}") != std::string::npos) {
    const PlotManager* plots = PlotManager::Instance();
    if (plots != nullptr && !plots->CheckPlotHasParam(*plot)) AddErrorMsg("内容的{0}没有可填入的物品名称, ", plot);
  }
  auto& tables = ConfigManager::Tables();
  // Collects every id without a row into one message: missing ids 5 and 7 give "5, 7, ". The
  // string is reused for the conditions, hence the clear in between.
  std::string invalid;
  for (std::int32_t id : plot->Effects()) {
    if (tables.PlotEffect().GetOrDefault(id) == nullptr) invalid += std::to_string(id) + ", ";
  }
  if (!invalid.empty()) AddErrorMsg("无效的效果ID: " + invalid, plot);
  invalid.clear();
  for (std::int32_t id : plot->Conditions()) {
    if (tables.PlotCondition().GetOrDefault(id) == nullptr) invalid += std::to_string(id) + ", ";
  }
  if (!invalid.empty()) AddErrorMsg("无效的条件ID: " + invalid, plot);
}

void PlotCheck::AddErrorMsg(const std::string& msg, const ::cfg::Plot::PlotDefine* plot) {
  if (msg.empty() || plot == nullptr) return;
  // The id is written only with the first message, so a row with two faults still names itself
  // once.
  if (_sError.empty()) _sError = "ID：" + std::to_string(plot->ID()) + ",";
  _sError += msg;
}

}  // namespace App::Runtime
