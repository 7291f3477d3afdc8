#pragma once
// The handler of one plot event kind. When the player asks for the next
// plot while a plot with an event is current, the engine runs the handler
// of its TypeEvent instead of letting a year pass (PlotManager::
// GetNextPlot). A handler either makes the next plot current itself
// (through PlotManager::GetPlotDefineByID), or opens a screen or a battle
// that answers later through one of the engine's answer callbacks, or
// ends the life.
//
//   class PlotEventUnion : public PlotEvent {
//     void DoAction(const PlotDefine& plot) override {
//       PlotManager::Instance()->GetPlotDefineByID(plot.ListEvent().at(0));
//     }
//   };
//   PlotManager::Instance()->SetEventHandler(cfg::TypeEvent::Union, std::make_shared<PlotEventUnion>());
//
// A handler that neither changed the current plot nor AnswersLater()
// leaves the story where it was; the engine then lets a year pass instead,
// so the story never stays locked on one plot.
#include "App/Config/Gen/Types.h"

namespace App::Runtime {

class IPlotEvent {
 public:
  virtual ~IPlotEvent() = default;
  // Installs the handler's answer callbacks on the engine (once, at start-up).
  virtual void SetCallBack() = 0;
  // Runs the event of the current plot.
  virtual void DoAction(const ::cfg::Plot::PlotDefine& plot) = 0;
  // A screen, a battle or the end of the life answers this event later: a
  // DoAction without a change of plot is then expected.
  virtual bool AnswersLater() const { return false; }
};

class PlotEvent : public IPlotEvent {
 public:
  void SetCallBack() override {}
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override { (void)plot; }
};

}  // namespace App::Runtime
