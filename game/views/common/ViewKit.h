#pragma once
// Small helpers the game's screens share: a screen opened by its type (a
// screen that this program does not register answers with a toast), the
// shared click sounds, the life being played and null-safe showing and
// labelling of an element. Buttons bind
// through OnClick (framework/ui/core/ViewBinding.h), which every screen
// including this kit can name unqualified, for its views and its cells.
//
//   OnClick(c->buttonClose, *this, &RoleView::OnButtonCloseClick);
//   ViewKit::Open<AchievementMainView>();
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewParam.h"
#include "framework/ui/core/ViewBinding.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIText.h"
#include "platform/tasks/Task.h"
#include "platform/ui/controls/Button.h"

namespace App::Runtime {
class GlobalUserData;
}  // namespace App::Runtime

namespace App::Runtime::View {
using ZEL::Core::UI::OnClick;
}  // namespace App::Runtime::View

namespace App::Runtime::View::ViewKit {

// The toast of a screen that this build does not have.
inline constexpr const char* kNotOpenYet = "该功能暂未开放";
inline constexpr const char* kSound1 = "SFX/Interactive1.mp3";
inline constexpr const char* kSound2 = "SFX/Interactive2.mp3";

// The views by their type index, as the templates below call them.
bool Open(std::type_index view, std::shared_ptr<ZEL::Core::UI::UIViewParam> param);
Engine::Task<bool> OpenAsync(std::type_index view, std::shared_ptr<ZEL::Core::UI::UIViewParam> param);
bool Close(std::type_index view);
bool IsOpen(std::type_index view);

// Opens the screen V (not awaited). False, with the toast kNotOpenYet, when
// this program does not register it.
template <class V>
bool Open(std::shared_ptr<ZEL::Core::UI::UIViewParam> param = nullptr) {
  return Open(std::type_index(typeid(V)), std::move(param));
}
// Opens the screen V and waits for it: false, without a toast, when this
// program does not register it or it fails to open (logged).
template <class V>
Engine::Task<bool> OpenAsync(std::shared_ptr<ZEL::Core::UI::UIViewParam> param = nullptr) {
  return OpenAsync(std::type_index(typeid(V)), std::move(param));
}
// Closes the open views V; false when none is registered.
template <class V>
bool Close() {
  return Close(std::type_index(typeid(V)));
}
// True when a view V is open.
template <class V>
bool IsOpen() {
  return IsOpen(std::type_index(typeid(V)));
}

// A one-shot sound loaded as content.
void PlaySound(std::string path);
// The hub's button sound (kSound2).
void PlayButtonSound();

// A toast over every screen.
void Toast(const std::string& text);

// The life being played, or none.
GlobalUserData* Life();

template <class T>
void SetActive(const Engine::Ref<T>& element, bool active) {
  if (!element) return;
  if constexpr (std::is_same_v<T, Engine::SceneObject>) {
    element->SetActive(active);
  } else {
    element->sceneObject()->SetActive(active);
  }
}

// A content name (an atlas, a sprite) that is empty or only spaces, tabs
// and line breaks.
inline bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// The text of a label that may be missing.
inline void SetText(const Engine::Ref<Engine::Text>& label, std::string text) {
  if (label) label->SetText(std::move(text));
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

// An item cell's look, loaded one after the other without blocking: the
// frame of the quality (frame type 1) into `frame`, then the item's sprite
// into `icon`. An image gone meanwhile is skipped.
void LoadItemFrameAndIcon(Engine::Ref<Engine::Image> frame, Engine::Ref<Engine::Image> icon, int quality,
                          std::string atlas, std::string sprite);

}  // namespace App::Runtime::View::ViewKit
