#pragma once
// The talent trees' chooser between lives: one button per tree (place 0 the
// spirit candle tree, 1 the medium tree, 2 the special tree, 3 the
// paranormal item tree), each opening TalentTreeView on its tree. Main
// thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "framework/ui/widgets/RedPointHelper.h"
#include "game/views/growth/TalentTreeWidgets.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/SkeletalFigure.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

class TalentTreeMainViewController
    : public Engine::ComponentOf<TalentTreeMainViewController, ZEL::Core::UI::UIController> {
 public:
  TalentTreeMainViewController() = default;
  TalentTreeMainViewController(const TalentTreeMainViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  std::vector<Engine::Ref<Engine::Button>> TaletnTreeItemList;  // (sic)

  // The list field is not a declared reference: its clones are remapped here.
  void VisitReferences(Engine::ReferenceVisitor& v) override {
    UIController::VisitReferences(v);
    v(TaletnTreeItemList);
  }
};

class TalentTreeMainView : public ZEL::Core::UI::ViewOf<TalentTreeMainViewController> {
 public:
  // The tree a chooser button opens.
  static ::cfg::TalentTreeType TypeOfButton(int idx);
  void OnClickTalentItemBtn(int idx);

 protected:
  void OnCreate() override;
};

}  // namespace App::Runtime::View
