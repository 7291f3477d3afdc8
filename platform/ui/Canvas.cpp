/*
 * Fits root canvases to the screen or to their camera's view, and answers which canvas and camera
 * govern a nested one. Render mode and scale factor are read from the outermost canvas, found
 * through a cache that stands until the hierarchy version changes. Enabled canvases sit in one
 * shared list, which screen and camera changes walk to place them again. Setters, enabling,
 * reparenting and LateUpdate lead to the same ApplyPlacement, which leaves nested and world-space
 * canvases alone.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/core/Hierarchy.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"

namespace Engine {

// ---------------------------------------------------------------------------
// Canvas

namespace {
std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

// The static initialiser runs once, so the listeners are added a single time however many canvases
// are enabled.
void ListenToScreen() {
  static const bool listening = [] {
    Screen::AddChangeListener([] { Canvas::ForceUpdateCanvases(); });
    Camera::projectionChanged().Add(&Canvas::NotifyCameraChanged);
    return true;
  }();
  (void)listening;
}
}  // namespace

RenderMode Canvas::renderMode() const { return rootCanvas()->_renderMode; }

void Canvas::SetRenderMode(RenderMode value) {
  // A nested canvas stores its own value, but renderMode reads the root's, so the value counts
  // only while this canvas is a root.
  _renderMode = value;
  ApplyPlacement();
}

Camera* Canvas::worldCamera() const { return _worldCamera.Get(); }

void Canvas::SetWorldCamera(Camera* camera) {
  _worldCamera = camera;
  ApplyPlacement();
}

void Canvas::SetPlaneDistance(float value) {
  _planeDistance = value;
  ApplyPlacement();
}

float Canvas::scaleFactor() const { return rootCanvas()->_scaleFactor; }

void Canvas::SetScaleFactor(float value) {
  // Written this way the test refuses NaN too; ApplyPlacement divides by the factor.
  if (!(value > 0.0f) || value == _scaleFactor) return;
  _scaleFactor = value;
  ApplyPlacement();
}

const Canvas* Canvas::sortingCanvas() const {
  const Canvas* c = this;
  while (!c->_overrideSorting) {
    const Canvas* p = c->parentCanvas();
    if (p == nullptr) break;
    c = p;
  }
  return c;
}

namespace {
// The canvases above a canvas: the nearest and the outermost (none when it
// is a root). Every drawn element asks, each frame; the answers stand until
// the hierarchy changes.
struct Above {
  Canvas* parent = nullptr;
  Canvas* root = nullptr;
};
// Entries are keyed by address and dropped when Hierarchy::Version moves, so a change to the
// canvases above has to move it or old pointers are returned. Read the result at once: a later
// call may clear the map.
const Above& CanvasesAbove(const Canvas* canvas) {
  static std::unordered_map<const Canvas*, Above> found;
  static std::uint64_t version = 0;
  if (version != Hierarchy::Version()) {
    found.clear();
    version = Hierarchy::Version();
  }
  auto [it, added] = found.try_emplace(canvas);
  if (added) {
    const SceneObject* o = canvas->sceneObject();
    for (const SceneObject* p = o != nullptr ? o->parent() : nullptr; p != nullptr; p = p->parent())
      if (auto* c = p->GetComponent<Canvas>()) {
        if (it->second.parent == nullptr) it->second.parent = c;
        // Overwritten at each step up, so the outermost stays: with A over B over C, C gets parent
        // B and root A.
        it->second.root = c;
      }
  }
  return it->second;
}
}  // namespace

Canvas* Canvas::parentCanvas() const { return CanvasesAbove(this).parent; }

Canvas* Canvas::rootCanvas() const {
  Canvas* root = CanvasesAbove(this).root;
  return root != nullptr ? root : const_cast<Canvas*>(this);
}

Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  Camera* camera = worldCamera();
  // The canvas's own camera goes before the root's. Only world space falls back to the main
  // camera; camera mode may return null.
  if (camera == nullptr) camera = root->worldCamera();
  switch (root->_renderMode) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return camera;
    case RenderMode::WorldSpace:
      return camera != nullptr ? camera : Camera::main();
  }
  return nullptr;
}

Rect Canvas::pixelRect() const {
  const Canvas* root = rootCanvas();
  if (root->_renderMode == RenderMode::ScreenSpaceCamera)
    if (const Camera* camera = root->worldCamera()) return camera->pixelRect();
  return Rect{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Canvas::ApplyPlacement() {
  if (!isActiveAndEnabled() || !isRootCanvas() || _renderMode == RenderMode::WorldSpace) return;
  RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  const Camera* camera = _renderMode == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
  const Transform* cameraTransform = camera != nullptr ? camera->transform() : nullptr;
  const Rect pixels = pixelRect();
  const float factor = _scaleFactor;

  // Without a camera one unit is one pixel: 1920 x 1080 at factor 2 gives centre (960, 540), size
  // 960 x 540 and scale 2.
  Quaternion rotation = Quaternion::identity;
  Vector3 position{pixels.center().x, pixels.center().y, 0.0f};
  float scale = factor;
  if (cameraTransform != nullptr) {
    rotation = cameraTransform->rotation();
    position = cameraTransform->position() + cameraTransform->forward() * _planeDistance;
    float unitsPerPixel = 0.0f;
    if (pixels.height > 0.0f) {
      // World height of the view at the plane, divided by its pixels. A field of view of 90
      // degrees at distance 100 spans 200 units, so 200 pixels give 1 unit per pixel.
      unitsPerPixel = camera->orthographic()
                          ? 2.0f * camera->orthographicSize() / pixels.height
                          : 2.0f * _planeDistance * std::tan(camera->fieldOfView() * Mathf::Deg2Rad * 0.5f) /
                                pixels.height;
    }
    scale = unitsPerPixel * factor;
  }

  if (!(rt->anchorMin() == Vector2::zero)) rt->SetAnchorMin(Vector2::zero);
  if (!(rt->anchorMax() == Vector2::zero)) rt->SetAnchorMax(Vector2::zero);
  if (!(rt->pivot() == Vector2{0.5f, 0.5f})) rt->SetPivot(Vector2{0.5f, 0.5f});
  rt->SetSizeDelta(Vector2{pixels.width / factor, pixels.height / factor});

  if (!(rt->rotation() == rotation)) rt->SetRotation(rotation);
  const Transform* parent = rt->parent();
  const Vector3 parentScale = parent != nullptr ? parent->lossyScale() : Vector3::one;
  // Divides out the parent's scale so that the world scale comes to `scale`: 2 under a parent of 4
  // gives 0.5. A parent scale of 0 would divide by zero, so it is passed over.
  const auto local = [scale](float p) { return p != 0.0f ? scale / p : scale; };
  const Vector3 localScale{local(parentScale.x), local(parentScale.y), local(parentScale.z)};
  if (!(rt->localScale() == localScale)) rt->SetLocalScale(localScale);
  // Position comes last, so it overrides any shift caused by the setters above.
  if (!(rt->position() == position)) rt->SetPosition(position);
}

void Canvas::ForceUpdateCanvases() {
  // Scalers run before placement, which uses the scale factor, and layouts run last so that they
  // see the new canvas sizes.
  CanvasScaler::ApplyAll();
  // A copy, so that canvases enabled or disabled during the loop do not invalidate it.
  const auto canvases = Enabled();
  for (Canvas* c : canvases) c->ApplyPlacement();
  LayoutRebuilder::RebuildPending();  // layouts waiting for the frame's end
}

std::vector<Canvas*> Canvas::ActiveCanvases() { return Enabled(); }

void Canvas::NotifyCameraChanged(const Camera* camera) {
  const auto canvases = Enabled();
  for (Canvas* c : canvases)
    if (c->worldCamera() == camera) c->ApplyPlacement();
}

void Canvas::VisitReferences(ReferenceVisitor& v) { v(_worldCamera); }

void Canvas::Awake() {
  // ApplyPlacement does nothing without a RectTransform.
  if (rectTransform() == nullptr && sceneObject() != nullptr) sceneObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  ListenToScreen();
  Enabled().push_back(this);
  ApplyPlacement();
}

void Canvas::OnDisable() { std::erase(Enabled(), this); }

// Picks up movement of the camera's transform, which placement reads.
void Canvas::LateUpdate() { ApplyPlacement(); }

void Canvas::OnTransformParentChanged() { ApplyPlacement(); }

}  // namespace Engine
