/*
 * Makes the shared dialogs and tips known to the UI framework. RegisterSystemViews is the single
 * entry point: its first call defines the controllers with their named references and then
 * registers the views, and later calls skip both steps. The question dialog seam is outside that
 * one-time part and gets a new object on every call.
 */
#include "game/systems/views/SystemViewsRegistration.h"

#include "framework/ui/core/UIViewInfoAttribute.h"
#include "game/systems/views/dialogs/TipsSelectView.h"
#include "game/systems/views/dialogs/UseItemView.h"
#include "game/systems/views/gains/GainsDialogView.h"
#include "game/systems/views/gains/ItemGainsHolder.h"
#include "game/systems/views/gains/ItemGainsScrollView.h"
#include "game/systems/views/tips/CommonItemTipView.h"
#include "game/systems/views/tips/IconTipsView.h"
#include "game/systems/views/widgets/ItemWatchAd.h"
#include "game/systems/views/widgets/UIGradient.h"

namespace App::Runtime::View {

using ZEL::Core::UI::UIController;
using ZEL::Core::UI::UIViewRegistry;

namespace {

// Each Reference ties a text key to a controller field. The compiler checks the member pointer but
// not the text, so renaming a field leaves its key as it was, and a mistyped key still compiles.
void DefineComponents() {
  // These component types declare their own fields in their Register functions, as ItemWatchAd
  // does further down; a field added to one of them belongs there.
  UIGradient::Register();
  ItemGainsHolder::Register();
  ItemGainsScrollView::Register();
  UIController::Define<GainsDialogViewController>("GainsDialogViewController")
      .Reference("itemGainsScrollView", &GainsDialogViewController::itemGainsScrollView)
      .Reference("sureButton", &GainsDialogViewController::sureButton);
  UIController::Define<CommonItemTipViewController>("CommonItemTipViewController")
      .Reference("mainPanel", &CommonItemTipViewController::mainPanel)
      .Reference("name", &CommonItemTipViewController::name)
      .Reference("IconBg", &CommonItemTipViewController::IconBg)
      .Reference("Icon", &CommonItemTipViewController::Icon)
      .Reference("desc", &CommonItemTipViewController::desc)
      .Reference("hasNum", &CommonItemTipViewController::hasNum)
      .Reference("suiPianImage", &CommonItemTipViewController::suiPianImage)
      .Reference("Bg", &CommonItemTipViewController::Bg);
  UIController::Define<IconTipsViewController>("IconTipsViewController")
      .Reference("CloseBtn", &IconTipsViewController::CloseBtn)
      .Reference("Icon", &IconTipsViewController::Icon)
      .Reference("Name", &IconTipsViewController::Name)
      .Reference("Gradient", &IconTipsViewController::Gradient);
  ItemWatchAd::Register();
  UIController::Define<UseItemViewController>("UseItemViewController")
      .Reference("buttonClose", &UseItemViewController::buttonClose)
      .Reference("buttonSure", &UseItemViewController::buttonSure)
      .Reference("textTitle", &UseItemViewController::textTitle)
      .Reference("textContent", &UseItemViewController::textContent)
      .Reference("icon", &UseItemViewController::icon)
      .Reference("Quality", &UseItemViewController::Quality)
      .Reference("textNum", &UseItemViewController::textNum);
  UIController::Define<TipsSelectViewController>("TipsSelectViewController")
      .Reference("TextContent", &TipsSelectViewController::TextContent)
      .Reference("SureBtn", &TipsSelectViewController::SureBtn)
      .Reference("CancelBtn", &TipsSelectViewController::CancelBtn)
      .Reference("CancelText", &TipsSelectViewController::CancelText)
      .Reference("SureText", &TipsSelectViewController::SureText);
}

// Each view here has a controller of the matching name defined above, so a new view normally needs
// an entry in both functions.
void RegisterViews() {
  UIViewRegistry::Register<GainsDialogView>();
  UIViewRegistry::Register<CommonItemTipView>();
  UIViewRegistry::Register<IconTipsView>();
  UIViewRegistry::Register<UseItemView>();
  UIViewRegistry::Register<TipsSelectView>();
}

}  // namespace

void RegisterSystemViews() {
  // The initialiser of a function-local static runs once, even with concurrent first calls. Should
  // it throw, the static stays uninitialised and the next call runs both steps again from the
  // start.
  static const bool registered = [] {
    // Components go first, so the controllers are already defined by the time their views are
    // registered.
    DefineComponents();
    RegisterViews();
    return true;
  }();
  (void)registered;
  // Forgotten by every world reset, so installed on every call.
  Seams::QuestionDialog::Set(std::make_shared<TipsSelectQuestion>());
}

}  // namespace App::Runtime::View
