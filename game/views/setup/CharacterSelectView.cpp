/*
 * Offers two characters and starts a life with the tapped one. OnCreate ties both buttons to
 * OnCharacterClick, which reads the ItemCharacter on the button and passes its id to LifeRules.
 */
#include "game/views/setup/CharacterSelectView.h"

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/common/GameRandom.h"
#include "game/core/helpers/StaticHelper.h"
#include "game/core/play/LifeRules.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/views/common/ViewKit.h"
#include "game/views/setup/SelectPlaceView.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;

void CharacterSelectViewController::Register() {
  // ItemCharacter is registered along with the controller, as OnCharacterClick needs the
  // idCharacter set on each button.
  Engine::ComponentRegistry::Define<ItemCharacter>("ItemCharacter").Field("idCharacter", &ItemCharacter::idCharacter);
  using C = CharacterSelectViewController;
  UIController::Define<C>("CharacterSelectViewController")
      .Reference("buttonCharacter1", &C::buttonCharacter1)
      .Reference("buttonCharacter2", &C::buttonCharacter2);
}

void CharacterSelectView::OnCreate() {
  UIView::OnCreate();
  CharacterSelectViewController* c = Elements();
  if (c == nullptr) return;
  for (const auto* button : {&c->buttonCharacter1, &c->buttonCharacter2}) {
    // The handler keeps its own copy of the reference, since the loop variable does not outlive
    // OnCreate.
    Engine::Ref<Engine::Button> target = *button;
    OnClick(target, *this, [target](CharacterSelectView& v) { v.OnCharacterClick(target); });
  }
}

void CharacterSelectView::OnCharacterClick(const Engine::Ref<Engine::Button>& button) {
  auto* item = button ? button->sceneObject()->GetComponent<ItemCharacter>() : nullptr;
  // A button without an ItemCharacter does nothing, and the view stays open.
  if (item == nullptr) return;
  LifeRules::ChooseDirection(item->idCharacter);
  StaticHelper::PlayClickSound();
  ViewKit::Close<CharacterSelectView>();
  // The direction is stored before the next screen opens; other plot types just close this view.
  if (PlotManager::Instance()->PlotType() == PLOTTYPE::PlotType1) ViewKit::Open<SelectPlaceView>();
}

}  // namespace App::Runtime::View
