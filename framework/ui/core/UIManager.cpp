/*
 * Builds the UI root and steers views through opening, covering and closing. OpenView reuses an
 * open singleton or a cached closed view, or else creates one and awaits its Init; AddView then
 * enters it in the open table, sorts, and shows it a frame later. RemoveView takes a view out of
 * that table, and the closed table keeps views for reuse. After either change ProcessViewLogic
 * rebuilds _sortedViews from the open table, so GetTopView answers from the last sort and not from
 * the tables, and the focus and blur calls depend on that gap. The tables are static, while
 * _sortedViews and _uiOrder belong to the manager.
 */
#include "framework/ui/core/UIManager.h"

#include <algorithm>

#include "framework/extensions/RectTransformExtension.h"
#include "framework/extensions/SceneObjectExtension.h"
#include "framework/ui/components/RectTransformSizeFitter.h"
#include "framework/ui/components/SafeAreaAdapter.h"
#include "framework/ui/core/UISetting.h"
#include "framework/ui/core/UIToast.h"
#include "framework/ui/resources/ResManager.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/controls/EventSystem.h"
#include "platform/core/FrameDriver.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"

namespace ZEL::Core::UI {

using Engine::IsNull;
using ZEL::Core::Extensions::RectTransformExtension;
using ZEL::Core::Extensions::SceneObjectExtension;

namespace {

// Compares by address, so two views of one class count as different.
bool Contains(const ViewList& list, const UIView* view) {
  return std::any_of(list.begin(), list.end(), [view](const auto& v) { return v.get() == view; });
}

// A child object of `parent` with a fresh name.
std::shared_ptr<Engine::SceneObject> NewChild(const std::string& name, Engine::SceneObject* parent) {
  auto o = Engine::SceneObject::Create(name);
  // With false the child keeps its local position, rotation and scale under the new parent rather
  // than its place in the world.
  o->SetParent(parent, false);
  return o;
}

}  // namespace

// ---- the table ----

ViewList* UIManager::ViewTable::Find(std::type_index type) {
  // A linear search. The result points into the vector, so a later GetOrAdd, Erase or Clear may
  // leave it dangling; look the class up again after such a call.
  for (auto& [t, list] : _entries)
    if (t == type) return &list;
  return nullptr;
}
const ViewList* UIManager::ViewTable::Find(std::type_index type) const {
  for (const auto& [t, list] : _entries)
    if (t == type) return &list;
  return nullptr;
}
ViewList& UIManager::ViewTable::GetOrAdd(std::type_index type) {
  if (ViewList* list = Find(type)) return *list;
  // A new class goes to the end, which keeps insertion order; ProcessViewSorting falls back on
  // that order for ties. Growing the vector may move the other lists, so references from earlier
  // calls must not be kept.
  _entries.emplace_back(type, ViewList{});
  return _entries.back().second;
}
void UIManager::ViewTable::Erase(std::type_index type) {
  std::erase_if(_entries, [type](const auto& e) { return e.first == type; });
}
std::vector<std::type_index> UIManager::ViewTable::Types() const {
  // Returns a copy of the keys, so a caller such as CloseAllView can loop over it while closing
  // views changes the table.
  std::vector<std::type_index> out;
  for (const auto& e : _entries) out.push_back(e.first);
  return out;
}

void UIManager::HookReset() {
  // The local static registers the callback on the first call only, so both OnSingletonInit and
  // OpenView can call this freely. The tables are static and hold shared references, so without
  // the reset their views would outlive the world they were built in.
  static const Engine::ResetHook reset([] {
    _openedViewsByType.Clear();
    _openingSingletonViews.clear();
    _closedViewsByType.Clear();
  });
}

// ---- set-up ----

void UIManager::OnSingletonInit() {
  MonoSingleton::OnSingletonInit();
  HookReset();
  _screenResolution = {Engine::Screen::width(), Engine::Screen::height()};
  const UISetting* setting = UISetting::Instance();
  const int uiLayer = Engine::LayerMask::NameToLayer("UI");

  auto cameraObject = NewChild("UICamera", sceneObject());
  auto* camera = cameraObject->AddComponent<Engine::Camera>();
  // Clearing depth alone keeps the picture of the cameras drawn earlier, so the UI lies over it.
  // The culling mask is a bit set: a layer index of 5 gives 1 << 5 = 32, that layer and no other.
  camera->SetClearFlags(Engine::CameraClearFlags::Depth);
  camera->SetCullingMask(1 << uiLayer);
  camera->SetOrthographic(true);
  camera->SetDepth(100.0f);
  _uiCamera = camera;

  auto eventObject = NewChild("EventSystem", sceneObject());
  eventObject->AddComponent<Engine::StandaloneInputModule>();
  _uiEventSystem = eventObject->AddComponent<Engine::EventSystem>();

  auto root = NewChild("UIRoot", sceneObject());
  auto* canvas = root->AddComponent<Engine::Canvas>();
  canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  canvas->SetSortingLayerID(static_cast<int>(UILayer::UIDefault));
  auto* scaler = root->AddComponent<Engine::CanvasScaler>();
  scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  // Expand scales by the smaller of the two screen-to-reference ratios, so the whole reference
  // area fits. With a reference of 1000 x 500 on a 2000 x 2000 screen the ratios are 2 and 4; the
  // scale is 2 and the canvas measures 1000 x 1000 units.
  scaler->SetScreenMatchMode(Engine::CanvasScaler::ScreenMatchMode::Expand);
  scaler->SetReferenceResolution(setting->referenceResolution);
  scaler->SetReferencePixelsPerUnit(setting->referencePixelsPerUnit);
  camera->SetOrthographicSize(setting->referenceOrthographicSize);
  root->AddComponent<Engine::GraphicRaycaster>();
  _uiRoot = root;
  _uiRootCanvas = canvas;

  auto safeArea = Engine::SceneObject::Create("SafeArea");
  auto* safeRect = safeArea->AddComponent<Engine::RectTransform>();
  safeArea->SetParent(root.get(), false);
  safeRect->SetLocalPosition(Engine::Vector3::zero);
  safeRect->SetLocalRotation(Engine::Quaternion::identity);
  safeRect->SetLocalScale(Engine::Vector3::one);
  RectTransformExtension::MatchParentSize(safeRect);
  auto* adapter = safeArea->AddComponent<Components::SafeAreaAdapter>();
  // The screen may turn or change size after start-up (split screen, a
  // folding device): the safe area follows, as the canvas scaler does.
  adapter->autoRefresh = true;
  _safeAreaRT = safeRect;

  _uiToastRoot = UIToast::CreateRoot(safeRect)->sceneObject();

  // Runs last so that the safe area and the toast root, both already below the root, get the UI
  // layer too. The UI camera culls by that layer and would not draw them otherwise.
  SceneObjectExtension::SetLayerRecursively(root.get(), uiLayer);
}

// ---- properties ----

Engine::SceneObject* UIManager::UIRoot() const { return _uiRoot.Get(); }
// The setters only change which object later calls use. Nothing already built under the old one is
// moved or destroyed.
void UIManager::SetUIRoot(Engine::SceneObject* root) { _uiRoot = root; }
Engine::Canvas* UIManager::UIRootCanvas() const { return _uiRootCanvas.Get(); }
void UIManager::SetUIRootCanvas(Engine::Canvas* canvas) { _uiRootCanvas = canvas; }
Engine::RectTransform* UIManager::SafeAreaRT() const { return _safeAreaRT.Get(); }
void UIManager::SetSafeAreaRT(Engine::RectTransform* rect) { _safeAreaRT = rect; }
Engine::EventSystem* UIManager::UIEventSystem() const { return _uiEventSystem.Get(); }
void UIManager::SetUIEventSystem(Engine::EventSystem* eventSystem) { _uiEventSystem = eventSystem; }
Engine::Camera* UIManager::UICamera() const { return _uiCamera.Get(); }
void UIManager::SetUICamera(Engine::Camera* camera) { _uiCamera = camera; }
Engine::SceneObject* UIManager::UIToastRoot() const { return _uiToastRoot.Get(); }

void UIManager::SwitchCanvasRenderMode(Engine::RenderMode mode) {
  if (Engine::Canvas* canvas = UIRootCanvas()) canvas->SetRenderMode(mode);
}

// ---- toasts ----

void UIManager::ShowToast(const std::string& content) { ShowToast(UIToastParam(content)); }

void UIManager::ShowToast(const UIToastParam& param) {
  Engine::SceneObject* root = UIToastRoot();
  // Without a toast root the request is dropped silently. Otherwise one UIToast component on the
  // root serves every call.
  if (root == nullptr) return;
  SceneObjectExtension::GetOrAddComponent<UIToast>(root)->ShowToast(param);
}

// ---- opening ----

Engine::Task<std::shared_ptr<UIView>> UIManager::OpenView(std::type_index type, std::shared_ptr<UIViewParam> param,
                                                          std::optional<ParentViewInfo> parentInfo) {
  co_await Engine::Tasks::OwnedBy(this);
  HookReset();

  // A singleton of the class is still being created by an earlier call.
  for (auto it = _openingSingletonViews.begin(); it != _openingSingletonViews.end(); ++it) {
    if (it->first != type) continue;
    // A copy of the shared pointer, since the erase below drops the table's own reference. That
    // erase invalidates the iterator, which is harmless only because the branch returns at once.
    auto opening = it->second;
    if (opening->HasParentView()) {
      auto parent = opening->ParentView();
      if (parent == nullptr || parent->ViewObject() == nullptr) {
        _openingSingletonViews.erase(it);
        opening->Close(true);
        co_return nullptr;
      }
    }
    // A second call during creation gets the same instance without waiting for its Init. The param
    // and parentInfo of that second call are not applied.
    co_return opening;
  }

  const bool hasParent = parentInfo.has_value() && parentInfo->parentView != nullptr;
  std::shared_ptr<UIView> view = GetSingletonView(type);
  if (view == nullptr) {
    if (const ViewList* closed = _closedViewsByType.Find(type); closed != nullptr && !closed->empty()) {
      // GetSingletonView gives none for a class that is not a singleton, so such a class reaches
      // this point even with views open, and takes its oldest cached one. DestroyView only drops
      // the view from the closed table, so no other call can be handed it; the local pointer keeps
      // it alive.
      view = closed->front();
      DestroyView(view.get());
    }
  }

  // Reuse.
  if (view != nullptr && view->ViewObject() != nullptr) {
    UIController* c = view->Controller();
    if (c != nullptr && !IsNull(c->canvas)) {
      c->canvas->SetEnabled(true);
      // Each opening takes the next number, reuse included, so a reopened view rises above older
      // ones in its layer. With _uiOrder at 7 this view gets 7 and the next opening gets 8.
      view->SetSortingOrder(_uiOrder);
      _uiOrder += 1;
      view->SetParam(param);
      if (hasParent) parentInfo->parentView->AddSubview(view, parentInfo->parentNode.Get());
      // A delayed destroy may be pending since the view was closed; it must not hit the view now
      // being shown again.
      view->CancelDelayDestroy();
      co_await AddView(view);
      co_return view;
    }
  }

  // Create.
  const UIViewClassInfo* info = UIViewRegistry::Find(type);
  if (info == nullptr) {
    Engine::Debug::LogError("The view is not marked with UIViewInfoAttribute");
    co_return nullptr;
  }
  view = info->factory();
  // Must come before the await on Init: a second OpenView of the class during that wait finds this
  // entry and does not build another singleton.
  if (view->IsSingleton()) _openingSingletonViews.emplace_back(type, view);
  view->SetSortingOrder(_uiOrder);
  _uiOrder += 1;
  view->SetParam(param);
  view->SetParentView(hasParent ? parentInfo->parentView : nullptr);

  auto forgetOpening = [type, raw = view.get()] {
    // Matches the instance as well as the class, because the entry may have been erased meanwhile
    // and a newer view of the class may be registered in its place.
    std::erase_if(_openingSingletonViews, [&](const auto& e) { return e.first == type && e.second.get() == raw; });
  };
  std::exception_ptr failure;
  try {
    co_await view->Init(info->attribute.Name(), info->attribute.Path());
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // A failed view is never handed out again: later opens build a new one.
    forgetOpening();
    // The view never reached the open table, so its half-built object is destroyed directly
    // instead of through RemoveView. The error then goes on to the caller.
    if (Engine::SceneObject* o = view->ViewObject()) Engine::Object::Destroy(o);
    std::rethrow_exception(failure);
  }

  if (hasParent) parentInfo->parentView->AddSubview(view, parentInfo->parentNode.Get());
  view->SetIsInitialized(true);
  forgetOpening();
  // Init may take several frames, and the parent node can be destroyed in that time. The view then
  // has nowhere to live, so it is closed for good and the caller gets none.
  if (view->HasParentView() && (!parentInfo.has_value() || IsNull(parentInfo->parentNode))) {
    view->Close(true);
    co_return nullptr;
  }
  co_await AddView(view);
  co_return view;
}

Engine::Task<void> UIManager::AddView(std::shared_ptr<UIView> view) {
  co_await Engine::Tasks::OwnedBy(this);
  const auto type = TypeOf(*view);
  if (view->IsSingleton()) {
    // A singleton reused while still open is already listed, and a second entry would make it
    // appear twice in _sortedViews.
    if (_openedViewsByType.Find(type) == nullptr) _openedViewsByType.GetOrAdd(type).push_back(view);
  } else {
    _openedViewsByType.GetOrAdd(type).push_back(view);
  }
  // Must be read before ProcessViewLogic re-sorts, which may already put the new view on top.
  auto oldTop = GetTopView();
  ProcessViewLogic(view);

  co_await Engine::Tasks::NextFrame();
  // The view's object may have been destroyed during the frame's wait. DestroyView then only
  // removes a cached entry, and Show is never called.
  if (view->ViewObject() == nullptr) {
    DestroyView(view.get());
    co_return;
  }
  co_await view->Show();
  // Asked again after the waits, since another view may have come on top by now. Reopening the
  // view that was already on top changes no focus, so neither hook runs.
  if (GetTopView() == view && view != oldTop && view->Controller() != nullptr) {
    view->OnFocus();
    if (oldTop != nullptr && oldTop->Controller() != nullptr) oldTop->OnBlur();
  }
}

// ---- closing ----

void UIManager::RemoveView(const std::shared_ptr<UIView>& view, bool immediately) {
  if (view == nullptr) return;
  auto keep = view;  // the tables may hold the last reference
  const auto type = TypeOf(*view);
  if (ViewList* open = _openedViewsByType.Find(type)) {
    if (view->IsSingleton()) _openedViewsByType.Erase(type);
    else std::erase(*open, view);
  }
  if (ViewList* closed = _closedViewsByType.Find(type)) {
    if (view->IsSingleton()) {
      // A singleton class never keeps two cached views.
      const ViewList others = *closed;
      for (const auto& other : others)
        if (other != view) other->Dispose(true);
    } else if (!Contains(*closed, view.get())) {
      closed->push_back(view);
    }
  } else {
    _closedViewsByType.GetOrAdd(type).push_back(view);
  }

  UIController* c = view->Controller();
  if (c != nullptr && !IsNull(c->canvas)) c->canvas->SetEnabled(false);
  // The view has left the open table, but _sortedViews is not rebuilt until ProcessViewLogic
  // below, so this still tells whether it was on top before closing. Moving the sort above this
  // line would make it false every time.
  const bool wasTop = GetTopView() == view;
  if (wasTop && c != nullptr) view->OnBlur();

  // Three outcomes: immediate disposal, disposal with false when the controller does not cache, or
  // no disposal at all, where the view stays hidden for OpenView to reuse.
  if (immediately) view->Dispose(true);
  else if (c != nullptr && !c->cacheWhenClosed) view->Dispose(false);

  // Drops the view from _sortedViews. If it was hiding others, this also shows the views it
  // covered, so it must come before the new top is asked for.
  ProcessViewLogic(view);
  if (wasTop) {
    if (auto top = GetTopView(); top != nullptr && top->Controller() != nullptr) top->OnFocus();
  }
}

// Disposes nothing: it only releases the closed table's reference. That may be the last one, so a
// caller that still needs the view must hold its own, as OpenView and AddView do.
void UIManager::DestroyView(const UIView* view) {
  if (view == nullptr) return;
  const auto type = TypeOf(*view);
  ViewList* closed = _closedViewsByType.Find(type);
  if (closed == nullptr) return;
  if (view->IsSingleton()) {
    _closedViewsByType.Erase(type);
    return;
  }
  std::erase_if(*closed, [view](const auto& v) { return v.get() == view; });
  // An empty list is removed with its class, so Types and Find no longer report it.
  if (closed->empty()) _closedViewsByType.Erase(type);
}

bool UIManager::CloseView(std::type_index type) {
  if (type == std::type_index(typeid(UIView))) return false;
  const ViewList* open = _openedViewsByType.Find(type);
  if (open == nullptr) return false;
  // Closing may edit the live list and break its iterators, so the loop walks a copy. The copy
  // also keeps the views alive until the loop ends.
  const ViewList snapshot = *open;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) (*it)->Close();
  return true;
}

