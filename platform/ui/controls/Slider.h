#pragma once
// A slider: a value between minValue and maxValue (whole numbers when
// asked), shown by a fill rect and a handle rect whose anchors follow the
// normalised value along the slider's direction, and changed by pressing
// and dragging along the fill's or handle's parent rect (a press on the
// handle keeps the handle's grip offset; a press elsewhere jumps there).
// onValueChanged(value) follows every change that notifies.
#include <memory>

#include "platform/ui/RectTransform.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/UIEvent.h"

namespace Engine {

class Slider : public ComponentOf<Slider, Selectable>,
               public IDragHandler,
               public IInitializePotentialDragHandler,
               public RectTransformDimensionsListener {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  using SliderEvent = UIEvent<float>;

  Slider() = default;
  Slider(const Slider& other) = default;

  RectTransform* fillRect() const;
  void SetFillRect(RectTransform* rect);
  RectTransform* handleRect() const;
  void SetHandleRect(RectTransform* rect);
  Direction direction() const { return _direction; }
  void SetDirection(Direction value);
  float minValue() const { return _minValue; }
  void SetMinValue(float value);
  float maxValue() const { return _maxValue; }
  void SetMaxValue(float value);
  bool wholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool value);

  float value() const;
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // 0..1 between min and max (0 when they are equal).
  float normalizedValue() const;
  void SetNormalizedValue(float value) { SetValue(Mathf::Lerp(_minValue, _maxValue, value)); }

  SliderEvent& onValueChanged() { return _onValueChanged; }
  const SliderEvent& onValueChanged() const { return _onValueChanged; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

  void VisitReferences(ReferenceVisitor& v) override;

 protected:
  void OnEnable() override;

 private:
  int axis() const { return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1; }
  bool reverseValue() const { return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom; }
  bool MayDrag(const PointerEventData& eventData) const;
  float ClampValue(float input) const;
  void Set(float input, bool sendCallback);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData, const Camera* camera);
  RectTransform* ClickRect() const;

  Ref<RectTransform> _fillRect;
  Ref<RectTransform> _handleRect;
  Direction _direction = Direction::LeftToRight;
  float _minValue = 0.0f;
  float _maxValue = 1.0f;
  bool _wholeNumbers = false;
  float _value = 0.0f;
  Vector2 _offset;
  SliderEvent _onValueChanged;
};

}  // namespace Engine
