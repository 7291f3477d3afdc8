#pragma once
// Small helpers the game's screens share: a button bound to a method of its
// view (held weakly, so a tap never reaches a closed and destroyed view), a
// screen opened by its class name (a screen that is not built in this
// program answers with a toast), the shared click sounds, a template field
// that lists several elements, and null-safe showing of an element.
//
//   ViewKit::Bind(c->buttonClose, weak_from_this(), &RoleView::OnButtonCloseClick);
//   ViewKit::OpenByName("AchievementMainView");
//   def.Field("txtAttrs", ViewKit::RefList(&FinishViewController::txtAttrs));
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "framework/ui/widgets/ButtonHelper.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/tasks/Task.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View::ViewKit {

// The toast of a screen that this build does not have.
inline constexpr const char* kNotOpenYet = "该功能暂未开放";
inline constexpr const char* kSound1 = "SFX/Interactive1.mp3";
inline constexpr const char* kSound2 = "SFX/Interactive2.mp3";

// Replaces the button's listeners with one that calls `press` on the view
// while it exists.
template <class V>
void Bind(const Engine::Ref<Engine::Button>& button, std::weak_ptr<ZEL::Core::UI::UIView> weak, void (V::*press)()) {
  if (!button) return;
  button->onClick().RemoveAllListeners();
  button->onClick().AddListener(Engine::Delegate<void()>([weak, press] {
    if (auto view = std::dynamic_pointer_cast<V>(weak.lock())) (view.get()->*press)();
  }));
}

// The same with any action that gets the view.
template <class V>
void BindFn(const Engine::Ref<Engine::Button>& button, std::weak_ptr<ZEL::Core::UI::UIView> weak,
            std::function<void(V&)> press) {
  if (!button) return;
  button->onClick().RemoveAllListeners();
  button->onClick().AddListener(Engine::Delegate<void()>([weak, press = std::move(press)] {
    if (auto view = std::dynamic_pointer_cast<V>(weak.lock())) press(*view);
  }));
}

// A repeat button (a ButtonHelper on the button's object: once per tap and
// repeatedly while held) bound to a method of its view, held weakly; a
// plain button without one gets the same action per tap.
template <class V>
void BindRepeat(const Engine::Ref<Engine::Button>& button, V& view, void (V::*press)()) {
  if (!button) return;
  std::weak_ptr<ZEL::Core::UI::UIView> weak = view.weak_from_this();
  auto action = [weak, press] {
    if (auto v = std::dynamic_pointer_cast<V>(weak.lock())) (v.get()->*press)();
  };
  if (auto* repeat = button->sceneObject()->template GetComponent<ZEL::Core::UI::Widgets::ButtonHelper>()) {
    repeat->SetCallBack(action);
    return;
  }
  button->onClick().RemoveAllListeners();
  button->onClick().AddListener(Engine::Delegate<void()>(action));
}

// Opens the screen of that class name (not awaited). False, with the toast
// kNotOpenYet, when the program has no such screen.
bool OpenByName(std::string_view viewName, std::shared_ptr<ZEL::Core::UI::UIViewParam> param = nullptr);
// Opens the screen of that class name and waits for it: false, without a
// toast, when the program has no such screen or it fails to open (logged).
Engine::Task<bool> OpenByNameAsync(std::string viewName, std::shared_ptr<ZEL::Core::UI::UIViewParam> param = nullptr);
// Closes the open views of that class name; false when none is registered.
bool CloseByName(std::string_view viewName);
// True when a view of that class name is open.
bool IsOpenByName(std::string_view viewName);

// A one-shot sound loaded as content.
void PlaySound(std::string path);
// The hub's button sound (kSound2).
void PlayButtonSound();

// A toast over every screen.
void Toast(const std::string& text);

template <class T>
void SetActive(const Engine::Ref<T>& element, bool active) {
  if (!element) return;
  if constexpr (std::is_same_v<T, Engine::SceneObject>) {
    element->SetActive(active);
  } else {
    element->sceneObject()->SetActive(active);
  }
}

template <class T>
bool IsActive(const Engine::Ref<T>& element) {
  if (!element) return false;
  if constexpr (std::is_same_v<T, Engine::SceneObject>) {
    return element->activeSelf();
  } else {
    return element->sceneObject()->activeSelf();
  }
}

// The component C on the object at `path` below `root`, or none.
template <class C>
C* ChildAt(Engine::Transform* root, std::string_view path) {
  Engine::Transform* t = root == nullptr ? nullptr : root->Find(path);
  if (t == nullptr) return nullptr;
  if constexpr (std::is_same_v<C, Engine::SceneObject>) {
    return t->sceneObject();
  } else {
    return t->sceneObject()->GetComponent<C>();
  }
}

// An item cell's look, loaded one after the other without blocking: the
// frame of the quality (frame type 1) into `frame`, then the item's sprite
// into `icon`. An image gone meanwhile is skipped.
void LoadItemFrameAndIcon(Engine::Ref<Engine::Image> frame, Engine::Ref<Engine::Image> icon, int quality,
                          std::string atlas, std::string sprite);

// A template field holding a list of paths, each resolved to the component
// R (or the object) once the tree exists.
template <class C, class R>
std::function<void(C&, const Engine::Json&, Engine::TemplateContext&)> RefList(std::vector<Engine::Ref<R>> C::*member) {
  return [member](C& self, const Engine::Json& v, Engine::TemplateContext& ctx) {
    std::vector<std::string> paths;
    for (const auto& p : v) paths.push_back(Engine::TemplateValue::String(p));
    const std::string where = ctx.CurrentPath();
    C* target = &self;
    ctx.Defer([target, member, paths, where, &ctx] {
      auto& list = target->*member;
      list.clear();
      for (const auto& path : paths) {
        Engine::SceneObject* o = ctx.Resolve(path);
        if (o == nullptr) throw Engine::TemplateError(where + ": the list refers to missing object '" + path + "'");
        if constexpr (std::is_same_v<R, Engine::SceneObject>) {
          list.emplace_back(o);
        } else {
          R* c = o->GetComponent<R>();
          if (c == nullptr) throw Engine::TemplateError(where + ": the list needs a component on '" + path + "'");
          list.emplace_back(c);
        }
      }
    });
  };
}

}  // namespace App::Runtime::View::ViewKit
