/*
 * Turns the screen's safe area from pixels into anchor fractions, so the rectangle follows it
 * whatever the size of its parent. Awake finds the rectangle and forces a first Refresh;
 * LateUpdate asks for unforced ones while autoRefresh is on. Refresh compares the screen with the
 * values last applied, picks the edge to free and hands the raw area to ApplySafeArea, which
 * widens it and sets the anchors.
 */
#include "framework/ui/components/SafeAreaAdapter.h"

#include <cmath>

#include "framework/utils/ScreenUtil.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace ZEL::Core::UI::Components {

void SafeAreaAdapter::Awake() {
  _rectTransform = dynamic_cast<Engine::RectTransform*>(transform());
  if (_rectTransform == nullptr) {
    Engine::Debug::LogError("Cannot apply safe area - no RectTransform found on " + sceneObject()->name(), this);
    Engine::Object::Destroy(this);
    return;
  }
  if (!paddings) paddings = PerEdgeEvaluationModes{};
  // Forced, so that the anchors are set even when the screen happens to match the initial values
  // of the remembered fields.
  Refresh(true);
}

void SafeAreaAdapter::LateUpdate() {
  if (autoRefresh) Refresh(false);
}

void SafeAreaAdapter::Refresh(bool force) {
  const Engine::Rect safeArea = ZEL::Core::Utils::ScreenUtil::SafeArea();
  const Engine::Vector2Int size{Engine::Screen::width(), Engine::Screen::height()};
  const Engine::ScreenOrientation orientation = Engine::Screen::orientation();
  const bool changed = !(safeArea == _lastSafeArea) || size.x != _lastScreenSize.x || size.y != _lastScreenSize.y ||
                       orientation != _lastOrientation;
  if (!force && !changed) return;
  _lastScreenSize = size;
  _lastOrientation = orientation;

  PerEdgeEvaluationModes modes{};
  switch (Engine::Screen::deviceOrientation()) {
    case Engine::DeviceOrientation::Portrait:
    case Engine::DeviceOrientation::Unknown: modes.bottom = EdgeEvaluationMode::Off; break;
    case Engine::DeviceOrientation::PortraitUpsideDown: modes.top = EdgeEvaluationMode::Off; break;
    case Engine::DeviceOrientation::LandscapeLeft: modes.right = EdgeEvaluationMode::Off; break;
    case Engine::DeviceOrientation::LandscapeRight: modes.left = EdgeEvaluationMode::Off; break;
    case Engine::DeviceOrientation::FaceUp:
    case Engine::DeviceOrientation::FaceDown: break;
  }
  paddings = modes;
  ApplySafeArea(safeArea);
}

void SafeAreaAdapter::ApplySafeArea(Engine::Rect r) {
  // Stored before the Off edges change r, because Refresh compares it with the raw safe area; a
  // widened one would look like a change on later checks.
  _lastSafeArea = r;
  if (!paddings) paddings = PerEdgeEvaluationModes{};
  const float w = static_cast<float>(Engine::Screen::width());
  const float h = static_cast<float>(Engine::Screen::height());
  if (paddings->left == EdgeEvaluationMode::Off) {
    r.width += r.x;
    r.x = 0.0f;
  }
  if (paddings->right == EdgeEvaluationMode::Off) r.width = w - r.x;
  if (paddings->top == EdgeEvaluationMode::Off) r.height = h - r.y;
  // Freeing the bottom moves the origin and grows the height by the same amount, so the top edge
  // stays put. On a screen 2000 high, an area with y 100 and height 1800 becomes y 0 and height
  // 1900, which gives anchors from 0 to 0.95.
  if (paddings->bottom == EdgeEvaluationMode::Off) {
    r.height += r.y;
    r.y = 0.0f;
  }
  if (w <= 0.0f || h <= 0.0f || _rectTransform == nullptr) return;
  const Engine::Vector2 anchorMin{r.x / w, r.y / h};
  const Engine::Vector2 anchorMax{(r.x + r.width) / w, (r.y + r.height) / h};
  // Negative or undefined fractions leave the anchors alone (NaN fails every >=).
  for (float f : {anchorMin.x, anchorMin.y, anchorMax.x, anchorMax.y})
    if (!(f >= 0.0f)) return;
  _rectTransform->SetAnchorMin(anchorMin);
  _rectTransform->SetAnchorMax(anchorMax);
}

}  // namespace ZEL::Core::UI::Components
