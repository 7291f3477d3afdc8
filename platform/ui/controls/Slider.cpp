/*
 * Keeps a number within its limits and turns it into anchor positions for the fill and handle, and
 * turns pointer positions back into that number. Presses and drags go through UpdateDrag to
 * SetNormalizedValue and so to Set, which clamps, stores, redraws and then notifies. Changing a
 * limit or rounding runs the stored value through Set again. The grip offset taken in
 * OnPointerDown is used by the OnDrag calls that follow.
 */
#include "platform/ui/controls/Slider.h"

#include <cmath>

#include "platform/ui/RectTransformUtility.h"

namespace Engine {

RectTransform* Slider::fillRect() const { return _fillRect.Get(); }
RectTransform* Slider::handleRect() const { return _handleRect.Get(); }

void Slider::SetFillRect(RectTransform* rect) {
  _fillRect = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  _handleRect = rect;
  UpdateVisuals();
}

void Slider::SetDirection(Direction value) {
  _direction = value;
  UpdateVisuals();
}

void Slider::SetMinValue(float value) {
  if (_minValue == value) return;
  _minValue = value;
  Set(_value, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
  if (_maxValue == value) return;
  _maxValue = value;
  Set(_value, true);
  // Set returns early when the value still fits, yet its relative position has moved: with a
  // minimum of 0, value 5 and the maximum raised from 10 to 20, it goes from 0.5 to 0.25.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
  if (_wholeNumbers == value) return;
  _wholeNumbers = value;
  Set(_value, true);
  UpdateVisuals();
}

float Slider::value() const { return _wholeNumbers ? std::nearbyint(_value) : _value; }

float Slider::normalizedValue() const {
  // Equal limits leave no range to divide by.
  if (Mathf::Approximately(_minValue, _maxValue)) return 0.0f;
  return Mathf::InverseLerp(_minValue, _maxValue, value());
}

float Slider::ClampValue(float input) const {
  float v = Mathf::Clamp(input, _minValue, _maxValue);
  // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  if (_wholeNumbers) v = std::nearbyint(v);
  return v;
}

void Slider::Set(float input, bool sendCallback) {
  const float v = ClampValue(input);
  // Compared after clamping, so dragging on past the end does not notify again.
  if (_value == v) return;
  _value = v;
  UpdateVisuals();
  if (sendCallback) _onValueChanged.Invoke(v);
}

// At 0.25 a left-to-right fill spans anchors 0 to 0.25 and a right-to-left one 0.75 to 1. The
// handle gets both anchors at 0.25 or 0.75 on that axis and stretches fully over the other.
void Slider::UpdateVisuals() {
  const int a = axis();
  const float nv = normalizedValue();
  if (RectTransform* fill = fillRect()) {
    Vector2 anchorMin = Vector2::zero;
    Vector2 anchorMax = Vector2::one;
    if (reverseValue()) {
      anchorMin[a] = 1.0f - nv;
    } else {
      anchorMax[a] = nv;
    }
    fill->SetAnchorMin(anchorMin);
    fill->SetAnchorMax(anchorMax);
  }
  if (RectTransform* handle = handleRect()) {
    Vector2 anchorMin = Vector2::zero;
    Vector2 anchorMax = Vector2::one;
    anchorMin[a] = anchorMax[a] = reverseValue() ? 1.0f - nv : nv;
    handle->SetAnchorMin(anchorMin);
    handle->SetAnchorMax(anchorMax);
  }
}

// The handle's parent wins over the fill's parent; with neither there is nothing to drag along and
// UpdateDrag does nothing.
RectTransform* Slider::ClickRect() const {
  if (RectTransform* h = handleRect()) {
    if (RectTransform* p = h->parentRectTransform()) return p;
  }
  if (RectTransform* f = fillRect()) return f->parentRectTransform();
  return nullptr;
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
  return IsActive() && IsInteractable() && eventData.button() == PointerEventData::InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData, const Camera* camera) {
  RectTransform* clickRect = ClickRect();
  if (clickRect == nullptr) return;
  const Rect r = clickRect->rect();
  const int a = axis();
  // A collapsed track would make the division below fail.
  if (r.size()[a] <= 0.0f) return;
  Vector2 localCursor;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData.position(), camera, localCursor))
    return;
  // Makes the cursor relative to the rect's minimum corner. For a track 200 wide starting at -100,
  // a local x of 50 becomes 150, or 0.75; a grip offset of 10 makes it 0.7, and a reversed
  // direction turns that into 0.3.
  localCursor -= r.position();
  const float v = Mathf::Clamp01((localCursor - _offset)[a] / r.size()[a]);
  SetNormalizedValue(reverseValue() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  Selectable::OnPointerDown(eventData);
  _offset = Vector2::zero;
  RectTransform* handle = handleRect();
  if (handle != nullptr &&
      RectTransformUtility::RectangleContainsScreenPoint(handle, eventData.position(), eventData.enterEventCamera())) {
    // A press on the handle only records where it was gripped and leaves the value alone, so the
    // handle does not jump under the pointer.
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, eventData.position(),
                                                                 eventData.pressEventCamera(), local))
      _offset = local;
  } else {
    UpdateDrag(eventData, eventData.pressEventCamera());
  }
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  UpdateDrag(eventData, eventData.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.SetUseDragThreshold(false); }

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings a stored value within the limits without notifying; the redraw below is still needed,
  // since Set skips it when nothing changed.
  Set(_value, false);
  UpdateVisuals();
}

void Slider::VisitReferences(ReferenceVisitor& v) {
  Selectable::VisitReferences(v);
  v(_fillRect);
  v(_handleRect);
  _onValueChanged.VisitReferences(v);
}

}  // namespace Engine
