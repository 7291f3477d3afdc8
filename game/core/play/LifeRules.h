#pragma once
// What a player's choices do to a life, outside any screen: setting up a
// new chapter life, making the goods a life leaves, and collecting them at
// its end. The run set-up screens, the end screen, the headless main job and
// simlife all call these; none of them repeats the rules.
//
//   LifeRules::SetUpNewLife(1, std::nullopt);            // the run set-up's start
//   ... the life is played ...
//   auto goods = LifeRules::MakeLifeGoods(false);         // the end screen's count
//   const auto experience = LifeRules::CollectAndReturn(); // its collect button
//
// Main thread only, with the configuration loaded and the run state
// (UserDataManager) and plot engine (PlotManager) up.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App::Runtime {

// One kind of goods a life leaves.
struct LifeGood {
  std::int32_t id = 0;
  std::string name;  // the item row's name, else the id
  std::int32_t count = 0;
};

class LifeRules {
 public:
  LifeRules() = delete;

  // A new chapter life as the run set-up screens start it: plot mode 1,
  // the chapter, the difficulty (the chapter row's when none is given),
  // the run state and history of a life cleared, the birth period, and
  // the table's starting points spread evenly over ZL, XY, JJ, ML under
  // "origin". False (nothing changed) for a chapter without a row.
  static bool SetUpNewLife(std::int32_t chapterId, std::optional<std::int32_t> difficulty);

  // The end screen's count for a life that has ended: the goods made from
  // the years lived (a life killed by a plot is rated by that plot's own
  // index), named. They stay in the run state until the collect puts them
  // away.
  static std::vector<LifeGood> MakeLifeGoods(bool killedByPlot);

  // What the end screen's collect button does: the souls' contributions of
  // the life and the per-life bag cleared, the goods and the experience put
  // into the inventory; then the return to the hub: the battle and the run
  // state reset, the run save deleted, the plot engine reset. Returns the
  // experience collected.
  static std::int32_t CollectAndReturn();
};

}  // namespace App::Runtime
