/*
 * Turns a plot that has become current into saved progress and a line to draw. ShowPlot applies
 * the plot through PlotManager, lets DescribeLine build the texts, then updates the play-back
 * queue, the achievement checks, the seen lists and the run save, and raises PlotLineShownEvent
 * last. ParaStr on PlotManager ties the steps together: it is read after the effects have run and
 * emptied before the event goes out.
 */
#include "game/core/play/PlotShowing.h"

#include <algorithm>

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/UserDataManager.h"
#include "platform/core/Log.h"

namespace App::Runtime {

namespace {

// Appends the id unless it is there; true when it was added.
bool AddOnce(std::vector<std::int32_t>& list, std::int32_t id) {
  if (std::find(list.begin(), list.end(), id) != list.end()) return false;
  list.push_back(id);
  return true;
}

}  // namespace

ShownPlotLine PlotShowing::DescribeLine(const PlotDefine* plot, std::string_view param) {
  ShownPlotLine line;
  line.plot = plot;
  PlotManager* plots = PlotManager::Instance();
  if (plots != nullptr && plots->PlotError()) {
    line.error = true;
    line.years = "异常";
    line.text = plots->IsOpenPlotDebug() ? plots->GetPlotFilterInfo() : "没有找到相应的剧情";
  } else if (plot != nullptr) {
    line.years = plot->Years();
    line.text = PlotManager::FormatPlotLine(*plot, param);
  }
  if (plot != nullptr) {
    if (plots != nullptr && !line.error) line.attrText = plots->GetPlotAttrText(plot);
    if (!plot->Author().empty()) line.author = "作者:" + plot->Author();
  }
  // Cleared only after the error branch has read the report, so one line's filter info does not
  // carry over into the next.
  if (plots != nullptr) plots->ClearPlotFilterInfo();
  return line;
}

ShownPlotLine PlotShowing::ShowPlot(const PlotDefine* plot) {
  PlotManager* plots = PlotManager::Instance();
  if (plot == nullptr || plots == nullptr) {
    Engine::Debug::LogError("plot: 下一条剧情有问题");
    return DescribeLine(nullptr, {});
  }
  plots->DoPlotEffect(plot);
  ShownPlotLine line = DescribeLine(plot, plots->ParaStr);

  // Trimming comes before the append: at 10 entries the oldest goes, 9 remain, and the new line
  // makes 10 again.
  auto& queue = plots->PlotKillPlayBackQueue;
  while (queue.size() >= kPlayBackLines) queue.pop_front();
  queue.emplace_back(plot, plots->ParaStr, line.attrText);

  if (auto* achievements = Seams::AchievementChecks::Get()) achievements->OnPlotShown(plot->ID());

  if (UserDataManager* manager = UserDataManager::Instance(); manager != nullptr && manager->plotUserData) {
    // The two lists are tested apart, because a plot seen in an earlier life is already in plots
    // but still new to EachGamePlots.
    if (AddOnce(manager->plotUserData->plots, plot->ID())) manager->SavePlotUserData();
    if (AddOnce(manager->plotUserData->EachGamePlots, plot->ID())) manager->SavePlotUserData();
  }
  if (!plots->PlotError()) {
    if (auto* storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>()) storage->SaveData();
  }
  // Taken out before the trigger, so a listener that shows another plot starts with an empty
  // ParaStr while param keeps this line's text. The clear is needed because a moved-from string
  // has no specified value.
  const std::string param = std::move(plots->ParaStr);
  plots->ParaStr.clear();
  plots->PlotLineShownEvent.Trigger(plot, param);
  return line;
}

}  // namespace App::Runtime
