/*
 * Turns a request into a playing toast along one path: ShowToast takes an idle instance from the
 * pool or loads the template, SetToast dresses it, and PlayToast places and animates it. When the
 * sequence ends, its callback drops the toast from _playing and hands it to ReturnToPool, where
 * the next ShowToast with the same asset name finds it. Deferred steps reach the root, the toast
 * and its transform through Engine::Ref and test them first, because these can be destroyed while
 * a load or an animation is under way.
 */
#include "framework/ui/core/UIToast.h"

#include <algorithm>

#include "framework/extensions/SceneObjectExtension.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/utils/PositionConverter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/tasks/Tween.h"
#include "platform/ui/UITweens.h"
#include "platform/ui/UIText.h"

namespace ZEL::Core::UI {

using Engine::IsNull;
using ZEL::Core::Extensions::SceneObjectExtension;

namespace {

// Canvas units between two stacked toasts.
constexpr float kStackGap = 12.0f;

// The camera that shows the canvas the toasts hang in (none for an overlay).
Engine::Camera* UICameraOf(const Engine::SceneObject* o) {
  auto* canvas = o->GetComponentInParent<Engine::Canvas>(true);
  if (canvas == nullptr) return nullptr;
  // SetToast has already given the toast a nested canvas of its own, so the nearest canvas may be
  // that one; render mode and camera have to come from the root.
  Engine::Canvas* root = canvas->rootCanvas();
  if (root == nullptr || root->renderMode() == Engine::RenderMode::ScreenSpaceOverlay) return nullptr;
  return root->worldCamera();
}

}  // namespace

UIToast* UIToast::CreateRoot(Engine::Transform* parent) {
  auto root = Engine::SceneObject::Create("UIToast");
  root->AddComponent<Engine::RectTransform>();
  // Parenting comes first, since the local reset and the stretch below are relative to the parent.
  root->SetParent(parent != nullptr ? parent->sceneObject() : nullptr, false);
  root->transform()->SetLocalPosition(Engine::Vector3::zero);
  root->transform()->SetLocalScale(Engine::Vector3::one);
  SceneObjectExtension::SetLayerRecursively(root.get(), Engine::LayerMask::NameToLayer("UI"));
  SceneObjectExtension::ToStretchParent(root.get());
  return root->AddComponent<UIToast>();
}

void UIToast::ShowToast(const std::string& content) { ShowToast(UIToastParam(content)); }

void UIToast::ShowToast(const UIToastParam& param) {
  // Takes the oldest idle toast and drops entries whose object is gone. A pool of [gone, A, B]
  // reuses A and keeps [B]; a pool with no live entry falls through to the load.
  if (auto it = _poolToast.find(param.assetName); it != _poolToast.end()) {
    auto& pool = it->second;
    while (!pool.empty()) {
      Engine::CanvasGroup* cg = pool.front().Get();
      // Removed before it starts, so a second request cannot pick a toast that is already playing.
      pool.erase(pool.begin());
      if (cg != nullptr) {
        SetToast(cg, param);
        return;
      }
    }
  }
  // The load can complete after the root is destroyed and after the caller's request is gone,
  // hence the checked reference and the copy of param.
  Engine::Ref<UIToast> self = this;
  ZEL::Manager::ResManager::LoadAssetAsync<Engine::SceneObject>(
      param.assetName, std::function<void(std::shared_ptr<Engine::SceneObject>)>(
                           [self, param](std::shared_ptr<Engine::SceneObject> toastTemplate) {
                             if (UIToast* toast = self.Get()) toast->StartNew(toastTemplate, param);
                           }));
}

void UIToast::StartNew(const std::shared_ptr<Engine::SceneObject>& toastTemplate, const UIToastParam& param) {
  if (IsNull(toastTemplate)) {
    Engine::Debug::LogError("UIToast: the toast template '" + param.assetName + "' could not be loaded; no toast shown");
    return;
  }
  auto toast = Engine::Instantiate(*toastTemplate, transform());
  auto* cg = SceneObjectExtension::GetOrAddComponent<Engine::CanvasGroup>(toast.get());
  // Set just once per instance: SetToast leaves both flags alone, so a pooled toast keeps them.
  cg->SetInteractable(false);
  cg->SetBlocksRaycasts(false);
  const int uiLayer = Engine::LayerMask::NameToLayer("UI");
  if (toast->layer() != uiLayer) SceneObjectExtension::SetLayerRecursively(toast.get(), uiLayer);
  SetToast(cg, param);
}

void UIToast::SetToast(Engine::CanvasGroup* cg, const UIToastParam& param) {
  if (IsNull(cg)) return;
  Engine::SceneObject* toast = cg->sceneObject();
  auto* canvas = SceneObjectExtension::GetOrAddComponent<Engine::Canvas>(toast);
  canvas->SetOverrideSorting(true);
  canvas->SetSortingLayerID(static_cast<int>(param.sortingLayer));
  // Raised before use and also for reused toasts, so a pooled one moves to the front again. The
  // fourth toast, requested with order 10, gets 14.
  _toastOrder += 1;
  canvas->SetSortingOrder(param.sortingOrder + _toastOrder);

  // A reused instance still carries the previous request's text and colours, so they are written
  // on each start.
  if (auto* text = toast->GetComponentInChildren<Engine::Text>(true)) {
    text->SetText(param.content);
    text->SetColor(param.color);
  }
  if (auto* image = toast->GetComponentInChildren<Engine::Image>(true)) {
    image->SetEnabled(param.bgShow);
    image->SetColor(param.bgColor);
    if (param.bgSprite) image->SetSprite(param.bgSprite);
  }
  cg->SetAlpha(0.0f);
  toast->transform()->SetAsLastSibling();

  Engine::Ref<UIToast> self = this;
  Engine::Ref<Engine::CanvasGroup> group = cg;
  // Copied because param is only a reference here and the callback runs much later. It must be the
  // same key that ShowToast looks up.
  const std::string assetName = param.assetName;
  PlayToast(cg, param, [self, group, assetName] {
    UIToast* toast = self.Get();
    Engine::CanvasGroup* g = group.Get();
    if (toast != nullptr && g != nullptr) toast->ReturnToPool(assetName, g);
  });
}

void UIToast::PlayToast(Engine::CanvasGroup* cg, const UIToastParam& param, std::function<void()> callback) {
  if (IsNull(cg)) return;
  Engine::Transform* t = cg->transform();
  auto* parentRect = t->parent() != nullptr ? dynamic_cast<Engine::RectTransform*>(t->parent()) : nullptr;
  // Stays (0, 0), the parent's origin, when the parent has no RectTransform to convert the screen
  // point into.
  Engine::Vector2 p{};
  if (parentRect != nullptr) {
    p = ZEL::Utils::Converter::PositionConverter::ScreenToUILocalPoint(UICameraOf(cg->sceneObject()), parentRect,
                                                                         param.screenPoint);
  }
  // Below the toasts from the same point that still play.
  std::erase_if(_playing, [cg](const Playing& e) { return !e.toast || e.toast.Get() == cg; });
  // Takes the highest slot in use plus one, not the first free one: with slots 0 and 1 playing,
  // the end of 0 still gives the next toast slot 2. Only an exactly equal screen point counts.
  int slot = 0;
  for (const Playing& e : _playing)
    if (e.point == param.screenPoint) slot = std::max(slot, e.slot + 1);
  if (slot > 0) {
    const auto* rt = dynamic_cast<const Engine::RectTransform*>(t);
    // The step uses this toast's own height: at 60 units, slot 2 starts 2 * (60 + 12) = 144 units
    // lower.
    const float height = rt != nullptr ? rt->rect().height : 0.0f;
    p.y -= static_cast<float>(slot) * (height + kStackGap);
  }
  // Recorded before the animation starts, so the slot counts as taken until the final callback
  // erases it.
  _playing.push_back(Playing{Engine::Ref<Engine::CanvasGroup>(cg), param.screenPoint, slot});
  t->SetLocalPosition(Engine::Vector3(p.x, p.y, 0.0f));

  const float startY = p.y;
  Engine::Sequence s = Engine::Tweens::NewSequence();
  // Both offsets are measured from startY and do not add up. With the defaults and startY 0, the
  // toast reaches 90 at 0.5 s, holds until 1.5 s and ends at 180 after 2 s.
  s.Append(Engine::Tweens::LocalMoveY(t, startY + param.fadeinOffset, param.fadeinDuration))
      .Join(Engine::Tweens::Fade(cg, 1.0f, param.fadeinDuration))
      .AppendInterval(param.stay)
      .Append(Engine::Tweens::LocalMoveY(t, startY + param.fadeoutOffset, param.fadeoutDuration))
      .Join(Engine::Tweens::Fade(cg, 0.0f, param.fadeoutDuration))
      .AppendCallback([self = Engine::Ref<UIToast>(this), group = Engine::Ref<Engine::CanvasGroup>(cg),
                       transformRef = Engine::Ref<Engine::Transform>(t), startY, callback] {
        if (Engine::Transform* tr = transformRef.Get()) {
          Engine::Vector3 at = tr->localPosition();
          at.y = startY;
          tr->SetLocalPosition(at);
        }
        // Frees the slot before the callback puts the toast into the pool.
        if (UIToast* toasts = self.Get())
          std::erase_if(toasts->_playing, [&group](const Playing& e) { return !e.toast || e.toast == group; });
        if (callback) callback();
      });
  s.SetUnscaledTime().SetTarget(cg);
}

void UIToast::ReturnToPool(const std::string& assetName, Engine::CanvasGroup* cg) {
  auto& pool = _poolToast[assetName];
  const Engine::Ref<Engine::CanvasGroup> ref = cg;
  // A toast listed twice could be handed to two requests at once, so a repeated return is ignored.
  for (const auto& w : pool)
    if (w == ref) return;
  pool.push_back(ref);
}

// Counts live entries only; the result can be below the vector's size, as dead ones stay until
// ShowToast reaches them.
std::size_t UIToast::PooledCount(const std::string& assetName) const {
  auto it = _poolToast.find(assetName);
  if (it == _poolToast.end()) return 0;
  std::size_t n = 0;
  for (const auto& w : it->second)
    if (w) ++n;
  return n;
}

}  // namespace ZEL::Core::UI
