#pragma once
// The behaviour of one screen, popup or overlay. A view is a plain object of
// a subclass of UIView, paired with a scene object built from its template
// (whose root carries the UIController). The view manager opens, sorts,
// hides, caches and closes views; the view runs its hooks:
//
//   first open  OnPreload, OnCreate, (one frame) OnShow, OnShowAnimation,
//               OnFocus (when it became the top view)
//   reuse       OnShow, OnShowAnimation, OnFocus
//   close       OnCloseAnimation, (after its length) OnClose, OnBlur (when it
//               was the top view), OnDestroy when it is destroyed for good
//
// Lifetime: the manager's tables and the view's own scene object (through
// its controller) keep the behaviour object alive. Deferred work (the close
// timer, the delayed destruction, mask taps) is owned by the scene object
// and holds the view only weakly, so nothing runs on a view after its scene
// object is gone. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/ui/core/UIController.h"
#include "framework/ui/core/UIViewParam.h"
#include "platform/render/Renderers.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/Timer.h"

namespace ZEL::Core::UI {

class UIManager;
class UIView;

// One showing of a view, for work resumed after an await in OnShow: it
// gives the view only while that showing lasts (until the view closes,
// shows again or is gone), so a stale resume does nothing.
//
//   Engine::Task<void> IconTipsView::Fill(ShowingToken showing, std::int32_t id) {
//     co_await ...;
//     auto view = showing.Lock<IconTipsView>();
//     if (view == nullptr) co_return;      // closed or shown again meanwhile
//     ...
//   }
class ShowingToken {
 public:
  ShowingToken() = default;
  // The view while this showing lasts, else none.
  template <class V>
  std::shared_ptr<V> Lock() const;
  bool IsCurrent() const;

 private:
  friend class UIView;
  ShowingToken(std::weak_ptr<UIView> view, std::uint64_t showing) : _view(std::move(view)), _showing(showing) {}
  std::weak_ptr<UIView> _view;
  std::uint64_t _showing = 0;
};

class UIView : public std::enable_shared_from_this<UIView> {
 public:
  UIView() = default;
  UIView(const UIView&) = delete;
  UIView& operator=(const UIView&) = delete;
  virtual ~UIView() = default;

  // The instance of the template: none before Init and once destroyed.
  Engine::SceneObject* ViewObject() const;
  const std::string& Name() const { return _name; }
  // The controller on the root of ViewObject; none when there is none.
  UIController* Controller() const;
  template <class T>
  T* ControllerAs() const {
    return dynamic_cast<T*>(Controller());
  }
  int SortingOrder() const { return _sortingOrder; }
  int SortingLayer() const { return _sortingLayer; }
  const std::shared_ptr<UIViewParam>& Param() const { return _param; }
  template <class T>
  std::shared_ptr<T> ParamAs() const {
    return std::dynamic_pointer_cast<T>(_param);
  }
  bool IsInitialized() const { return _isInitialized; }
  void SetIsInitialized(bool value) { _isInitialized = value; }
  // True unless a class keeps several views open at once (override to false).
  virtual bool IsSingleton() const { return _isSingleton; }
  virtual void SetIsSingleton(bool value) { _isSingleton = value; }
  // The view this one was opened into as a subview, or none.
  std::shared_ptr<UIView> ParentView() const { return _parentView.lock(); }
  bool HasParentView() const { return _hasParentView; }
  void SetParentView(const std::shared_ptr<UIView>& parent);
  const std::vector<std::shared_ptr<UIView>>& Subviews() const { return _subviewList; }
  // The directional light of UseLight, or none.
  Engine::Light* ViewLight() const;

  // Builds the view from its template (new views only; from OpenView).
  Engine::Task<void> Init(std::string name, std::string path);
  // Runs OnShow and the open animation, then shows the view (from AddView).
  Engine::Task<void> Show();
  // Closes the view; `immediately` destroys it instead of caching it.
  void Close(bool immediately = false);
  // Attaches a subview under `parent` (a node of this view's template).
  void AddSubview(const std::shared_ptr<UIView>& subview, Engine::Transform* parent);
  // Closes every subview except `ignoreView`.
  void CloseSubviews(const std::shared_ptr<UIView>& ignoreView);
  // Forgets the subviews without closing them.
  void ClearSubviews() { _subviewList.clear(); }
  bool HasSubview() const { return !_subviewList.empty(); }
  void SetParam(std::shared_ptr<UIViewParam> param) { _param = std::move(param); }
  void SetSortingOrder(int order);
  void UpdateSortingLayerAndOrder();
  // Stops a pending close-animation timer and a pending delayed destroy.
  void CancelDelayDestroy();
  // Destroys the view now, or after the controller's destroyDelay of real time.
  void Dispose(bool immediately);
  void UseLight(Engine::Vector3 rotation);

  // The current showing: a new one begins before each OnShow and before
  // each OnClose.
  ShowingToken Showing() { return ShowingToken(weak_from_this(), _showing); }
  std::uint64_t ShowingNumber() const { return _showing; }

  // Pending deferred work (diagnostics and tests).
  bool IsClosing() const { return _closeAnimationTimer.IsPending(); }
  bool IsDestroyPending() const { return _destroyRoutine.IsPending(); }

 protected:
  friend class UIManager;

  // Hooks, in the order they usually run. Overrides that keep the base
  // behaviour call the base first.
  // Before the template is instantiated; the base waits for the end of the frame.
  virtual Engine::Task<void> OnPreload();
  // Once per view object, before the first show; the base adds the light.
  virtual void OnCreate();
  virtual void OnShow() {}
  // Only with the controller's useOpenAnimation; returns its length in seconds.
  virtual float OnShowAnimation();
  virtual void OnFocus() {}
  virtual void OnBlur() {}
  // Only with useCloseAnimation on a shown view; returns its length in seconds.
  virtual float OnCloseAnimation();
  // The close takes effect; the base closes the subviews and hides the view.
  virtual void OnClose();
  // A tap on the view's interactable mask; the base closes the view.
  virtual void OnClickMaskArea() { Close(); }
  // Just before the view's scene object is destroyed for good.
  virtual void OnDestroy() {}

 private:
  void DelayDestroy();
  void ImmediateDestroy();

  Engine::Ref<Engine::SceneObject> _viewObject;
  Engine::Ref<UIController> _controller;
  std::string _name;
  int _sortingOrder = 0;
  int _sortingLayer = 0;
  std::shared_ptr<UIViewParam> _param;
  bool _isInitialized = false;
  bool _isSingleton = true;
  std::weak_ptr<UIView> _parentView;
  bool _hasParentView = false;
  std::vector<std::shared_ptr<UIView>> _subviewList;
  Engine::Timer _destroyRoutine;
  Engine::Timer _closeAnimationTimer;
  Engine::Ref<Engine::Light> _light;
  std::uint64_t _showing = 0;
};

inline bool ShowingToken::IsCurrent() const {
  auto view = _view.lock();
  return view != nullptr && view->ShowingNumber() == _showing && view->ViewObject() != nullptr;
}

template <class V>
std::shared_ptr<V> ShowingToken::Lock() const {
  auto view = _view.lock();
  if (view == nullptr || view->ShowingNumber() != _showing || view->ViewObject() == nullptr) return nullptr;
  return std::static_pointer_cast<V>(view);
}

}  // namespace ZEL::Core::UI