bool UIManager::CloseView(std::type_index type, const std::shared_ptr<UIView>& view) {
  if (type == std::type_index(typeid(UIView))) return false;
  const ViewList* open = _openedViewsByType.Find(type);
  // A view that is already closed, or is open under another class, is refused and left alone.
  if (open == nullptr || view == nullptr || !Contains(*open, view.get())) return false;
  view->Close();
  return true;
}

void UIManager::CloseAllView(const std::vector<std::type_index>* typesWhitelist, bool immediately) {
  std::vector<std::type_index> types = _openedViewsByType.Types();
  if (immediately) {
    const auto closedTypes = _closedViewsByType.Types();
    // A class with both open and cached views is listed twice. The second pass looks the tables up
    // afresh and handles only what is left.
    types.insert(types.end(), closedTypes.begin(), closedTypes.end());
  }
  const auto whitelisted = [typesWhitelist](std::type_index t) {
    return typesWhitelist != nullptr && std::find(typesWhitelist->begin(), typesWhitelist->end(), t) != typesWhitelist->end();
  };
  const auto closeAll = [](const ViewList& list, bool destroy) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      if ((*it)->HasSubview()) (*it)->ClearSubviews();  // they close in their own class's turn
      (*it)->Close(destroy);
    }
  };
  for (const auto type : types) {
    // The whitelist protects a class's cached views as well as its open ones.
    if (type == std::type_index(typeid(UIView)) || whitelisted(type)) continue;
    // The list is copied for the call because Close may change the table under the loop.
    if (const ViewList* open = _openedViewsByType.Find(type)) closeAll(ViewList(*open), immediately);
    if (immediately) {
      if (const ViewList* closed = _closedViewsByType.Find(type)) closeAll(ViewList(*closed), true);
    }
  }
}

