#pragma once
// Binding a view's buttons and resumed work to the view without keeping it
// alive: views are cached, shown again and destroyed later, and a click or a
// resumed task must never reach a view that is gone or a showing that is
// over.
//
//   void UseItemView::OnCreate() {
//     UIView::OnCreate();
//     OnClick(c->buttonSure, *this, &UseItemView::OnButtonSureClick);
//     OnClick(c->buttonClose, *this, [](UseItemView& v) { v.Close(); });
//   }
//
//   void IconTipsView::OnShow() {
//     UIView::OnShow();
//     Fill(Showing(), id).Forget();          // ShowingToken: see UIView.h
//   }
//
// Main thread only.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/Ref.h"
#include "platform/ui/controls/Button.h"

namespace ZEL::Core::UI {

// Replaces the button's click listeners with `action` on `owner` (a member
// function, or a callable taking the owner), holding the owner weakly: once
// it is gone a click does nothing. Nothing for a button that is not there.
// `owner` is anything with weak_from_this() (a view, a view's behaviour).
template <class Owner, class Action>
void OnClick(const Engine::Ref<Engine::Button>& button, Owner& owner, Action action) {
  Engine::Button* target = button.Get();
  if (target == nullptr) return;
  auto weak = owner.weak_from_this();
  target->onClick().RemoveAllListeners();
  target->onClick().AddListener(Engine::Delegate<void()>([weak, action] {
    auto locked = weak.lock();
    if (!locked) return;
    std::invoke(action, static_cast<Owner&>(*locked));
  }));
}

}  // namespace ZEL::Core::UI
