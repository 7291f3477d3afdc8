#pragma once
// The view manager: builds the UI root on first use, opens views by class,
// keeps the tables of open, opening and closed views, sorts them into
// layers and orders, hides the views under a covering view, gives views
// their masks and destroys closed views at once or later.
//
//   auto view = co_await UIManager::Instance()->OpenView<AlertView>(param);
//   UIManager::Instance()->CloseView<AlertView>();
//
// Scene objects, below the manager's own object "UIManager":
//   UICamera             the UI camera (orthographic, depth 100, layer "UI")
//   EventSystem          the UI input dispatcher
//   UIRoot               root canvas (screen-space camera, layer 101), scaler,
//                        raycaster
//     SafeArea           kept inside the screen's safe area; every view's
//                        object is a direct child named after its class
//       UIToast          the parent of toasts
// Main thread only.
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/singleton/MonoSingleton.h"
#include "framework/ui/core/ParentViewInfo.h"
#include "framework/ui/core/UIToastParam.h"
#include "framework/ui/core/UIView.h"
#include "framework/ui/core/UIViewInfoAttribute.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/tasks/Task.h"

namespace ZEL::Core::UI {

using ViewList = std::vector<std::shared_ptr<UIView>>;

class UIManager : public ZEL::Singleton::MonoSingleton<UIManager> {
 public:
  UIManager() = default;
  UIManager(const UIManager&) = delete;
  UIManager& operator=(const UIManager&) = delete;

  void OnSingletonInit() override;

  // Opens (or reuses) a view of the class; yields it once shown, or none
  // (class not registered, parent gone). Fails with the error of the view's
  // initialisation.
  Engine::Task<std::shared_ptr<UIView>> OpenView(std::type_index type, std::shared_ptr<UIViewParam> param = nullptr,
                                                 std::optional<ParentViewInfo> parentInfo = std::nullopt);
  template <class T>
  Engine::Task<std::shared_ptr<T>> OpenView(std::shared_ptr<UIViewParam> param = nullptr,
                                            std::optional<ParentViewInfo> parentInfo = std::nullopt) {
    static_assert(std::is_base_of_v<UIView, T>);
    auto view = co_await OpenView(std::type_index(typeid(T)), std::move(param), std::move(parentInfo));
    co_return std::dynamic_pointer_cast<T>(view);
  }

  // Closes every open view of the class, newest first. False for UIView
  // itself and for a class that was never opened.
  bool CloseView(std::type_index type);
  // Closes that view when it is open under the class.
  bool CloseView(std::type_index type, const std::shared_ptr<UIView>& view);
  template <class T>
  bool CloseView() {
    return CloseView(std::type_index(typeid(T)));
  }
  // Closes all open views except those of whitelisted classes; with
  // `immediately` they and the cached closed views are destroyed.
  void CloseAllView(const std::vector<std::type_index>* typesWhitelist = nullptr, bool immediately = false);

  // The class's open views (a live list), or none.
  const ViewList* GetViews(std::type_index type) const;
  template <class T>
  const ViewList* GetViews() const {
    return GetViews(std::type_index(typeid(T)));
  }
  // The open view of a singleton class, or none.
  std::shared_ptr<UIView> GetSingletonView(std::type_index type) const;
  template <class T>
  std::shared_ptr<T> GetSingletonView() const {
    return std::dynamic_pointer_cast<T>(GetSingletonView(std::type_index(typeid(T))));
  }
  // The highest view (layer, then order) that is not ignored, or none.
  std::shared_ptr<UIView> GetTopView() const;
  // Every open, not ignored view, top first.
  const ViewList& SortedViews() const { return _sortedViews; }
  // The closed views kept for reuse, or none.
  const ViewList* GetClosedViews(std::type_index type) const;

  void SwitchCanvasRenderMode(Engine::RenderMode mode);

  // A toast with this text and the default settings, or with these settings
  // (UIToast.h). Returns at once.
  void ShowToast(const std::string& content);
  void ShowToast(const UIToastParam& param);

  // ---- the UI root ----
  Engine::SceneObject* UIRoot() const;
  void SetUIRoot(Engine::SceneObject* root);
  Engine::Canvas* UIRootCanvas() const;
  void SetUIRootCanvas(Engine::Canvas* canvas);
  Engine::RectTransform* SafeAreaRT() const;
  void SetSafeAreaRT(Engine::RectTransform* rect);
  Engine::EventSystem* UIEventSystem() const;
  void SetUIEventSystem(Engine::EventSystem* eventSystem);
  Engine::Camera* UICamera() const;
  void SetUICamera(Engine::Camera* camera);
  Engine::SceneObject* UIToastRoot() const;
  // The sorting order of the next view that opens.
  int UIOrder() const { return _uiOrder; }
  void SetUIOrder(int order) { _uiOrder = order; }
  // The screen size in pixels when the manager was set up.
  Engine::Vector2Int ScreenResolution() const { return _screenResolution; }
  void SetScreenResolution(Engine::Vector2Int value) { _screenResolution = value; }

 private:
  // ---- the manager's own choreography, called by the views' life cycle
  // (UIView) and by the manager itself; screens open and close views ----
  friend class UIView;
  Engine::Task<void> AddView(std::shared_ptr<UIView> view);
  void RemoveView(const std::shared_ptr<UIView>& view, bool immediately);
  void DestroyView(const UIView* view);
  Engine::Task<void> ShowMask(std::shared_ptr<UIView> view);
  void ProcessViewLogic(const std::shared_ptr<UIView>& view);
  void ProcessViewSorting();
  void ProcessViewOnTop();

  // A map from view class to views that keeps its classes in insertion order.
  class ViewTable {
   public:
    ViewList* Find(std::type_index type);
    const ViewList* Find(std::type_index type) const;
    ViewList& GetOrAdd(std::type_index type);
    void Erase(std::type_index type);
    std::vector<std::type_index> Types() const;
    void Clear() { _entries.clear(); }
    const std::vector<std::pair<std::type_index, ViewList>>& Entries() const { return _entries; }

   private:
    std::vector<std::pair<std::type_index, ViewList>> _entries;
  };

  static void HookReset();
  static std::type_index TypeOf(const UIView& view) { return std::type_index(typeid(view)); }

  // One set of tables for the whole process (cleared with the world).
  inline static ViewTable _openedViewsByType;
  inline static std::vector<std::pair<std::type_index, std::shared_ptr<UIView>>> _openingSingletonViews;
  inline static ViewTable _closedViewsByType;

  ViewList _sortedViews;
  Engine::Ref<Engine::SceneObject> _uiRoot;
  Engine::Ref<Engine::Canvas> _uiRootCanvas;
  Engine::Ref<Engine::RectTransform> _safeAreaRT;
  Engine::Ref<Engine::EventSystem> _uiEventSystem;
  Engine::Ref<Engine::Camera> _uiCamera;
  Engine::Ref<Engine::SceneObject> _uiToastRoot;
  int _uiOrder = 0;
  Engine::Vector2Int _screenResolution;
};

}  // namespace ZEL::Core::UI
