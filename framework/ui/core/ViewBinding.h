#pragma once
// Binding buttons and resumed work to their owner without keeping it
// alive: views are cached, shown again and destroyed later, list cells are
// recycled and destroyed with their list, and a click or a resumed task must
// never reach an owner that is gone or a showing that is over.
//
//   void UseItemView::OnCreate() {
//     UIView::OnCreate();
//     OnClick(c->buttonSure, *this, &UseItemView::OnButtonSureClick);
//     OnClick(c->buttonClose, *this, [](UseItemView& v) { v.Close(); });
//   }
//
//   void ShopItemCell::Awake() {                // a component that owns buttons
//     OnClick(BuyBtn, *this, &ShopItemCell::OnBuyClick);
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

#include "framework/ui/widgets/ButtonHelper.h"
#include "framework/ui/widgets/ButtonLongPress.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/controls/Button.h"

namespace ZEL::Core::UI {

namespace BindingDetail {

inline bool Active(const Engine::SceneObject& object) { return object.activeInHierarchy(); }
inline bool Active(const Engine::Component& component) {
  const Engine::SceneObject* object = component.sceneObject();
  return object != nullptr && object->activeInHierarchy();
}

// `action` on `owner`, holding the owner weakly. A view (anything with
// weak_from_this()) is reached while it exists. An engine object (a
// component: a list's cell, a panel's widget, a controller; or a scene
// object, for a cell that is a plain holder of its elements) is reached while
// it exists, is not destroyed and is active: a destroyed cell, or one on a
// closed view or a hidden panel, gets no call.
template <class Owner, class Action>
std::function<void()> Guarded(Owner& owner, Action action) {
  if constexpr (std::is_base_of_v<Engine::Object, Owner>) {
    Engine::Ref<Owner> held(&owner);
    return [held, action = std::move(action)] {
      std::shared_ptr<Owner> locked = held.Lock();
      if (!locked || !Active(*locked)) return;
      std::invoke(action, *locked);
    };
  } else {
    auto weak = owner.weak_from_this();
    return [weak, action = std::move(action)] {
      auto locked = weak.lock();
      if (!locked) return;
      std::invoke(action, static_cast<Owner&>(*locked));
    };
  }
}

}  // namespace BindingDetail

// Replaces the button's click listeners with `action` on `owner` (a member
// function, or a callable taking the owner), holding the owner weakly: once
// it is gone a click does nothing. Nothing for a button that is not there.
// `owner` is a view, or a component or scene object that owns buttons (then
// also nothing once it is destroyed or inactive). A repeating button (a
// ButtonHelper on the button's object, which owns that button's clicks) gets
// the action as its callback: once per tap and repeatedly while held.
template <class Owner, class Action>
void OnClick(const Engine::Ref<Engine::Button>& button, Owner& owner, Action action) {
  Engine::Button* target = button.Get();
  if (target == nullptr) return;
  auto call = BindingDetail::Guarded(owner, std::move(action));
  if (Engine::SceneObject* object = target->sceneObject())
    if (auto* repeat = object->GetComponent<Widgets::ButtonHelper>()) {
      repeat->SetCallBack(std::move(call));
      return;
    }
  target->onClick().RemoveAllListeners();
  target->onClick().AddListener(Engine::Delegate<void()>(std::move(call)));
}

// The same for a long-press button's click (a release before its hold
// time); its long press stays as it is.
template <class Owner, class Action>
void OnClick(const Engine::Ref<Widgets::ButtonLongPress>& button, Owner& owner, Action action) {
  Widgets::ButtonLongPress* target = button.Get();
  if (target == nullptr) return;
  target->onClick().RemoveAllListeners();
  target->onClick().AddListener(Engine::Delegate<void()>(BindingDetail::Guarded(owner, std::move(action))));
}

// The same for a repeating button given as its ButtonHelper.
template <class Owner, class Action>
void OnClick(const Engine::Ref<Widgets::ButtonHelper>& repeat, Owner& owner, Action action) {
  if (Widgets::ButtonHelper* target = repeat.Get()) target->SetCallBack(BindingDetail::Guarded(owner, std::move(action)));
}

}  // namespace ZEL::Core::UI
