#include "game/views/setup/ImmortalSelectView.h"

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/play/LifeRules.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "game/views/common/ViewKit.h"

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
    ViewKit::Bind(c->button1, weak_from_this(), &ImmortalSelectView::OnButton1);
    ViewKit::Bind(c->button2, weak_from_this(), &ImmortalSelectView::OnButton2);
  }
}

void ImmortalSelectView::GotoNextScene(std::int32_t immortalType) {
  LifeRules::ChooseImmortalType(immortalType);
  ViewKit::OpenByName("HeroineSelectView");
  ViewKit::CloseByName("ImmortalSelectView");
}

}  // namespace App::Runtime::View
