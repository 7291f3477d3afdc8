/*
 * Turns a tap on one of two buttons into the life's immortal type and moves on to the heroine
 * choice. Both buttons end in GotoNextScene and differ just in the number they pass.
 */
#include "game/views/setup/ImmortalSelectView.h"

#include "framework/ui/core/UIManager.h"
#include "game/core/play/LifeRules.h"
#include "game/views/setup/HeroineSelectView.h"

namespace App::Runtime::View {

void ImmortalSelectViewController::Register() {
  UIController::Define<ImmortalSelectViewController>("ImmortalSelectViewController")
      .Reference("button1", &ImmortalSelectViewController::button1)
      .Reference("button2", &ImmortalSelectViewController::button2);
}

void ImmortalSelectView::OnCreate() {
  UIView::OnCreate();
  if (auto* c = Elements()) {
    OnClick(c->button1, *this, &ImmortalSelectView::OnButton1);
    OnClick(c->button2, *this, &ImmortalSelectView::OnButton2);
  }
}

void ImmortalSelectView::GotoNextScene(std::int32_t immortalType) {
  // The type is stored before the next screen is asked for, so the heroine choice can rely on it.
  LifeRules::ChooseImmortalType(immortalType);
  if (auto* ui = UIManager::Instance()) ui->OpenView<HeroineSelectView>().Forget();
  Close();
}

}  // namespace App::Runtime::View
