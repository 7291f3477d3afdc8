#pragma once
// The choice between two characters of a new life. A tap stores the
// character, gives the birth period of its SelectDirection row and one of
// the row's talents drawn at random, and (for plot type 1) opens the
// starting place. Opened by its type; no screen of the game opens it.
#include <cstdint>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "platform/core/Component.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

// The character a button stands for.
class ItemCharacter : public Engine::ComponentOf<ItemCharacter> {
 public:
  ItemCharacter() = default;
  ItemCharacter(const ItemCharacter&) = default;
  std::int32_t idCharacter = 0;
};

class CharacterSelectViewController
    : public Engine::ComponentOf<CharacterSelectViewController, ZEL::Core::UI::UIController> {
 public:
  CharacterSelectViewController() = default;
  CharacterSelectViewController(const CharacterSelectViewController&) = default;

  Engine::Ref<Engine::Button> buttonCharacter1;
  Engine::Ref<Engine::Button> buttonCharacter2;

  static void Register();
};

class CharacterSelectView : public ZEL::Core::UI::ViewOf<CharacterSelectViewController> {
 public:
  void OnCharacterClick(const Engine::Ref<Engine::Button>& button);

 protected:
  void OnCreate() override;

};

}  // namespace App::Runtime::View
