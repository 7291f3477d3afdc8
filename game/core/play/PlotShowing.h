#pragma once
// What the play screen does with every plot the engine makes current,
// apart from drawing it: apply the plot (its effects and effect text),
// keep it in the play-back of the last lines, record it as seen (on the
// account and in this life), save the run, and say what the line shows.
// The play screen and the headless driver both go through here, so a life
// played without a screen changes the game exactly as one played on it.
//
//   PlotManager::Instance()->PlotChangeEvent.Register([](const PlotDefine* plot) {
//     ShownPlotLine line = PlotShowing::ShowPlot(plot);
//     Draw(line.years, line.text, line.attrText, line.author);
//   });
//
// Main thread only.
#include <cstddef>
#include <string>
#include <string_view>

#include "game/core/plot/Plot.h"

namespace App::Runtime {

// One line of the story as the play screen shows it.
struct ShownPlotLine {
  // The plot shown; none for a plot error.
  const PlotDefine* plot = nullptr;
  // The age text ("异常" for a plot error).
  std::string years;
  // The line, "{0}" replaced by the item last gained or bought; the fixed
  // error line (or the filter report in plot debug) for a plot error.
  std::string text;
  // The effect text ("（金币+100）"), or "".
  std::string attrText;
  // "作者:" and the author, or "".
  std::string author;
  bool error = false;
};

class PlotShowing {
 public:
  PlotShowing() = delete;

  // Lines kept for the death-by-plot play-back.
  static constexpr std::size_t kPlayBackLines = 10;

  // The play screen's work for one plot change (see above), ending with
  // PlotManager's PlotLineShownEvent. A change to no plot logs
  // "下一条剧情有问题" and applies, saves and raises nothing.
  static ShownPlotLine ShowPlot(const PlotDefine* plot);
  // The line of a plot as shown with `param` in place of "{0}", without
  // applying anything.
  static ShownPlotLine DescribeLine(const PlotDefine* plot, std::string_view param);
};

}  // namespace App::Runtime
