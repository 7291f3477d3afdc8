#pragma once
// Opens the common dialogs (alert, message popup, message drawer, waiting
// spinner) and the shell's and tutorial's screens through the view manager.
//
//   auto* ui = UIManager::Instance();
//   UIManagerExtension::ShowAlert(ui, param).Forget();      // the answer comes through the callbacks
//   auto wait = co_await UIManagerExtension::ShowWaiting(ui);
//   ...
//   UIManagerExtension::CloseWaiting(ui, wait);
//
// Each show task completes when the view has been shown (and fails when the
// open fails); it carries no answer of the player. The dialog classes are
// registered with the view registry and their controllers with the template
// registry on first use (RegisterDialogViews does it up front).
// The manager argument must not be none (ArgumentNullError "manager").
#include <memory>

#include "framework/ui/core/UIManager.h"
#include "framework/ui/dialogs/AgreementView.h"
#include "framework/ui/dialogs/AlertView.h"
#include "framework/ui/dialogs/MessageDrawerView.h"
#include "framework/ui/dialogs/MessagePopupView.h"
#include "framework/ui/dialogs/ServiceViews.h"
#include "framework/ui/dialogs/WaitingView.h"
#include "platform/tasks/Task.h"

namespace ZEL::App::Views {

// Registers the dialog and screen classes and their controller types (once;
// later calls do nothing).
void RegisterDialogViews();

class UIManagerExtension {
 public:
  UIManagerExtension() = delete;
  using UIManager = ZEL::Core::UI::UIManager;

  static Engine::Task<void> ShowAlert(UIManager* manager, std::shared_ptr<AlertViewParam> param);
  // Shows the alert and waits for the player's answer: true for the confirm
  // button, false for cancel. The param's own callbacks still run first.
  static Engine::Task<bool> AskAlert(UIManager* manager, std::shared_ptr<AlertViewParam> param);
  static Engine::Task<void> ShowMessagePopup(UIManager* manager, std::shared_ptr<MessagePopupViewParam> param);
  static Engine::Task<void> ShowMessageDrawer(UIManager* manager, std::shared_ptr<MessageDrawerViewParam> param);

  // Starts a wait and shows the spinner (or keeps it up). The wait is
  // counted from the call; the task yields its token once the spinner has
  // been shown. A failed open releases the wait again.
  static Engine::Task<WaitingToken> ShowWaiting(UIManager* manager, float duration = 5.0f, float delay = 0.0f);
  // Ends one wait; the spinner closes once no wait is left. False (and
  // nothing else) for a token that is not open: none, released already, or
  // released by its duration.
  static bool CloseWaiting(UIManager* manager, WaitingToken token);
  // Ends every wait and closes the spinner (leaving a scene, say).
  static void CloseAllWaiting(UIManager* manager);
  // Waits not yet released.
  static int WaitingCount();

  static Engine::Task<void> ShowAgreement(UIManager* manager, std::shared_ptr<AgreementViewParam> param);
  static Engine::Task<void> ShowEntry(UIManager* manager);
  static bool CloseEntry(UIManager* manager);
  static Engine::Task<void> ShowLogin(UIManager* manager);
  static Engine::Task<void> ShowSetting(UIManager* manager);
  static bool CloseSetting(UIManager* manager);
  static Engine::Task<void> ShowGuide(UIManager* manager, std::shared_ptr<GuideViewParam> param);
  static bool CloseGuide(UIManager* manager);
};

}  // namespace ZEL::App::Views
