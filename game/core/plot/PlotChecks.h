#pragma once
// The table-check kinds of the plot events: the parameters each event
// needs (next ids in the same table, option texts, an attribute to test,
// battle damage). PlotManager uses one of each by event type; other rows
// get the base checks only.
#include <memory>

#include "game/core/plot/PlotCheck.h"

namespace App::Runtime {

class PlotManager;

class PlotCheckUnion : public PlotCheck {
 public:
  void TypeCheck(const ::cfg::Plot::PlotDefine& plot) override;
};

class PlotCheckListEvent : public PlotCheck {
 public:
  void TypeCheck(const ::cfg::Plot::PlotDefine& plot) override { CheckListEvent(plot); }
  void CheckListEvent(const ::cfg::Plot::PlotDefine& plot);
};

class PlotCheckTreasureDrawCard : public PlotCheckListEvent {};

class PlotCheckSelectAB : public PlotCheckListEvent {
 public:
  void TypeCheck(const ::cfg::Plot::PlotDefine& plot) override;
};

class PlotCheckSelectByAttrSingle : public PlotCheckListEvent {
 public:
  void TypeCheck(const ::cfg::Plot::PlotDefine& plot) override;
};

class PlotCheckSelectBattle : public PlotCheckListEvent {
 public:
  void TypeCheck(const ::cfg::Plot::PlotDefine& plot) override;
};

class PlotCheckSelectEnterMultiBattle : public PlotCheckSelectBattle {};
class PlotCheckSelectMultiBattle : public PlotCheckSelectBattle {};
class PlotCheckSelectLeaveMultiBattle : public PlotCheckSelectBattle {};

// Sets the checker of every kind on the engine.
void InstallPlotChecks(PlotManager& plots);

}  // namespace App::Runtime
