#pragma once
// The add-to-mini-program screen: the reward for adding the game to the
// player's mini-program list, one line per item (summed per item id), and
// one button. The button is grey while the game is not on the list; its
// text tells whether the reward was taken. A tap when the game is on the
// list and the reward not taken grants it once per account through the
// rewards dialog and saves the account record.
//
//   UIManager::Instance()->OpenView<AddAppletView>().Forget();
//
// Whether the game is on the list is asked of the platform at each showing
// (Seams::AppletList, which the program fills over the platform bridge) and
// kept in the account record.
// The account record (UserModel, UserSystem) comes from the game's
// architecture; without it the button stays grey and does nothing.
#include <string>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/ViewOf.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {

// The screen takes nothing; the type keeps the one shape of a screen.
class AddAppletViewParam : public ZEL::Core::UI::UIViewParam {};

class AddAppletViewController : public Engine::ComponentOf<AddAppletViewController, ZEL::Core::UI::UIController> {
 public:
  AddAppletViewController() = default;
  AddAppletViewController(const AddAppletViewController&) = default;

  Engine::Ref<Engine::Button> CloseBtn;
  Engine::Ref<Engine::Button> GetBtn;
  Engine::Ref<Engine::Image> GetBtnImage;
  Engine::Ref<Engine::Text> GetBtnText;
  Engine::Ref<Engine::Text> RewardText;
};

class AddAppletView : public ZEL::Core::UI::ViewOf<AddAppletViewController> {
 public:
  static constexpr const char* kTakeText = "领取奖励";
  static constexpr const char* kTakenText = "已领取";

  void OnClickGetBtn();
  // Fills the reward lines and the button from the account record.
  void RefreshUI();

 protected:
  void OnCreate() override;
  void OnShow() override;

};

// Defines the controller and registers the screen (RegisterActivityScreens;
// once is enough).
void RegisterAddAppletView();

}  // namespace App::Runtime::View
