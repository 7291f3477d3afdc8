#pragma once
// A scroll rect: moves its content rect inside its viewport (its own rect
// when no viewport is set) by dragging and by the scroll wheel, with
// inertia after a drag and, depending on the movement type, an elastic
// pull back or a hard clamp at the content's edges.
//
// Bounds are the content's corners in the viewport's local space; a content
// smaller than the viewport counts as the viewport's size, placed by the
// content's pivot. normalizedPosition is (0, 0) with the content's
// bottom-left at the viewport's bottom-left and (1, 1) at the top-right;
// verticalNormalizedPosition 1 is the top. Setting a normalised position
// moves the content at once and stops the motion on that axis. Each frame
// (in unscaled time) the content glides by its velocity, decaying by
// decelerationRate per second, or springs back within elasticity seconds;
// onValueChanged(normalizedPosition) follows every change of the content's
// place or of the bounds.
#include <memory>

#include "platform/ui/controls/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/controls/UIEvent.h"

namespace Engine {

class Scrollbar;

class ScrollRect : public ComponentOf<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IEndDragHandler,
                   public IDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };
  using ScrollRectEvent = UIEvent<Vector2>;

  ScrollRect() = default;
  // A copy keeps the settings; motion and drag state start afresh.
  ScrollRect(const ScrollRect& other);

  RectTransform* content() const;
  void SetContent(RectTransform* rect);
  RectTransform* viewport() const;
  void SetViewport(RectTransform* rect);
  bool horizontal() const { return _horizontal; }
  void SetHorizontal(bool v) { _horizontal = v; }
  bool vertical() const { return _vertical; }
  void SetVertical(bool v) { _vertical = v; }
  MovementType movementType() const { return _movementType; }
  void SetMovementType(MovementType v) { _movementType = v; }
  float elasticity() const { return _elasticity; }
  void SetElasticity(float v) { _elasticity = v; }
  bool inertia() const { return _inertia; }
  void SetInertia(bool v) { _inertia = v; }
  float decelerationRate() const { return _decelerationRate; }
  void SetDecelerationRate(float v) { _decelerationRate = v; }
  float scrollSensitivity() const { return _scrollSensitivity; }
  void SetScrollSensitivity(float v) { _scrollSensitivity = v; }
  Scrollbar* horizontalScrollbar() const;
  void SetHorizontalScrollbar(Scrollbar* s);
  Scrollbar* verticalScrollbar() const;
  void SetVerticalScrollbar(Scrollbar* s);
  // AutoHideAndExpandViewport hides like AutoHide; the viewport is not resized.
  ScrollbarVisibility horizontalScrollbarVisibility() const { return _horizontalVisibility; }
  void SetHorizontalScrollbarVisibility(ScrollbarVisibility v) { _horizontalVisibility = v; }
  ScrollbarVisibility verticalScrollbarVisibility() const { return _verticalVisibility; }
  void SetVerticalScrollbarVisibility(ScrollbarVisibility v) { _verticalVisibility = v; }

  Vector2 velocity() const { return _velocity; }
  void SetVelocity(Vector2 v) { _velocity = v; }
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 value);
  float horizontalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 0); }
  float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 1); }
  // Ends the glide: velocity zero.
  void StopMovement() { _velocity = Vector2::zero; }
  bool dragging() const { return _dragging; }
  // The viewport's rect, or this object's.
  RectTransform* viewRect() const;

  ScrollRectEvent& onValueChanged() { return _onValueChanged; }
  const ScrollRectEvent& onValueChanged() const { return _onValueChanged; }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  void VisitReferences(ReferenceVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  // The scrolled content moves (also the place a subclass may override).
  virtual void SetContentAnchoredPosition(Vector2 position);

 private:
  bool IsActive() const { return isActiveAndEnabled() && content() != nullptr; }
  void UpdateBounds();
  Bounds GetBounds() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetNormalizedPositionOnAxis(float value, int axis);
  void UpdateScrollbars(Vector2 offset);
  void UpdateScrollbarVisibility();
  void UpdatePrevData();
  void OnHorizontalScrollbar(float value) { SetHorizontalNormalizedPosition(value); }
  void OnVerticalScrollbar(float value) { SetVerticalNormalizedPosition(value); }

  Ref<RectTransform> _content;
  Ref<RectTransform> _viewport;
  bool _horizontal = true;
  bool _vertical = true;
  MovementType _movementType = MovementType::Elastic;
  float _elasticity = 0.1f;
  bool _inertia = true;
  float _decelerationRate = 0.135f;
  float _scrollSensitivity = 1.0f;
  Ref<Scrollbar> _horizontalScrollbar;
  Ref<Scrollbar> _verticalScrollbar;
  ScrollbarVisibility _horizontalVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility _verticalVisibility = ScrollbarVisibility::Permanent;
  ScrollRectEvent _onValueChanged;

  Vector2 _pointerStartLocalCursor;
  Vector2 _contentStartPosition;
  Bounds _contentBounds;
  Bounds _viewBounds;
  Vector2 _velocity;
  bool _dragging = false;
  bool _scrolling = false;
  Vector2 _prevPosition;
  Bounds _prevContentBounds;
  Bounds _prevViewBounds;
  bool _hasPrev = false;
};

}  // namespace Engine
