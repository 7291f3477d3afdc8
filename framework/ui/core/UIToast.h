#pragma once
// The toast root: the object "UIToast" under the safe area that all toasts
// hang below, and the behaviour that shows them.
//
//   UIToast* toasts = UIToast::CreateRoot(safeAreaRT);   // at the manager's set-up
//   toasts->ShowToast("已复制");
//
// A toast is an instance of a toast template (by content key, "UIToast"
// unless the request names another) with a text element and, optionally, a
// backdrop image: the first text and the first image found in it. It is
// placed at the request's screen point, rises and fades in, stays, rises on
// and fades out, all in unscaled time (it plays while the game is paused),
// and then waits in the pool of its template, at alpha 0, for the next
// toast. A toast that starts while others from the same point still play
// starts one toast's height (and a small gap) below the lowest of them, so
// toasts shown together stack instead of covering each other; as they all
// rise alike, none reaches another. Toast objects are never destroyed while
// the root lives; a pool grows to the largest number of its toasts that
// played together.
//
// Each toast gets its own canvas on the request's sorting layer, with the
// request's order plus a counter that grows by one per toast (the first
// toast has order 1), so a later toast draws above an earlier one.
// Toasts take no input. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/core/UIToastParam.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace ZEL::Core::UI {

class UIToast : public Engine::ComponentOf<UIToast> {
 public:
  UIToast() = default;
  // A copy starts with no pool and no count (its toasts are not its own).
  UIToast(const UIToast& other) : ComponentOf(other) {}

  // Builds "UIToast" under `parent` (reset, stretched over it, on the layer
  // "UI") and returns its behaviour.
  static UIToast* CreateRoot(Engine::Transform* parent);

  // A toast of the default template with this text.
  void ShowToast(const std::string& content);
  // Starts at once when an idle toast of the template or the loaded template
  // is at hand, else when the template's load completes. A template that
  // cannot be loaded logs an error and shows nothing.
  void ShowToast(const UIToastParam& param);

  // Prepares a toast object for the request and starts it (internal).
  void SetToast(Engine::CanvasGroup* cg, const UIToastParam& param);
  // Runs the toast's animation, then `callback` (internal).
  void PlayToast(Engine::CanvasGroup* cg, const UIToastParam& param, std::function<void()> callback);

  // Toasts shown so far (the sorting counter).
  int ToastOrder() const { return _toastOrder; }
  // Idle toasts of a template.
  std::size_t PooledCount(const std::string& assetName) const;

 private:
  // Prepares a new instance of a template and starts it.
  void StartNew(const std::shared_ptr<Engine::SceneObject>& toastTemplate, const UIToastParam& param);
  void ReturnToPool(const std::string& assetName, Engine::CanvasGroup* cg);

  // A toast that plays, its request's screen point and its place in the
  // stack of toasts from that point (0 at the point, 1 below it, ...).
  struct Playing {
    Engine::Ref<Engine::CanvasGroup> toast;
    Engine::Vector2 point;
    int slot = 0;
  };

  std::map<std::string, std::vector<Engine::Ref<Engine::CanvasGroup>>> _poolToast;
  std::vector<Playing> _playing;
  int _toastOrder = 0;
};

}  // namespace ZEL::Core::UI