// ---- queries ----

const ViewList* UIManager::GetViews(std::type_index type) const { return _openedViewsByType.Find(type); }

const ViewList* UIManager::GetClosedViews(std::type_index type) const { return _closedViewsByType.Find(type); }

std::shared_ptr<UIView> UIManager::GetSingletonView(std::type_index type) const {
  const ViewList* open = _openedViewsByType.Find(type);
  if (open == nullptr || open->empty()) return nullptr;
  // The first view answers for the whole class, so a class of ordinary views gives none even when
  // some are open.
  return open->front()->IsSingleton() ? open->front() : nullptr;
}

std::shared_ptr<UIView> UIManager::GetTopView() const { return _sortedViews.empty() ? nullptr : _sortedViews.front(); }

// ---- sorting and visibility ----

void UIManager::ProcessViewLogic(const std::shared_ptr<UIView>& view) {
  ProcessViewSorting();
  UIController* c = view->Controller();
  if (c != nullptr && c->hideOtherViewWhenThisOnTop) ProcessViewOnTop();
  // A subview follows its parent's visibility: it is shown only while the parent's canvas is
  // enabled, and is hidden if the parent, its controller or its canvas is gone.
  if (c != nullptr && view->HasParentView() && !IsNull(c->canvas)) {
    auto parent = view->ParentView();
    UIController* pc = parent != nullptr ? parent->Controller() : nullptr;
    c->canvas->SetEnabled(pc != nullptr && !IsNull(pc->canvas) && pc->canvas->enabled());
  }
}

