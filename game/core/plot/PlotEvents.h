#pragma once
// The plot event kinds, one class per TypeEvent with a handler. Each goes to
// its next plot itself (an attribute test, or directly), opens a screen that
// answers later through the engine's answer callbacks, starts a battle,
// closes a dungeon, or ends the life. JumpToYear and MiniGame have no kind:
// a plot carrying one lets a year pass (the engine warns).
//
//   InstallPlotEvents(*PlotManager::Instance());   // done by the engine itself
//
// The draws of RandomSelect and EnterRandomMultiBattle use the game's random
// source (GameRandom). Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "game/core/plot/PlotEvent.h"

namespace App::Runtime {

class PlotManager;
class BattleSystem;

// The battle rules the battle events start (the architecture's system, or
// the one set for tests and tools).
BattleSystem* PlotEventBattleSystem();
void SetPlotEventBattleSystem(BattleSystem* battle);

class PlotEventSoulDrawCard : public PlotEvent {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
  bool AnswersLater() const override { return true; }
};
class PlotEventConsumable : public PlotEvent {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
  bool AnswersLater() const override { return true; }
};
class PlotEventSelectByAttrSingle : public PlotEvent {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
};
class PlotEventSelectAB : public PlotEvent {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
  bool AnswersLater() const override { return true; }
};
class PlotEventFromSelfAttrHigh : public PlotEvent {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
};
class PlotEventDead : public PlotEvent {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
  bool AnswersLater() const override { return true; }
};
class PlotEventUnion : public PlotEvent {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
};
class PlotEventSucc : public PlotEvent {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
  bool AnswersLater() const override { return true; }
};
class PlotEventLeaveFuben : public PlotEvent {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
 protected:
  void Leave(bool passed);
};
class PlotEventPassFuben : public PlotEventLeaveFuben {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
};
class PlotEventBattle : public PlotEvent {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
  bool AnswersLater() const override { return true; }
};
class PlotEventEnterMultiBattle : public PlotEventBattle {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
};
class PlotEventMultiBattle : public PlotEventBattle {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
};
class PlotEventLeaveMultiBattle : public PlotEventBattle {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
};
class PlotEventEnterRandomMultiBattle : public PlotEventBattle {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
  // The drawn battle plots: n of the entries of ListEvent but the last.
  static std::vector<std::int32_t> Draw(const ::cfg::Plot::PlotDefine& plot);
};
class PlotEventRandomSelect : public PlotEvent {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
  bool AnswersLater() const override { return true; }
  // The drawn options (ids and their texts); n is capped at the options.
  static void Draw(const ::cfg::Plot::PlotDefine& plot, std::vector<std::int32_t>& ids,
                   std::vector<std::string>& texts);
};
class PlotEventPlotKill : public PlotEvent {
 public:
  void DoAction(const ::cfg::Plot::PlotDefine& plot) override;
  bool AnswersLater() const override { return true; }
};

// Sets the handler of every kind on the engine.
void InstallPlotEvents(PlotManager& plots);

// The count of a draw: RandomNum[0], or an integer in [RandomNum[0],
// RandomNum[1]]; 0 for an empty list.
std::int32_t PlotEventDrawCount(const ::cfg::Plot::PlotDefine& plot);

}  // namespace App::Runtime
