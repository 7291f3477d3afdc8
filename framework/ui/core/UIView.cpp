/*
 * Carries a view from template to destruction, together with the manager that keeps it in its
 * tables. Init instantiates the template and binds the controller, Show runs the opening hook and
 * animation, Close ends in the manager's RemoveView, and Dispose leads to ImmediateDestroy at once
 * or after a delay. The view object, controller and light are references that turn null when the
 * scene object goes, so methods fetch and test them anew, above all after a wait. _showing goes up
 * before Show calls OnShow and before Close calls OnClose, which makes older ShowingTokens stale.
 */
#include "framework/ui/core/UIView.h"

#include <stdexcept>

#include "framework/event/TypeEventSystem.h"
#include "framework/extensions/RectTransformExtension.h"
#include "framework/extensions/SceneObjectExtension.h"
#include "framework/ui/core/OnViewCreatedEvent.h"
#include "framework/ui/core/UIManager.h"
#include "framework/ui/resources/ResManager.h"
#include "platform/core/Log.h"
#include "platform/tasks/Tween.h"

namespace ZEL::Core::UI {

using Engine::IsNull;
using ZEL::Core::Extensions::RectTransformExtension;
using ZEL::Core::Extensions::SceneObjectExtension;

namespace {
constexpr float kAnimationSeconds = 0.3f;
constexpr float kAnimatedScale = 0.5f;

// Matches by prefix: "UIMask" and "UIMask(Clone)" count, "MyUIMask" does not. The animations leave
// masks unscaled, so the backdrop keeps its size while the content grows or shrinks.
bool IsMaskChild(const Engine::Transform* child) { return child->sceneObject()->name().rfind("UIMask", 0) == 0; }
}  // namespace

Engine::SceneObject* UIView::ViewObject() const { return _viewObject.Get(); }

UIController* UIView::Controller() const { return _controller.Get(); }

Engine::Light* UIView::ViewLight() const { return _light.Get(); }

void UIView::SetParentView(const std::shared_ptr<UIView>& parent) {
  _parentView = parent;
  // Kept apart from the weak pointer: once the parent is gone, ParentView() gives none but
  // HasParentView() still says true.
  _hasParentView = parent != nullptr;
}

// ---- initialisation and showing ----

Engine::Task<void> UIView::Init(std::string name, std::string path) {
  auto self = shared_from_this();  // alive until Init ends, whatever happens meanwhile
  _name = name;
  co_await OnPreload();

  // Read only after the preload wait, during which the manager may have gone.
  UIManager* manager = UIManager::Instance();
  if (manager == nullptr) throw std::logic_error("the view manager is gone");
  auto instance = co_await ZEL::Manager::ResManager::InstantiateAsync(path, manager->SafeAreaRT());
  if (IsNull(instance)) throw std::runtime_error("the template '" + path + "' of view " + name + " could not be instantiated");

  const int uiLayer = Engine::LayerMask::NameToLayer("UI");
  if (instance->layer() != uiLayer) SceneObjectExtension::SetLayerRecursively(instance.get(), uiLayer);
  Engine::Transform* t = instance->transform();
  t->SetLocalPosition(Engine::Vector3::zero);
  t->SetLocalRotation(Engine::Quaternion::identity);
  t->SetLocalScale(Engine::Vector3::one);
  auto* rect = dynamic_cast<Engine::RectTransform*>(t);
  if (rect == nullptr) rect = instance->AddComponent<Engine::RectTransform>();
  RectTransformExtension::MatchParentSize(rect);
  instance->SetName(name);
  // Stored before the controller check, so if that throws, Close can still find the object and
  // destroy it.
  _viewObject = instance;

  auto* controller = instance->GetComponent<UIController>();
  if (controller == nullptr) throw std::runtime_error("the template '" + path + "' of view " + name + " has no UIController on its root");
  _controller = controller;
  // Through this reference the scene object keeps the view alive.
  controller->_view = self;
  controller->EnsureComponents();
  // Invisible and without input from here on, so the view does not show half-built while the mask
  // is awaited; Show lifts both.
  controller->canvasGroup->SetAlpha(0.0f);
  controller->canvasGroup->SetInteractable(false);

  if (controller->mask != UIMask::None) co_await manager->ShowMask(self);

  // Needs the controller bound above, and runs before OnCreate so that the hook and the event's
  // receivers find the canvas already sorted.
  UpdateSortingLayerAndOrder();
  OnCreate();
  ZEL::Event::TypeEventSystem::Global().Send(OnViewCreatedEvent{self});
}

Engine::Task<void> UIView::OnPreload() { co_await Engine::Tasks::EndOfFrame(); }

void UIView::OnCreate() {
  UIController* c = Controller();
  if (c != nullptr && c->useLight) UseLight(c->lightRotation);
}

Engine::Task<void> UIView::Show() {
  auto self = shared_from_this();
  // Raised before the hook, so a token taken inside OnShow belongs to this showing.
  ++_showing;
  OnShow();
  UIController* c = Controller();
  if (c != nullptr && c->useOpenAnimation) {
    const float seconds = OnShowAnimation();
    co_await Engine::Tasks::Delay(seconds, Engine::TimeMode::Unscaled);
    c = Controller();  // the object may have gone during the animation
  }
  if (c == nullptr) co_return;
  // Reached with or without an animation. Input is enabled only here, so taps do not reach the
  // content while it is still growing.
  if (!IsNull(c->canvasGroup)) c->canvasGroup->SetAlpha(1.0f);
  c->transform()->SetLocalScale(Engine::Vector3::one);
  if (!IsNull(c->canvasGroup)) c->canvasGroup->SetInteractable(true);
  // Close switches the light off, so a view shown again has to switch it back on.
  if (Engine::Light* light = ViewLight(); light != nullptr && !light->enabled()) light->SetEnabled(true);
}

float UIView::OnShowAnimation() {
  UIController* c = Controller();
  if (c == nullptr) return kAnimationSeconds;
  // Init and OnClose leave the group at alpha 0; without this the animation would play unseen.
  if (!IsNull(c->canvasGroup)) c->canvasGroup->SetAlpha(1.0f);
  Engine::Transform* root = c->transform();
  for (int i = 0; i < root->childCount(); ++i) {
    Engine::Transform* child = root->GetChild(i);
    // Ends a close animation that may still be shrinking the child, which would otherwise fight
    // the new tween over its scale.
    Engine::Tweens::Kill(child);
    if (IsMaskChild(child)) continue;
    // Each child jumps to 0.5 and grows to 1 in 0.3 s; OutBack overshoots 1 slightly before
    // settling.
    child->SetLocalScale(Engine::Vector3::one * kAnimatedScale);
    Engine::Tweens::Scale(child, 1.0f, kAnimationSeconds).SetEase(Engine::Ease::OutBack).SetUnscaledTime();
  }
  return kAnimationSeconds;
}

// Starts the shrink to half size and returns at once; Close waits out the returned length before
// it calls OnClose, which hides the view.
float UIView::OnCloseAnimation() {
  UIController* c = Controller();
  if (c == nullptr) return kAnimationSeconds;
  Engine::Transform* root = c->transform();
  for (int i = 0; i < root->childCount(); ++i) {
    Engine::Transform* child = root->GetChild(i);
    if (IsMaskChild(child)) continue;
    Engine::Tweens::Scale(child, kAnimatedScale, kAnimationSeconds).SetEase(Engine::Ease::InBack).SetUnscaledTime();
  }
  return kAnimationSeconds;
}

// ---- closing ----

void UIView::Close(bool immediately) {
  // An uninitialised view gets no OnClose and no call to the manager; whatever Init has built so
  // far is destroyed.
  if (!_isInitialized) {
    if (Engine::SceneObject* o = ViewObject()) Engine::Object::Destroy(o);
    Engine::Debug::LogError(_name + " 尚未初始化完成就被关闭了！");
    return;
  }
  if (Engine::Light* light = ViewLight(); light != nullptr && light->enabled()) light->SetEnabled(false);
  UIManager* manager = UIManager::Instance();
  UIController* c = Controller();
  // The scene object is already gone, so there is nothing to animate or cache and only the
  // manager's entry is left to drop.
  if (ViewObject() == nullptr || c == nullptr) {
    if (manager != nullptr) manager->DestroyView(this);
    return;
  }
  if (!IsNull(c->canvasGroup)) c->canvasGroup->SetInteractable(false);
  // Nobody would see an animation on a disabled canvas, so such a view closes within this call.
  const bool hidden = IsNull(c->canvas) || !c->canvas->enabled();
  if (hidden || !c->useCloseAnimation) {
    ++_showing;
    OnClose();
    if (manager != nullptr) manager->RemoveView(shared_from_this(), immediately);
    return;
  }
  const float seconds = OnCloseAnimation();
  // A second Close during the animation restarts the wait instead of adding to it: calls at 0 s
  // and 0.2 s give one OnClose at about 0.5 s, with the later call's `immediately`.
  _closeAnimationTimer.Cancel();
  // The view owns the timer, so a strong reference in its callback would make the two keep each
  // other alive.
  std::weak_ptr<UIView> weak = weak_from_this();
  _closeAnimationTimer = Engine::Timer::Start(
      seconds,
      [weak, immediately] {
        auto view = weak.lock();
        if (!view || view->Controller() == nullptr) return;
        ++view->_showing;
        view->OnClose();
        if (UIManager* m = UIManager::Instance()) m->RemoveView(view, immediately);
      },
      c, Engine::TimeMode::Realtime);
}

void UIView::OnClose() {
  CloseSubviews(nullptr);
  _subviewList.clear();
  UIController* c = Controller();
  if (c != nullptr && !IsNull(c->canvasGroup)) c->canvasGroup->SetAlpha(0.0f);
}

// ---- subviews ----

void UIView::AddSubview(const std::shared_ptr<UIView>& subview, Engine::Transform* parent) {
  if (IsNull(parent) || subview == nullptr) return;
  // Runs even for a subview already in the list, so a repeated call can move it to another parent.
  if (UIController* sc = subview->Controller()) {
    if (auto* rect = dynamic_cast<Engine::RectTransform*>(sc->transform())) {
      rect->SetParent(parent, false);
      RectTransformExtension::MatchParentSize(rect);
    }
  }
  UIController* c = Controller();
  // Leaves the list holding just this subview, so the search below finds it and returns without a
  // second entry.
  if (c != nullptr && c->onlyOneSubviewDisplayed) CloseSubviews(subview);
  for (const auto& v : _subviewList)
    if (v == subview) return;
  _subviewList.push_back(subview);
}

void UIView::CloseSubviews(const std::shared_ptr<UIView>& ignoreView) {
  if (_subviewList.empty()) {
    if (ignoreView != nullptr) _subviewList.push_back(ignoreView);
    return;
  }
  const auto subviews = _subviewList;  // closing may change the list
  for (const auto& v : subviews)
    if (v != ignoreView) v->Close();
  // The list is rebuilt whatever the closing did to it. From [A, B, C] with B ignored, A and C
  // close and [B] remains; an ignored view that was not listed is added.
  _subviewList.clear();
  if (ignoreView != nullptr) _subviewList.push_back(ignoreView);
}

// ---- sorting ----

void UIView::SetSortingOrder(int order) {
  // Kept even without a canvas; UpdateSortingLayerAndOrder applies it once Init has bound the
  // controller.
  _sortingOrder = order;
  UIController* c = Controller();
  if (c != nullptr && !IsNull(c->canvas)) c->canvas->SetSortingOrder(order);
}

void UIView::UpdateSortingLayerAndOrder() {
  UIController* c = Controller();
  if (c == nullptr) return;
  _sortingLayer = static_cast<int>(c->sortingLayer);
  if (IsNull(c->canvas)) return;
  UIManager* manager = UIManager::Instance();
  c->canvas->SetWorldCamera(manager != nullptr ? manager->UICamera() : nullptr);
  // A nested canvas follows its parent's sorting unless it overrides it, so the layer and order
  // below depend on this.
  c->canvas->SetOverrideSorting(true);
  c->canvas->SetSortingLayerID(_sortingLayer);
  c->canvas->SetSortingOrder(_sortingOrder);
}

// ---- destruction ----

void UIView::CancelDelayDestroy() {
  // This also drops the rest of a close in progress: its OnClose and RemoveView no longer run.
  _closeAnimationTimer.Cancel();
  _destroyRoutine.Cancel();
  _destroyRoutine = {};
}

void UIView::Dispose(bool immediately) {
  if (Controller() == nullptr) return;
  if (immediately) ImmediateDestroy();
  else DelayDestroy();
}

void UIView::DelayDestroy() {
  UIController* c = Controller();
  if (c == nullptr) return;
  // A repeated call starts the countdown again, so only one destruction is pending.
  _destroyRoutine.Cancel();
  // Written as a negation so that NaN, like zero and negative delays, destroys at once.
  if (!(c->destroyDelay > 0.0f)) {
    ImmediateDestroy();
    return;
  }
  std::weak_ptr<UIView> weak = weak_from_this();
  _destroyRoutine = Engine::Timer::Start(
      c->destroyDelay,
      [weak] {
        if (auto view = weak.lock()) view->ImmediateDestroy();
      },
      c, Engine::TimeMode::Realtime);
}

void UIView::ImmediateDestroy() {
  auto self = shared_from_this();  // the manager may drop its last reference below
  _closeAnimationTimer.Cancel();
  _destroyRoutine.Cancel();
  _destroyRoutine = {};
  if (UIController* c = Controller()) {
    Engine::Transform* root = c->transform();
    // The scale tweens act on these children, so they are stopped while the children still exist.
    for (int i = 0; i < root->childCount(); ++i) Engine::Tweens::Kill(root->GetChild(i));
  }
  // The order matters: the hook can still use the view object and the manager's tables, then the
  // manager drops the view, and the scene object goes last.
  OnDestroy();
  if (UIManager* manager = UIManager::Instance()) manager->DestroyView(this);
  if (Engine::SceneObject* o = ViewObject()) Engine::Object::Destroy(o);
}

// ---- light ----

void UIView::UseLight(Engine::Vector3 rotation) {
  UIController* c = Controller();
  if (c == nullptr) return;
  auto lightObject = Engine::SceneObject::Create("DirectionalLight");
  // As a child of the view's object, the light is destroyed along with it.
  lightObject->SetParent(c->sceneObject(), false);
  lightObject->SetLayer(Engine::LayerMask::NameToLayer("UI"));
  auto* light = lightObject->AddComponent<Engine::Light>();
  light->SetType(Engine::LightType::Directional);
  light->SetColor(Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
  // Limits the light to the UI layer, so objects on other layers are not lit by it.
  light->SetCullingMask(Engine::LayerMask::GetMask("UI"));
  lightObject->transform()->SetLocalEulerAngles(rotation);
  _light = light;
}

}  // namespace ZEL::Core::UI
