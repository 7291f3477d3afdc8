/*
 * Maps a value between 0 and 1 to the anchors of a handle inside its parent rect, and maps pointer
 * input on that track back to a value. Dragging and paging both end in Set, which clamps, redraws
 * the handle and notifies listeners when the visible value changes. A press starts paging,
 * repeated by Update until the release or the start of a drag.
 */
#include "platform/ui/controls/Scrollbar.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/ui/RectTransformUtility.h"

namespace Engine {

RectTransform* Scrollbar::handleRect() const { return _handleRect.Get(); }

void Scrollbar::SetHandleRect(RectTransform* rect) {
  _handleRect = rect;
  UpdateVisuals();
}

// The track is the handle's parent, so without a handle there is none and dragging does nothing.
RectTransform* Scrollbar::containerRect() const {
  RectTransform* h = handleRect();
  return h != nullptr ? h->parentRectTransform() : nullptr;
}

void Scrollbar::SetDirection(Direction value) {
  _direction = value;
  UpdateVisuals();
}

// Snaps on reading while _value keeps the exact input. With 5 steps, 0.3 * 4 = 1.2 rounds to 1 and
// gives 0.25. Step counts of 1 or less do not snap, which also avoids a division by zero.
float Scrollbar::value() const {
  float v = _value;
  if (_numberOfSteps > 1) v = std::nearbyint(v * static_cast<float>(_numberOfSteps - 1)) / static_cast<float>(_numberOfSteps - 1);
  return v;
}

void Scrollbar::SetSize(float value) {
  const float v = Mathf::Clamp01(value);
  if (v == _size) return;
  _size = v;
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int value) {
  if (value == _numberOfSteps) return;
  _numberOfSteps = value;
  Set(_value, true);
  UpdateVisuals();
}

// Compares the snapped values before and after, so input within one step is stored but neither
// redraws nor notifies: with 5 steps, 0.26 and 0.3 both read as 0.25. The handle is moved before
// listeners run.
void Scrollbar::Set(float input, bool sendCallback) {
  const float before = value();
  _value = Mathf::Clamp01(input);
  if (before == value()) return;
  UpdateVisuals();
  if (sendCallback) _onValueChanged.Invoke(value());
}

// Sets both axes, so after a change of direction the former axis stretches over the whole track
// again. With value 0.25 and size 0.2 the handle spans 0.2 to 0.4, or 0.6 to 0.8 when reversed.
void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect();
  if (handle == nullptr) return;
  const int a = axis();
  Vector2 anchorMin = Vector2::zero;
  Vector2 anchorMax = Vector2::one;
  const float movement = Mathf::Clamp01(value()) * (1.0f - _size);
  if (reverseValue()) {
    anchorMin[a] = 1.0f - movement - _size;
    anchorMax[a] = 1.0f - movement;
  } else {
    anchorMin[a] = movement;
    anchorMax[a] = movement + _size;
  }
  handle->SetAnchorMin(anchorMin);
  handle->SetAnchorMax(anchorMax);
}

bool Scrollbar::MayDrag(const PointerEventData& eventData) const {
  return IsActive() && IsInteractable() && eventData.button() == PointerEventData::InputButton::Left;
}

void Scrollbar::UpdateDrag(const PointerEventData& eventData) {
  RectTransform* container = containerRect();
  RectTransform* handle = handleRect();
  if (container == nullptr || handle == nullptr) return;
  Vector2 localCursor;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(container, eventData.position(),
                                                                eventData.pressEventCamera(), localCursor))
    return;
  const Rect cr = container->rect();
  // Where the handle's centre should be, measured from the track's lower corner. _offset keeps the
  // grabbed point under the pointer.
  const Vector2 centreFromCorner = localCursor - _offset - cr.position();
  // Rect size minus sizeDelta is the length spanned by the anchors, and half of it leads from the
  // centre to the span's corner. On a track of 200 with size 0.2, a cursor at 100 gives 100 - 20 =
  // 80, and 80 / 160 is value 0.5.
  const Vector2 handleCorner = centreFromCorner - (handle->rect().size() - handle->sizeDelta()) * 0.5f;
  const float parentSize = axis() == 0 ? cr.width : cr.height;
  const float remaining = parentSize * (1.0f - _size);
  // A handle that fills the track has no room to move, and the divisions below need a positive
  // length.
  if (remaining <= 0.0f) return;
  switch (_direction) {
    case Direction::LeftToRight: SetValue(Mathf::Clamp01(handleCorner.x / remaining)); break;
    case Direction::RightToLeft: SetValue(Mathf::Clamp01(1.0f - handleCorner.x / remaining)); break;
    case Direction::BottomToTop: SetValue(Mathf::Clamp01(handleCorner.y / remaining)); break;
    case Direction::TopToBottom: SetValue(Mathf::Clamp01(1.0f - handleCorner.y / remaining)); break;
  }
}

void Scrollbar::ClickRepeat() {
  RectTransform* handle = handleRect();
  if (handle == nullptr) return;
  const Camera* camera = _pressCamera.Get();
  // Paging stops once the handle covers the stored press position.
  if (RectTransformUtility::RectangleContainsScreenPoint(handle, _pressPosition, camera)) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, _pressPosition, camera, local)) return;
  const float coordinate = axis() == 0 ? local.x : local.y;
  // The press is on the low side of the handle: move towards it.
  const bool towardsLow = coordinate < 0.0f;
  // In a reversed direction the value grows towards the low side, so the two flags cancel out: a
  // press left of a RightToLeft handle increases the value.
  const bool decrease = towardsLow != reverseValue();
  SetValue(value() + (decrease ? -_size : _size));
}

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  Selectable::OnPointerDown(eventData);
  _pointerDownAndNotDragging = true;
  _pressPosition = eventData.position();
  _pressCamera = eventData.enterEventCamera();
  // Pages once at once; Update continues from the next call on, using the position and camera
  // stored above.
  ClickRepeat();
}

void Scrollbar::OnPointerUp(PointerEventData& eventData) {
  // Cleared before anything else and for any button, so paging cannot outlast a release.
  _pointerDownAndNotDragging = false;
  Selectable::OnPointerUp(eventData);
}

void Scrollbar::Update() {
  if (_pointerDownAndNotDragging) ClickRepeat();
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
  // A drag takes over from paging, even if the checks below reject it.
  _pointerDownAndNotDragging = false;
  if (!MayDrag(eventData) || containerRect() == nullptr) return;
  // A drag that starts beside the handle keeps a zero offset, so the handle centres on the
  // pointer. One that starts on it stores the distance from its centre, which prevents a jump.
  _offset = Vector2::zero;
  RectTransform* handle = handleRect();
  if (RectTransformUtility::RectangleContainsScreenPoint(handle, eventData.position(), eventData.enterEventCamera())) {
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, eventData.position(),
                                                                 eventData.pressEventCamera(), local))
      _offset = local - handle->rect().center();
  }
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  UpdateDrag(eventData);
}

// Without the threshold, the handle follows from the smallest movement.
void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.SetUseDragThreshold(false); }

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  // Clamps the stored value silently. The separate redraw is needed because Set returns early when
  // the value is unchanged.
  Set(_value, false);
  UpdateVisuals();
}

void Scrollbar::VisitReferences(ReferenceVisitor& v) {
  Selectable::VisitReferences(v);
  v(_handleRect);
  _onValueChanged.VisitReferences(v);
}

}  // namespace Engine
