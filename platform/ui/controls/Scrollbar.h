#pragma once
// A scrollbar: a value 0..1 (snapped to numberOfSteps when above 1) and a
// handle whose size is the visible fraction; the handle's anchors span
// [value * (1 - size), value * (1 - size) + size] along its direction.
// Dragging the handle moves the value; a press on the track beside the
// handle pages by one size towards the press every frame while held.
#include <memory>

#include "platform/ui/RectTransform.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/UIEvent.h"

namespace Engine {

class Scrollbar : public ComponentOf<Scrollbar, Selectable>,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler,
                  public RectTransformDimensionsListener {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  using ScrollEvent = UIEvent<float>;

  Scrollbar() = default;
  Scrollbar(const Scrollbar& other) = default;

  RectTransform* handleRect() const;
  void SetHandleRect(RectTransform* rect);
  Direction direction() const { return _direction; }
  void SetDirection(Direction value);
  float value() const;
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float size() const { return _size; }
  void SetSize(float value);
  int numberOfSteps() const { return _numberOfSteps; }
  void SetNumberOfSteps(int value);

  ScrollEvent& onValueChanged() { return _onValueChanged; }
  const ScrollEvent& onValueChanged() const { return _onValueChanged; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

  void VisitReferences(ReferenceVisitor& v) override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  int axis() const { return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1; }
  bool reverseValue() const { return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom; }
  RectTransform* containerRect() const;
  bool MayDrag(const PointerEventData& eventData) const;
  void Set(float input, bool sendCallback);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);
  void ClickRepeat();

  Ref<RectTransform> _handleRect;
  Direction _direction = Direction::LeftToRight;
  float _value = 0.0f;
  float _size = 0.2f;
  int _numberOfSteps = 0;
  ScrollEvent _onValueChanged;
  Vector2 _offset;
  bool _pointerDownAndNotDragging = false;
  Vector2 _pressPosition;
  Ref<Camera> _pressCamera;
};

}  // namespace Engine
