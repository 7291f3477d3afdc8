/*
 * Adds the parameter checks that particular event types need on top of the base checks.
 * InstallPlotChecks hands PlotManager one checker per event type. Most checkers first run
 * CheckListEvent, which verifies that the next ids resolve to rows, and then test counts or fields
 * of their own; all messages end up in the buffer inherited from PlotCheck.
 */
#include "game/core/plot/PlotChecks.h"

#include <string>

#include "game/core/plot/PlotManager.h"

namespace App::Runtime {

namespace {

// PlotManager must exist before any of these checks run, since the instance is used directly.
const PlotDefine* Find(std::int32_t id) { return PlotManager::Instance()->GetCheckPlotDefineByID(id); }

}  // namespace

void PlotCheckUnion::TypeCheck(const PlotDefine& plot) {
  const auto& list = plot.ListEvent();
  // Only the first id is looked up; further entries of the list are not examined here.
  if (list.empty()) {
    AddErrorMsg("ListEvent配置错误,", &plot);
  } else if (Find(list[0]) == nullptr) {
    AddErrorMsg("ListEvent ID" + std::to_string(list[0]) + "无效,", &plot);
  }
}

void PlotCheckListEvent::CheckListEvent(const PlotDefine& plot) {
  const auto& list = plot.ListEvent();
  if (list.empty()) {
    AddErrorMsg("ListEvent配置错误,", &plot);
    return;
  }
  // All unresolved ids go into one message, so a row with several bad ids is reported once for the
  // list.
  std::string invalid;
  for (std::int32_t id : list)
    if (Find(id) == nullptr) invalid += std::to_string(id) + ",";
  if (!invalid.empty()) AddErrorMsg("ListEvent ID: " + invalid + "无效。", &plot);
}

void PlotCheckSelectAB::TypeCheck(const PlotDefine& plot) {
  CheckListEvent(plot);
  // Each option text belongs to one next id, so the counts must agree: three ids with two texts
  // are reported. An empty text list gets its own message instead of the count one.
  if (plot.ListSelect().empty()) {
    AddErrorMsg("ListSelect配置错误,", &plot);
  } else if (plot.ListSelect().size() != plot.ListEvent().size()) {
    AddErrorMsg("ListEvent 和 ListSelect 数量不匹配。", &plot);
  }
}

void PlotCheckSelectByAttrSingle::TypeCheck(const PlotDefine& plot) {
  CheckListEvent(plot);
  const auto& list = plot.ListEvent();
  // An absent list reads as empty here, so only the count is reported.
  if (list.size() < 2) {
    AddErrorMsg("ListEvent 数量小于2,", &plot);
    return;
  }
  if (list[0] == list[1]) AddErrorMsg("属性判定接的下一个事件相同,", &plot);
  if (plot.AttrSingleNeedType() == ::cfg::Role::AttrType::NU) AddErrorMsg("需要的属性类型配置错误,", &plot);
}

void PlotCheckSelectBattle::TypeCheck(const PlotDefine& plot) {
  CheckListEvent(plot);
  // An empty list was already reported by CheckListEvent, so this adds a message only for one or
  // two entries.
  if (!plot.ListEvent().empty() && plot.ListEvent().size() <= 2) AddErrorMsg("ListEvent 数量小于3,", &plot);
  if (plot.Hurt().empty()) AddErrorMsg("战斗事件需要配置hurt字段,", &plot);
}

// The multi-battle types get their own classes, though these inherit the battle checks unchanged.
void InstallPlotChecks(PlotManager& plots) {
  using T = ::cfg::TypeEvent;
  plots.SetPlotCheck(T::TreasureDrawCard, std::make_shared<PlotCheckTreasureDrawCard>());
  plots.SetPlotCheck(T::SelectByAttrSingle, std::make_shared<PlotCheckSelectByAttrSingle>());
  plots.SetPlotCheck(T::SelectAB, std::make_shared<PlotCheckSelectAB>());
  plots.SetPlotCheck(T::Battle, std::make_shared<PlotCheckSelectBattle>());
  plots.SetPlotCheck(T::Union, std::make_shared<PlotCheckUnion>());
  plots.SetPlotCheck(T::EnterMultiBattle, std::make_shared<PlotCheckSelectEnterMultiBattle>());
  plots.SetPlotCheck(T::MultiBattle, std::make_shared<PlotCheckSelectMultiBattle>());
  plots.SetPlotCheck(T::LeaveMultiBattle, std::make_shared<PlotCheckSelectLeaveMultiBattle>());
}

}  // namespace App::Runtime
