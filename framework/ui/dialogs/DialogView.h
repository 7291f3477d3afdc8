#pragma once
// The base of the dialogs: the alert, the message popup and drawer and the
// game's two-button question. Each opening is a dialog of its own (not a
// singleton unless set so); the controller and the parameter are ViewOf's;
// the parameter is forgotten at the close, with its callbacks; the dialog
// moves in and out the way its motion says.
//
//   class MessagePopupView : public DialogView<MessagePopupViewController, MessagePopupViewParam> {
//    public:
//     MessagePopupView() : DialogView(DialogMotion::Pop, {"MessagePopupViewController", "MessagePopupViewParam"}) {}
//    protected:
//     void OnCreateDialog(MessagePopupViewController& c) override;   // bind the buttons
//     void OnShowDialog(MessagePopupViewController& c, MessagePopupViewParam& p) override;   // fill it
//   };
//
// With the names given, a template without the controller and an opening
// without the parameter are a NullReferenceError "<name> not found". Without
// them (DialogNames{}), a dialog lacking its controller binds nothing and
// one opened without its parameter keeps what it shows.
#include <memory>
#include <string>

#include "framework/ui/core/ViewOf.h"
#include "framework/ui/dialogs/DialogAnimations.h"
#include "framework/ui/dialogs/NullReferenceError.h"

namespace ZEL::App::Views {

// How a dialog comes and goes: Pop fades in and scales from 1.2 (out the
// other way), Slide comes up from the bottom and goes down again, None keeps
// the view's own (UIView's) animations.
enum class DialogMotion { None, Pop, Slide };

// The controller's and the parameter's names for the errors; none given,
// they are not required.
struct DialogNames {
  const char* controller = nullptr;
  const char* param = nullptr;
};

template <class ControllerT, class ParamT>
class DialogView : public ZEL::Core::UI::ViewOf<ControllerT, ParamT> {
  using Base = ZEL::Core::UI::ViewOf<ControllerT, ParamT>;

 public:
  explicit DialogView(DialogMotion motion, DialogNames names = {}) : _motion(motion), _names(names) {
    this->SetIsSingleton(false);
  }

 protected:
  // Once, with the template's controller: bind the buttons here.
  virtual void OnCreateDialog(ControllerT&) {}
  // At each showing, with its parameter.
  virtual void OnShowDialog(ControllerT& c, ParamT& p) = 0;

  void OnCreate() override {
    Base::OnCreate();
    if (ControllerT* c = Found(this->Elements(), _names.controller)) OnCreateDialog(*c);
  }

  void OnShow() override {
    Base::OnShow();
    const std::shared_ptr<ParamT> param = this->Param();
    if (Found(param.get(), _names.param) == nullptr) return;
    if (ControllerT* c = Found(this->Elements(), _names.controller)) OnShowDialog(*c, *param);
  }

  void OnClose() override {
    this->ForgetParam();
    Base::OnClose();
  }

  float OnShowAnimation() override { return Move(true); }
  float OnCloseAnimation() override { return Move(false); }

 private:
  // The motion in (the opening) or out (the close); its length in seconds.
  float Move(bool in) {
    ZEL::Core::UI::UIController* c = this->Controller();
    switch (_motion) {
      case DialogMotion::Pop: return in ? DialogAnimations::PopIn(c) : DialogAnimations::PopOut(c);
      case DialogMotion::Slide: return in ? DialogAnimations::SlideUp(c) : DialogAnimations::SlideDown(c);
      case DialogMotion::None: break;
    }
    return in ? Base::OnShowAnimation() : Base::OnCloseAnimation();
  }

  // `found`, or none; none with a name given is the dialog's error.
  template <class T>
  static T* Found(T* found, const char* name) {
    if (found == nullptr && name != nullptr) throw NullReferenceError(std::string(name) + " not found");
    return found;
  }

  DialogMotion _motion;
  DialogNames _names;
};

}  // namespace ZEL::App::Views