void UIManager::ProcessViewSorting() {
  _sortedViews.clear();
  for (const auto& [type, list] : _openedViewsByType.Entries()) {
    for (const auto& v : list) {
      const UIController* c = v->Controller();
      if (c != nullptr && !c->ignoreThisView) _sortedViews.push_back(v);
    }
  }
  // Higher layer first, then higher order: layer 103 with order 2 comes before layer 101 with
  // order 9, and within layer 101 order 9 comes before order 4. Full ties keep the table's order.
  std::stable_sort(_sortedViews.begin(), _sortedViews.end(), [](const auto& a, const auto& b) {
    if (a->SortingLayer() != b->SortingLayer()) return a->SortingLayer() > b->SortingLayer();
    return a->SortingOrder() > b->SortingOrder();
  });
}

// Walks from the top, showing views up to and including the first that hides others, then hides
// the rest. With A, B (hides others), C and D (alwaysShow) from the top, A and B are shown,
// lastShown is 1, C is hidden and D is left as it is. If no view hides others, all are shown and
// the second loop has nothing to do. The hooks run only for canvases whose state changes.
void UIManager::ProcessViewOnTop() {
  const ViewList sorted = _sortedViews;  // hooks may open or close views
  std::size_t lastShown = 0;
  bool any = false;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    UIController* c = sorted[i]->Controller();
    if (c == nullptr) continue;
    if (!IsNull(c->canvas) && !c->canvas->enabled()) {
      c->canvas->SetEnabled(true);
      sorted[i]->OnFocus();
    }
    lastShown = i;
    any = true;
    if (c->hideOtherViewWhenThisOnTop) break;
  }
  if (!any) return;
  for (std::size_t i = lastShown + 1; i < sorted.size(); ++i) {
    UIController* c = sorted[i]->Controller();
    if (c == nullptr || c->alwaysShow || IsNull(c->canvas) || !c->canvas->enabled()) continue;
    c->canvas->SetEnabled(false);
    sorted[i]->OnBlur();
  }
}

