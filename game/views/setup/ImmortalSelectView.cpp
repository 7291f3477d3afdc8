#include "game/views/setup/ImmortalSelectView.h"

#include "framework/ui/core/UIManager.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/play/LifeRules.h"
#include "game/views/setup/HeroineSelectView.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIView;

void ImmortalSelectViewController::VisitReferences(Engine::ReferenceVisitor& v) {
  UIController::VisitReferences(v);
  v(button1);
  v(button2);
}

void ImmortalSelectViewController::Register() {
  UIController::Define<ImmortalSelectViewController>("ImmortalSelectViewController")
      .Reference("button1", &ImmortalSelectViewController::button1)
      .Reference("button2", &ImmortalSelectViewController::button2);
}

void ImmortalSelectView::OnCreate() {
  UIView::OnCreate();
  if (auto* c = ControllerAs<ImmortalSelectViewController>()) {
    ZEL::Core::UI::OnClick(c->button1, *this, &ImmortalSelectView::OnButton1);
    ZEL::Core::UI::OnClick(c->button2, *this, &ImmortalSelectView::OnButton2);
  }
}

void ImmortalSelectView::GotoNextScene(std::int32_t immortalType) {
  LifeRules::ChooseImmortalType(immortalType);
  if (auto* ui = ZEL::Core::UI::UIManager::Instance()) ui->OpenView<HeroineSelectView>().Forget();
  Close();
}

}  // namespace App::Runtime::View
