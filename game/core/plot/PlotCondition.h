#pragma once
// The condition kinds of the yearly plot draw: one stateless test per
// PlotConditionType against one row of table PlotCondition, each with the
// fixed text that names it in the draw's filter report. Ranges are
// half-open: v lies in [Min, Max) when Min <= v and v < Max.
//
//   PlotConditionInput input;
//   input.cfg = table.GetOrDefault(id);
//   auto kind = CreatePlotCondition(input.cfg->Type());
//   kind->SetFilterDesc();
//   bool held = kind->Check(input);   // false: kind->FilterDesc() says why
//
// A row that lacks a parameter its kind needs (the period of PERIODREQ,
// both bounds of STONEREQ), or a life without the state it reads (no
// current period, no item flagged "money"), fails the test and logs a
// warning naming the row: a data gap never lets a plot through.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "App/Config/Gen/Types.h"

namespace App::Runtime {

// The one input object of every test; its cfg is rewritten before each.
class PlotConditionInput {
 public:
  const ::cfg::Plot::PlotConditionDefine* cfg = nullptr;
};

class IPlotCondition {
 public:
  virtual ~IPlotCondition() = default;
  // True when the condition holds for the life now.
  virtual bool Check(PlotConditionInput& input) = 0;
};

class PlotCondition : public IPlotCondition {
 public:
  // Stores the kind's fixed failure text.
  virtual void SetFilterDesc() = 0;
  const std::string& FilterDesc() const { return _filterDesc; }

 protected:
  std::string _filterDesc;
};

// 1: one of Para is a talent of the life; an empty Para fails.
class PlotConditionTalent : public PlotCondition {
 public:
  void SetFilterDesc() override { _filterDesc = "天赋条件不满足"; }
  bool Check(PlotConditionInput& input) override;
};

// 2: Para[0] is the hero's current period.
class PlotConditionPeriod : public PlotCondition {
 public:
  void SetFilterDesc() override { _filterDesc = "境界条件不满足"; }
  bool Check(PlotConditionInput& input) override;
};

// 3: the count held of the item flagged "money" lies in [Para[0], Para[1]).
class PlotConditionStone : public PlotCondition {
 public:
  void SetFilterDesc() override { _filterDesc = "金币条件不满足"; }
  bool Check(PlotConditionInput& input) override;
};

// 4: every AttrReq range holds for the hero's final value; none holds.
class PlotConditionAttr : public PlotCondition {
 public:
  void SetFilterDesc() override { _filterDesc = "属性且的关系条件不满足"; }
  bool Check(PlotConditionInput& input) override;
};

// 5: one AttrReq range holds; an empty list fails.
class PlotConditionAttrOr : public PlotCondition {
 public:
  void SetFilterDesc() override { _filterDesc = "属性或的关系条件不满足"; }
  bool Check(PlotConditionInput& input) override;
};

// 6: every plot of Para was shown on this account (any life); none holds.
class PlotConditionPassPlot : public PlotCondition {
 public:
  void SetFilterDesc() override { _filterDesc = "之前通过某个剧情条件不满足"; }
  bool Check(PlotConditionInput& input) override;
};

// 7: Para[0] is the heroine chosen for the life; an empty Para holds.
class PlotConditionFemale : public PlotCondition {
 public:
  void SetFilterDesc() override { _filterDesc = "女主条件不满足"; }
  bool Check(PlotConditionInput& input) override;
};

// 8: plot Para[0] has not appeared in this life; an empty Para holds.
class PlotConditionNoTrrigerPlot : public PlotCondition {
 public:
  void SetFilterDesc() override { _filterDesc = "没有触发过某个剧情条件不满足"; }
  bool Check(PlotConditionInput& input) override;
};

// 9: every CountFilterReq range holds for the life's counter (0 when never
// counted); none holds.
class PlotConditionCountFilter : public PlotCondition {
 public:
  void SetFilterDesc() override { _filterDesc = "点数且的关系条件不满足"; }
  bool Check(PlotConditionInput& input) override;
};

// 10: one CountFilterReq range holds; an empty list fails.
class PlotConditionCountFilterOr : public PlotCondition {
 public:
  void SetFilterDesc() override { _filterDesc = "点数或的关系条件不满足"; }
  bool Check(PlotConditionInput& input) override;
};

// 11: talent-tree node Para[0] is learned; an empty Para holds.
class PlotConditionTalentTree : public PlotCondition {
 public:
  void SetFilterDesc() override { _filterDesc = "天赋树没有该天赋"; }
  bool Check(PlotConditionInput& input) override;
};

// 12: the life's starting values match Para position by position (-1
// matches anything); the counts must agree; an empty Para fails.
class PlotConditionAssignAttr : public PlotCondition {
 public:
  void SetFilterDesc() override { _filterDesc = "初始点数不满足"; }
  bool Check(PlotConditionInput& input) override;
};

// The kind of the type; none for a type outside 1-12.
std::unique_ptr<PlotCondition> CreatePlotCondition(::cfg::PlotConditionType type);

}  // namespace App::Runtime
