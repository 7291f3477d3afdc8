#pragma once
// The skeleton every screen shares, written once: a view whose template's
// root carries the controller C and which is opened with a parameter of
// type P. The view names neither its controller nor its parameter again:
// no ControllerAs/ParamAs of its own, no `_controller`/`_param` members.
//
//   class RoleView : public ZEL::Core::UI::ViewOf<RoleViewController, RoleViewParam> {
//    protected:
//     void OnCreate() override;
//     void OnShow() override;
//   };
//
//   void RoleView::OnCreate() {
//     UIView::OnCreate();
//     if (auto* c = Elements()) OnClick(c->buttonClose, *this, &RoleView::OnClickClose);
//   }
//   void RoleView::OnShow() {
//     UIView::OnShow();
//     if (auto p = Param()) Fill(p->roleId);
//     else UIManager::Instance()->CloseView<RoleView>();
//   }
//
// Inside the view's own members `UIView`, `UIManager`, `ShowingToken` and
// `OnClick` need no `using` line: the first three are names of this base,
// `OnClick` is found through the view's type.
//
// Main thread only.
#include <memory>

#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "framework/ui/core/ViewBinding.h"

namespace ZEL::Core::UI {

template <class C, class P = UIViewParam>
class ViewOf : public UIView {
 public:
  using ControllerType = C;
  using ParamType = P;
  using UIManager = ZEL::Core::UI::UIManager;
  using ShowingToken = ZEL::Core::UI::ShowingToken;

  // The controller on the template's root as C: none before the view is
  // built, once it is destroyed, or when the root carries another kind.
  C* Elements() const { return ControllerAs<C>(); }
  // The parameter of the current showing as P: none when the view was
  // opened without one, with one of another kind, or after ForgetParam.
  std::shared_ptr<P> Param() const { return ParamAs<P>(); }

 protected:
  // Lets go of the parameter (and what its callbacks hold) until the next
  // opening gives another; for OnClose.
  void ForgetParam() { SetParam(nullptr); }
};

}  // namespace ZEL::Core::UI
