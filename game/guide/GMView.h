#pragma once
// The debug panel, a developer's window over the game (opened by F10 in a
// window, or at the start with --gm):
//   - the hero's attributes by Name (◀ ▶ choose one, its value beside it);
//     "增加" and "减少" add or take the amount typed into the "origin"
//     contribution of the current life's store;
//   - "检查剧情" checks the plot table whose number (from 1) is typed beside
//     it, of the chapters or of the lab as the button above it says
//     (PlotManager::CheckPlot), and shows the report;
//   - "解锁全部章节" unlocks every chapter (UnlockAllChapters, then
//     CheckUnlockStatus);
//   - the lab row: SetMysteryDiff with the text typed;
//   - "完成全部引导" saves every tutorial group as completed.
// Each operation is also a public method (tests, tools).
#include <cstdint>
#include <memory>
#include <string>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "game/core/common/PlotType.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/InputField.h"

namespace App::Runtime::View {

class GMViewController : public Engine::ComponentOf<GMViewController, ZEL::Core::UI::UIController> {
 public:
  GMViewController() = default;
  GMViewController(const GMViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Button> PrevAttrBtn;
  Engine::Ref<Engine::Button> NextAttrBtn;
  Engine::Ref<Engine::Text> AttrName;
  Engine::Ref<Engine::InputField> AttrInput;
  Engine::Ref<Engine::Button> AddBtn;
  Engine::Ref<Engine::Button> ReduceBtn;
  Engine::Ref<Engine::Button> PlotTypeBtn;
  Engine::Ref<Engine::Text> PlotTypeName;
  Engine::Ref<Engine::InputField> PlotInput;
  Engine::Ref<Engine::Button> CheckPlotBtn;
  Engine::Ref<Engine::Button> UnlockBtn;
  Engine::Ref<Engine::InputField> MysteryInput;
  Engine::Ref<Engine::Button> MysteryBtn;
  Engine::Ref<Engine::Button> GuideBtn;
  Engine::Ref<Engine::Text> Report;
};

class GMView : public ZEL::Core::UI::ViewOf<GMViewController> {
 public:
  // The operations. Attribute rows are picked by their place in table
  // Role.Attr; an amount that is no whole number is refused with a report.
  void AddValue(std::size_t attrIndex, std::int32_t amount);
  void ReduceValue(std::size_t attrIndex, std::int32_t amount);
  // The check of table `tableNumber` (from 1) of that kind; its report
  // (also shown).
  std::string CheckPlot(std::int32_t tableNumber, PLOTTYPE type);
  // The kind of table the check button checks, and its number as typed.
  PLOTTYPE SelectedPlotType() const { return _plotType; }
  void SelectPlotType(PLOTTYPE type);
  void UnlockAllChapters();
  void SetMysteryDiff(const std::string& text);
  void CompleteAllGuides();

  std::size_t SelectedAttr() const { return _attr; }
  void SelectAttr(std::size_t index);
  const std::string& ReportText() const { return _report; }

 protected:
  void OnCreate() override;
  void OnShow() override;

 private:
  // Reads the typed amount and applies it to the chosen attribute.
  void OnAmount(void (GMView::*change)(std::size_t, std::int32_t));
  void ShowAttr();
  void SetReport(std::string text);
  bool ReadAmount(std::int32_t& amount);
  // Checks the table whose number is typed (a report says what is wrong
  // with the text otherwise).
  void OnCheckPlot();

  std::size_t _attr = 0;
  PLOTTYPE _plotType = PLOTTYPE::PlotType1;
  std::string _report;
};

}  // namespace App::Runtime::View