// ---- masks ----

Engine::Task<void> UIManager::ShowMask(std::shared_ptr<UIView> view) {
  co_await Engine::Tasks::OwnedBy(this);
  if (view == nullptr || view->Controller() == nullptr) co_return;
  auto maskTemplate = co_await ZEL::Manager::ResManager::LoadAssetAsync<Engine::SceneObject>("UIMask");
  // Object and controller are fetched after the load because the view may have been destroyed
  // while it ran.
  Engine::SceneObject* viewObject = view->ViewObject();
  UIController* c = view->Controller();
  if (IsNull(maskTemplate) || viewObject == nullptr || c == nullptr) co_return;

  auto mask = Engine::Instantiate(*maskTemplate, viewObject->transform());
  mask->transform()->SetAsFirstSibling();  // drawn behind the view's content
  mask->SetName("UIMask");
  auto* fitter = mask->AddComponent<Components::RectTransformSizeFitter>();
  if (Engine::SceneObject* root = UIRoot()) fitter->target = dynamic_cast<Engine::RectTransform*>(root->transform());

  auto* button = SceneObjectExtension::GetOrAddComponent<Engine::Button>(mask.get());
  button->onClick().RemoveAllListeners();
  // The button sits below the view's own object; a strong pointer in its listener would keep the
  // view alive.
  std::weak_ptr<UIView> weak = view;
  button->onClick().AddListener(Engine::Delegate<void()>([weak] {
    auto v = weak.lock();
    if (v != nullptr && v->Controller() != nullptr) v->OnClickMaskArea();
  }));

  auto* image = mask->GetComponent<Engine::Image>();
  const Engine::Color customColor = UISetting::Instance()->maskColor;
  switch (c->mask) {
    case UIMask::Transparency:
      button->SetInteractable(false);
      if (image != nullptr) image->SetColor(Engine::Color::clear);
      break;
    case UIMask::TransparencyInteractable:
      button->SetInteractable(true);
      if (image != nullptr) image->SetColor(Engine::Color::clear);
      break;
    case UIMask::Custom:
      button->SetInteractable(false);
      if (image != nullptr) image->SetColor(customColor);
      break;
    case UIMask::CustomInteractable:
      button->SetInteractable(true);
      if (image != nullptr) image->SetColor(customColor);
      break;
    // Leaves the button and the image as the mask template has them.
    case UIMask::None:
      break;
  }
}

}  // namespace ZEL::Core::UI
