// The dialog and screen classes in the view registry, and their controllers
// in the template registry.
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "framework/ui/dialogs/UIManagerExtension.h"

namespace ZEL::App::Views {

using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIViewRegistry;

namespace {

// Define pairs a controller class with a string name, and each Reference pairs a string with one
// of its members. The compiler does not compare the strings with the members, so renaming a member
// leaves its string as it was and the two must be kept in step by hand.
void DefineControllers() {
  // The nine fields of the class are listed one by one; C++ does not enumerate members here, so a
  // new field needs a line of its own.
  UIController::Define<AlertViewController>("AlertViewController")
      .Reference("btnConfirm", &AlertViewController::btnConfirm)
      .Reference("btnCancel", &AlertViewController::btnCancel)
      .Reference("btnClose", &AlertViewController::btnClose)
      .Reference("txtTitle", &AlertViewController::txtTitle)
      .Reference("txtContent", &AlertViewController::txtContent)
      .Reference("btnConfirmText", &AlertViewController::btnConfirmText)
      .Reference("btnCancelText", &AlertViewController::btnCancelText)
      .Reference("btnConfirmIcon", &AlertViewController::btnConfirmIcon)
      .Reference("btnCancelIcon", &AlertViewController::btnCancelIcon);
  UIController::Define<MessagePopupViewController>("MessagePopupViewController")
      .Reference("btnClose", &MessagePopupViewController::btnClose)
      .Reference("btnConfirm", &MessagePopupViewController::btnConfirm)
      .Reference("txtTitle", &MessagePopupViewController::txtTitle)
      .Reference("txtContent", &MessagePopupViewController::txtContent)
      .Reference("scrollRect", &MessagePopupViewController::scrollRect);
  UIController::Define<MessageDrawerViewController>("MessageDrawerViewController")
      .Reference("txtTitle", &MessageDrawerViewController::txtTitle)
      .Reference("txtContent", &MessageDrawerViewController::txtContent)
      .Reference("scrollRect", &MessageDrawerViewController::scrollRect);
  UIController::Define<WaitingViewController>("WaitingViewController")
      .Reference("target", &WaitingViewController::target)
      .Reference("image", &WaitingViewController::image);
  UIController::Define<AgreementViewController>("AgreementViewController")
      .Reference("btnConfirm", &AgreementViewController::btnConfirm)
      .Reference("btnCancel", &AgreementViewController::btnCancel)
      .Reference("txtContent", &AgreementViewController::txtContent);
  // This controller and the next two get a name without references, so no field of theirs is tied
  // to a string here.
  UIController::Define<EntryViewController>("EntryViewController");
  UIController::Define<LoginViewController>("LoginViewController");
  UIController::Define<SettingViewController>("SettingViewController");
  UIController::Define<GuideViewController>("GuideViewController")
      .Reference("Mask", &GuideViewController::Mask)
      .Reference("Tip", &GuideViewController::Tip)
      .Reference("TipText", &GuideViewController::TipText);
}

void RegisterViews() {
  // The class is both the key, through typeid, and the source of the name and default template
  // path, through TypeShortName. Renaming a view class therefore also changes the name FindByName
  // answers to.
  UIViewRegistry::Register<AlertView>();
  UIViewRegistry::Register<MessagePopupView>();
  UIViewRegistry::Register<MessageDrawerView>();
  UIViewRegistry::Register<WaitingView>();
  // The singleton flag is read from a trial instance, so here it is false through the override of
  // IsSingleton.
  UIViewRegistry::Register<AgreementView>();
  UIViewRegistry::Register<EntryView>();
  UIViewRegistry::Register<LoginView>();
  UIViewRegistry::Register<SettingView>();
  UIViewRegistry::Register<GuideView>();
}

}  // namespace

void RegisterDialogViews() {
  // The initialiser of a local static runs once, so later calls register nothing and leave in
  // place an entry that RegisterStandIn has since replaced. If it throws, the static stays
  // uninitialised and the next call runs both steps again.
  static const bool registered = [] {
    DefineControllers();
    RegisterViews();
    return true;
  }();
  (void)registered;
}

}  // namespace ZEL::App::Views
