/*
 * Keeps a content rect positioned inside a view rect and turns drags, wheel input, leftover speed
 * and scrollbar changes into moves of its anchored position. Input handlers move the content at
 * once, while LateUpdate runs the glide, the spring back and the hard clamp, then reports changes
 * to the scrollbars and listeners. The methods share two cached boxes, _viewBounds and
 * _contentBounds, both in the view's local space. UpdateBounds must refresh them before
 * CalculateOffset or the scrollbar code reads them, and again after a move.
 */
#include "platform/ui/controls/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/core/FrameDriver.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/controls/Scrollbar.h"

namespace Engine {

namespace {

bool SameBounds(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }

// Damps a pull past the edge so that it grows ever more slowly and stays below viewSize. With
// viewSize 200, a pull of 100 gives (1 - 1 / 1.275) * 200, about 43. The sign of the input is
// kept, and a zero view size returns early because it is a divisor.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize == 0.0f) return 0.0f;
  return (1.0f - (1.0f / ((Mathf::Abs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize *
         Mathf::Sign(overStretching);
}

// Pads content smaller than the view up to the view's size, moving the centre so that the edge
// chosen by the pivot stays put. For content 60 wide in a view of 100 with pivot x 0, the excess
// is 40 and the centre moves right by 20, so the left edge does not move. Later code can then rely
// on the content being at least as large as the view.
void AdjustBounds(const Bounds& viewBounds, Vector2 contentPivot, Vector3& contentSize, Vector3& contentPos) {
  const Vector3 excess = viewBounds.size() - contentSize;
  if (excess.x > 0.0f) {
    contentPos.x -= excess.x * (contentPivot.x - 0.5f);
    contentSize.x = viewBounds.size().x;
  }
  if (excess.y > 0.0f) {
    contentPos.y -= excess.y * (contentPivot.y - 0.5f);
    contentSize.y = viewBounds.size().y;
  }
}
}  // namespace

// Fields missing from this list take their defaults. _hasPrev is therefore false, and the copy's
// first LateUpdate with a content set reports its position. Listeners on the scrollbars are not
// added here but in OnEnable.
ScrollRect::ScrollRect(const ScrollRect& other)
    : IEventSystemHandler(other),
      ComponentOf<ScrollRect>(other),
      IInitializePotentialDragHandler(other),
      IBeginDragHandler(other),
      IEndDragHandler(other),
      IDragHandler(other),
      IScrollHandler(other),
      _content(other._content),
      _viewport(other._viewport),
      _horizontal(other._horizontal),
      _vertical(other._vertical),
      _movementType(other._movementType),
      _elasticity(other._elasticity),
      _inertia(other._inertia),
      _decelerationRate(other._decelerationRate),
      _scrollSensitivity(other._scrollSensitivity),
      _horizontalScrollbar(other._horizontalScrollbar),
      _verticalScrollbar(other._verticalScrollbar),
      _horizontalVisibility(other._horizontalVisibility),
      _verticalVisibility(other._verticalVisibility),
      _onValueChanged(other._onValueChanged) {}

RectTransform* ScrollRect::content() const { return _content.Get(); }
// The cached bounds are not refreshed here; the next LateUpdate, input handler or position query
// does that.
void ScrollRect::SetContent(RectTransform* rect) { _content = rect; }
RectTransform* ScrollRect::viewport() const { return _viewport.Get(); }
void ScrollRect::SetViewport(RectTransform* rect) { _viewport = rect; }
Scrollbar* ScrollRect::horizontalScrollbar() const { return _horizontalScrollbar.Get(); }
Scrollbar* ScrollRect::verticalScrollbar() const { return _verticalScrollbar.Get(); }

// Detaches from the old bar even while disabled, but attaches to the new one only while enabled,
// since OnEnable attaches later. Attaching in both places would register the listener twice. Null
// just detaches.
void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
  if (Scrollbar* old = horizontalScrollbar()) old->onValueChanged().RemoveListener({this, &ScrollRect::OnHorizontalScrollbar});
  _horizontalScrollbar = s;
  if (s != nullptr && isActiveAndEnabled()) s->onValueChanged().AddListener({this, &ScrollRect::OnHorizontalScrollbar});
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
  if (Scrollbar* old = verticalScrollbar()) old->onValueChanged().RemoveListener({this, &ScrollRect::OnVerticalScrollbar});
  _verticalScrollbar = s;
  if (s != nullptr && isActiveAndEnabled()) s->onValueChanged().AddListener({this, &ScrollRect::OnVerticalScrollbar});
}

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport()) return v;
  // The cast gives null when this object's transform is not a RectTransform, so UpdateBounds and
  // GetBounds check the result.
  return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::OnEnable() {
  if (Scrollbar* h = horizontalScrollbar()) h->onValueChanged().AddListener({this, &ScrollRect::OnHorizontalScrollbar});
  if (Scrollbar* v = verticalScrollbar()) v->onValueChanged().AddListener({this, &ScrollRect::OnVerticalScrollbar});
  // Makes the next LateUpdate refresh the scrollbars and raise the event even if nothing has
  // moved.
  _hasPrev = false;
}

void ScrollRect::OnDisable() {
  if (Scrollbar* h = horizontalScrollbar()) h->onValueChanged().RemoveListener({this, &ScrollRect::OnHorizontalScrollbar});
  if (Scrollbar* v = verticalScrollbar()) v->onValueChanged().RemoveListener({this, &ScrollRect::OnVerticalScrollbar});
  // With the drag flag cleared, further OnDrag calls are ignored until a new OnBeginDrag, and no
  // old speed resumes on enabling.
  _dragging = false;
  _scrolling = false;
  _velocity = Vector2::zero;
}

// Converts the content's four world corners to view space and takes their minimum and maximum, so
// a scaled or rotated content still gets an upright box. Without a content or view the result is a
// default Bounds.
Bounds ScrollRect::GetBounds() const {
  const RectTransform* c = content();
  const RectTransform* view = viewRect();
  if (c == nullptr || view == nullptr) return Bounds{};
  const auto corners = c->GetWorldCorners();
  const Matrix4x4 toView = view->worldToLocalMatrix();
  // Starting from opposite infinities lets the first corner replace both values.
  Vector3 vMin = Vector3::positiveInfinity;
  Vector3 vMax = Vector3::negativeInfinity;
  for (const Vector3& corner : corners) {
    const Vector3 v = toView.MultiplyPoint3x4(corner);
    vMin = Vector3::Min(v, vMin);
    vMax = Vector3::Max(v, vMax);
  }
  Bounds b{vMin, Vector3::zero};
  b.Encapsulate(vMax);
  return b;
}

// Without a view the old bounds stay as they are. Without a content only the padding step is
// skipped.
void ScrollRect::UpdateBounds() {
  const RectTransform* view = viewRect();
  if (view == nullptr) return;
  const Rect vr = view->rect();
  _viewBounds = Bounds::FromCenterSize(Vector3{vr.center().x, vr.center().y, 0.0f}, Vector3{vr.width, vr.height, 0.0f});
  _contentBounds = GetBounds();
  const RectTransform* c = content();
  if (c == nullptr) return;
  Vector3 size = _contentBounds.size();
  Vector3 centre = _contentBounds.center;
  AdjustBounds(_viewBounds, c->pivot(), size, centre);
  _contentBounds.SetSize(size);
  _contentBounds.center = centre;
}

// Returns the correction that brings the content back to the view's edges after a move by delta,
// or no correction for Unrestricted movement and for disabled axes. With a view from 0 to 100,
// content from 0 to 300 and delta.x 20, the left edge would land at 20, so offset.x is -20. The
// 0.001 margins keep rounding errors from counting as a gap.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (_movementType == MovementType::Unrestricted) return offset;
  Vector2 min{_contentBounds.min().x, _contentBounds.min().y};
  Vector2 max{_contentBounds.max().x, _contentBounds.max().y};
  if (_horizontal) {
    min.x += delta.x;
    max.x += delta.x;
    const float maxOffset = _viewBounds.max().x - max.x;
    const float minOffset = _viewBounds.min().x - min.x;
    if (minOffset < -0.001f) {
      offset.x = minOffset;
    } else if (maxOffset > 0.001f) {
      offset.x = maxOffset;
    }
  }
  if (_vertical) {
    min.y += delta.y;
    max.y += delta.y;
    const float maxOffset = _viewBounds.max().y - max.y;
    const float minOffset = _viewBounds.min().y - min.y;
    if (maxOffset > 0.001f) {
      offset.y = maxOffset;
    } else if (minOffset < -0.001f) {
      offset.y = minOffset;
    }
  }
  return offset;
}

// A disabled axis keeps its current coordinate, so callers may pass a full position. The bounds
// are refreshed only after a real move, which keeps them in step for the change test in
// LateUpdate.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content();
  if (c == nullptr) return;
  const Vector2 current = c->anchoredPosition();
  if (!_horizontal) position.x = current.x;
  if (!_vertical) position.y = current.y;
  if (!(position == current)) {
    c->SetAnchoredPosition(position);
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  // Pressing on gliding content stops it, before any drag has begun.
  _velocity = Vector2::zero;
}

// Records the cursor in view space and the content's position as the fixed start that OnDrag
// measures from. IsActive also guarantees a content, which is dereferenced below.
void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left || !IsActive()) return;
  UpdateBounds();
  _pointerStartLocalCursor = Vector2::zero;
  RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position(),
                                                           eventData.pressEventCamera(), _pointerStartLocalCursor);
  _contentStartPosition = content()->anchoredPosition();
  _dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button() != PointerEventData::InputButton::Left) return;
  // The velocity is left alone, so LateUpdate can carry on with the speed gathered during the
  // drag.
  _dragging = false;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!_dragging || eventData.button() != PointerEventData::InputButton::Left || !IsActive()) return;
  Vector2 localCursor;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position(),
                                                                eventData.pressEventCamera(), localCursor))
    return;
  UpdateBounds();
  // The whole distance since the drag began is used, not the step since the last event, so damping
  // at the edge does not build up from event to event.
  const Vector2 pointerDelta = localCursor - _pointerStartLocalCursor;
  Vector2 position = _contentStartPosition + pointerDelta;
  const Vector2 offset = CalculateOffset(position - content()->anchoredPosition());
  // Puts the content exactly at the edge if the drag would pull it beyond. Clamped movement stops
  // there.
  position += offset;
  if (_movementType == MovementType::Elastic) {
    // Elastic movement gives back a damped part of the overshoot. The offset points back inwards,
    // so subtracting it moves outwards: 100 past the edge of a 200 wide view shows as about 43.
    if (offset.x != 0.0f) position.x = position.x - RubberDelta(offset.x, _viewBounds.size().x);
    if (offset.y != 0.0f) position.y = position.y - RubberDelta(offset.y, _viewBounds.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!IsActive()) return;
  UpdateBounds();
  Vector2 delta = eventData.scrollDelta();
  // Flips the wheel's y, so a positive scroll lowers the content and shows what lies above.
  delta.y *= -1.0f;
  // With one axis enabled, the stronger wheel component drives it, so a sideways wheel can scroll
  // a vertical list. A delta of (5, -2) at this point becomes (0, 5).
  if (_vertical && !_horizontal) {
    if (Mathf::Abs(delta.x) > Mathf::Abs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  }
  if (_horizontal && !_vertical) {
    if (Mathf::Abs(delta.y) > Mathf::Abs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  if (eventData.IsScrolling()) _scrolling = true;
  Vector2 position = content()->anchoredPosition();
  position += delta * _scrollSensitivity;
  // Only Clamped movement is limited here. Elastic content may pass the edge and is pulled back by
  // LateUpdate.
  if (_movementType == MovementType::Clamped) position += CalculateOffset(position - content()->anchoredPosition());
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

// Moves the content by its own motion first, then compares the outcome with the last reported
// state. The order matters, because scrollbars and listeners must see this frame's final position.
void ScrollRect::LateUpdate() {
  RectTransform* c = content();
  if (c == nullptr) return;
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2::zero);
  // A zero time step would divide by zero in the drag speed below, so motion is skipped while
  // change reporting still runs.
  if (dt > 0.0f) {
    if (!_dragging && (!(offset == Vector2::zero) || !(_velocity == Vector2::zero))) {
      Vector2 position = c->anchoredPosition();
      for (int axis = 0; axis < 2; ++axis) {
        // The spring is tested before inertia, so content outside the edge returns even with
        // inertia off. It starts from the current velocity, which lets a glide run over the edge
        // and swing back.
        if (_movementType == MovementType::Elastic && offset[axis] != 0.0f) {
          float speed = _velocity[axis];
          float smoothTime = _elasticity;
          // Wheel input in this frame makes the spring softer, so it works less strongly against
          // the scrolling.
          if (_scrolling) smoothTime *= 3.0f;
          position[axis] = Mathf::SmoothDamp(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis],
                                             speed, smoothTime, std::numeric_limits<float>::infinity(), dt);
          if (Mathf::Abs(speed) < 1.0f) speed = 0.0f;
          _velocity[axis] = speed;
        } else if (_inertia) {
          // The power makes the decay independent of frame rate. At the default 0.135 a speed of
          // 1000 falls to 135 after one second, however many frames that takes. Speeds below 1
          // become zero so that the glide ends.
          _velocity[axis] *= std::pow(_decelerationRate, dt);
          if (Mathf::Abs(_velocity[axis]) < 1.0f) _velocity[axis] = 0.0f;
          position[axis] += _velocity[axis] * dt;
        } else {
          _velocity[axis] = 0.0f;
        }
      }
      if (_movementType == MovementType::Clamped) {
        // Limits the glide at the edge and replaces the offset, so UpdateScrollbars gets the one
        // that belongs to the new position.
        offset = CalculateOffset(position - c->anchoredPosition());
        position += offset;
      }
      SetContentAnchoredPosition(position);
    }
    if (_dragging && _inertia) {
      // Blends the measured speed in gradually: at dt 0.02 a fifth of the new value is taken.
      // Holding the pointer still feeds in zeros, so a pause before release weakens the throw.
      const Vector2 newVelocity = (c->anchoredPosition() - _prevPosition) / dt;
      _velocity = Vector2::Lerp(_velocity, newVelocity, dt * 10.0f);
    }
  }
  if (!_hasPrev || !SameBounds(_viewBounds, _prevViewBounds) || !SameBounds(_contentBounds, _prevContentBounds) ||
      !(c->anchoredPosition() == _prevPosition)) {
    UpdateScrollbars(offset);
    _onValueChanged.Invoke(normalizedPosition());
    // Stored after the listeners have run, so a move they make through SetNormalizedPosition
    // counts as already reported and raises no further event next frame.
    UpdatePrevData();
  }
  // Runs outside the change test so that a new visibility setting takes effect without any
  // movement.
  UpdateScrollbarVisibility();
  _scrolling = false;
}

void ScrollRect::UpdatePrevData() {
  if (RectTransform* c = content()) _prevPosition = c->anchoredPosition();
  _prevViewBounds = _viewBounds;
  _prevContentBounds = _contentBounds;
  _hasPrev = true;
}

// The handle size is the visible fraction, less whatever is pulled past the edge. A view of 100 on
// content of 400 gives 0.25, and an offset of 20 shrinks it to 0.2. Values are set without
// notifying, otherwise the bar would call back and move the content again.
void ScrollRect::UpdateScrollbars(Vector2 offset) {
  if (Scrollbar* h = horizontalScrollbar()) {
    h->SetSize(_contentBounds.size().x > 0.0f
                   ? Mathf::Clamp01((_viewBounds.size().x - Mathf::Abs(offset.x)) / _contentBounds.size().x)
                   : 1.0f);
    h->SetValueWithoutNotify(horizontalNormalizedPosition());
  }
  if (Scrollbar* v = verticalScrollbar()) {
    v->SetSize(_contentBounds.size().y > 0.0f
                   ? Mathf::Clamp01((_viewBounds.size().y - Mathf::Abs(offset.y)) / _contentBounds.size().y)
                   : 1.0f);
    v->SetValueWithoutNotify(verticalNormalizedPosition());
  }
}

void ScrollRect::UpdateScrollbarVisibility() {
  if (Scrollbar* h = horizontalScrollbar(); h != nullptr && _horizontalVisibility != ScrollbarVisibility::Permanent) {
    // Padded content equals the view in size, so content that fits counts as not needing a bar.
    // The margin absorbs rounding.
    const bool needed = _contentBounds.size().x > _viewBounds.size().x + 0.01f;
    if (h->sceneObject()->activeSelf() != needed) h->sceneObject()->SetActive(needed);
  }
  if (Scrollbar* v = verticalScrollbar(); v != nullptr && _verticalVisibility != ScrollbarVisibility::Permanent) {
    const bool needed = _contentBounds.size().y > _viewBounds.size().y + 0.01f;
    if (v->sceneObject()->activeSelf() != needed) v->sceneObject()->SetActive(needed);
  }
}

// Divides the length hidden on the left by the total hidden length: content of 400 starting at -75
// in a view of 100 starting at 0 gives 75 / 300, or 0.25. The result is not clamped and leaves
// 0..1 while content is pulled past an edge. If nothing is hidden the divisor would be zero, so
// only 0 or 1 is returned.
float ScrollRect::horizontalNormalizedPosition() {
  UpdateBounds();
  const float content = _contentBounds.size().x;
  const float view = _viewBounds.size().x;
  if (content <= view || Mathf::Approximately(content, view)) return _viewBounds.min().x > _contentBounds.min().x ? 1.0f : 0.0f;
  return (_viewBounds.min().x - _contentBounds.min().x) / (content - view);
}

float ScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  const float content = _contentBounds.size().y;
  const float view = _viewBounds.size().y;
  if (content <= view || Mathf::Approximately(content, view)) return _viewBounds.min().y > _contentBounds.min().y ? 1.0f : 0.0f;
  return (_viewBounds.min().y - _contentBounds.min().y) / (content - view);
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedPositionOnAxis(value.x, 0);
  SetNormalizedPositionOnAxis(value.y, 1);
}

// Inverse of the getters: finds where the content's lower edge belongs and shifts the anchored
// position by the difference. With 300 hidden and the view starting at 0, value 0.25 puts that
// edge at -75. It writes to the content directly, so it also works on an axis whose scrolling is
// disabled, and the value is not clamped.
void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
  RectTransform* c = content();
  if (c == nullptr) return;
  UpdateBounds();
  const float hiddenLength = _contentBounds.size()[axis] - _viewBounds.size()[axis];
  const float contentBoundsMinPosition = _viewBounds.min()[axis] - value * hiddenLength;
  const float newAnchored = c->anchoredPosition()[axis] + contentBoundsMinPosition - _contentBounds.min()[axis];
  Vector2 anchored = c->anchoredPosition();
  // Differences up to 0.01 are ignored, which also leaves the velocity of a running glide
  // untouched.
  if (Mathf::Abs(anchored[axis] - newAnchored) > 0.01f) {
    anchored[axis] = newAnchored;
    c->SetAnchoredPosition(anchored);
    _velocity[axis] = 0.0f;
    UpdateBounds();
  }
}

void ScrollRect::VisitReferences(ReferenceVisitor& v) {
  v(_content);
  v(_viewport);
  v(_horizontalScrollbar);
  v(_verticalScrollbar);
  _onValueChanged.VisitReferences(v);
}

}  // namespace Engine
