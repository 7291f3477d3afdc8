/*
 * Works out a scale factor from the scaler's settings and hands it, with the reference pixels per
 * unit, to the canvas on the same object. The setters, enabling and the frame update end in Apply,
 * so that one method decides whether the canvas may be touched. Enabled scalers are also kept in a
 * shared list, through which ApplyAll refreshes them together.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/core/SceneObject.h"

namespace Engine {

namespace {
// Holds plain pointers in the order of enabling: OnEnable adds one, OnDisable must take it out
// again.
std::vector<CanvasScaler*>& Enabled() {
  static std::vector<CanvasScaler*> scalers;
  return scalers;
}
}  // namespace

void CanvasScaler::SetUiScaleMode(ScaleMode value) {
  _uiScaleMode = value;
  Apply();
}
void CanvasScaler::SetScaleFactor(float value) {
  _scaleFactor = value;
  Apply();
}
void CanvasScaler::SetReferenceResolution(Vector2 value) {
  _referenceResolution = value;
  Apply();
}
void CanvasScaler::SetScreenMatchMode(ScreenMatchMode value) {
  _screenMatchMode = value;
  Apply();
}
void CanvasScaler::SetMatchWidthOrHeight(float value) {
  _matchWidthOrHeight = Mathf::Clamp01(value);
  Apply();
}
void CanvasScaler::SetReferencePixelsPerUnit(float value) {
  _referencePixelsPerUnit = value;
  Apply();
}

float CanvasScaler::ScreenSizeFactor(Vector2 pixelSize) const {
  const float wx = pixelSize.x / _referenceResolution.x;
  const float wy = pixelSize.y / _referenceResolution.y;
  switch (_screenMatchMode) {
    case ScreenMatchMode::Expand:
      return Mathf::Min(wx, wy);
    case ScreenMatchMode::Shrink:
      return Mathf::Max(wx, wy);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blending the logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at match 0.5
  // give 1 and -1, mean 0, factor 1, where a plain mean would give 1.25.
  const float logWeighted = Mathf::Lerp(std::log2(wx), std::log2(wy), _matchWidthOrHeight);
  return std::exp2(logWeighted);
}

void CanvasScaler::Apply() {
  if (!isActiveAndEnabled()) return;
  Canvas* canvas = sceneObject()->GetComponent<Canvas>();
  if (canvas == nullptr || !canvas->isRootCanvas() || canvas->renderMode() == RenderMode::WorldSpace) return;
  float factor = _scaleFactor;
  if (_uiScaleMode == ScaleMode::ScaleWithScreenSize) {
    // Written as a negated test so that a NaN component also returns before it is divided by.
    if (!(_referenceResolution.x > 0.0f && _referenceResolution.y > 0.0f)) return;
    factor = ScreenSizeFactor(canvas->pixelRect().size());
  }
  canvas->SetReferencePixelsPerUnit(_referencePixelsPerUnit);
  canvas->SetScaleFactor(factor);
}

void CanvasScaler::ApplyAll() {
  // Walks a copy, so a scaler enabled or disabled during the loop cannot invalidate the iteration.
  const auto scalers = Enabled();
  for (CanvasScaler* s : scalers) s->Apply();
}

void CanvasScaler::OnEnable() {
  Enabled().push_back(this);
  Apply();
}

void CanvasScaler::OnDisable() {
  std::erase(Enabled(), this);
  if (Canvas* canvas = sceneObject() != nullptr ? sceneObject()->GetComponent<Canvas>() : nullptr) {
    canvas->SetScaleFactor(1.0f);
    canvas->SetReferencePixelsPerUnit(100.0f);
  }
}

void CanvasScaler::Update() { Apply(); }

}  // namespace Engine
