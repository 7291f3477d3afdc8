#pragma once
// Small helpers the game's screens share: a screen opened by its class name
// (a screen that is not built in this program answers with a toast), the
// shared click sounds and null-safe showing of an element. Buttons bind
// through OnClick (framework/ui/core/ViewBinding.h), which every screen
// including this kit can name unqualified, for its views and its cells.
//
//   OnClick(c->buttonClose, *this, &RoleView::OnButtonCloseClick);
//   ViewKit::OpenByName("AchievementMainView");
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "framework/ui/core/ViewBinding.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/tasks/Task.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime::View {
using ZEL::Core::UI::OnClick;
}  // namespace App::Runtime::View

namespace App::Runtime::View::ViewKit {

// The toast of a screen that this build does not have.
inline constexpr const char* kNotOpenYet = "该功能暂未开放";
inline constexpr const char* kSound1 = "SFX/Interactive1.mp3";
inline constexpr const char* kSound2 = "SFX/Interactive2.mp3";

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

}  // namespace App::Runtime::View::ViewKit
