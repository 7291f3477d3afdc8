#pragma once
// Automatic layout of UI elements.
//
// Layout elements report sizes (minimum, preferred, flexible) along each
// axis; layout controllers set rect sizes and positions from them. A layout
// group places its children; a content size fitter sizes its own rect; a
// layout element overrides the sizes the other elements of its object report.
//
// A layout pass over a layout root runs in four steps, so that heights can
// depend on widths:
//   1. horizontal input, bottom up (children before parents): every enabled
//      layout element computes its horizontal sizes;
//   2. horizontal control, top down: self controllers (fitters) first, then
//      the other controllers (groups) of each object, then its children;
//   3. and 4. the same for the vertical axis.
// The recursion of the input steps goes only through objects that carry a
// layout element or group; that of the control steps only through objects
// that carry a controller.
//
// When is layout run? A change that alters sizes marks the layout for
// rebuild (LayoutRebuilder::MarkLayoutForRebuild): the mark climbs to the
// outermost enabled layout group above, and that root is laid out once, at
// the end of the frame (after LateUpdate), together with every other marked
// root, outer roots first. ForceRebuildLayoutImmediate lays a root out at
// once. Marks made while the end-of-frame pass runs join that pass when their
// root is not already in it; layout groups that are marked during the pass
// (because the pass resized them) are laid out again the next frame.
//
// Sizes along an axis, as LayoutUtility combines them for one object: of the
// enabled layout elements on the object, those with the highest layout
// priority that report a value >= 0 decide, and among them the largest value
// wins; with none, the default (0). The preferred size is at least the
// minimum size.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/text/TextGenerator.h"

namespace Engine {

// The nine places of an element in a rectangle; shared with text alignment.
using TextAnchor = TextAlignment;

// Reports sizes to layout controllers.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Called before the sizes of that axis are read in a layout pass.
  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  virtual int layoutPriority() const = 0;
};

// Sets rect sizes and positions in a layout pass.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};
// A controller of its children's rects.
class ILayoutGroup : public ILayoutController {};
// A controller of its own rect.
class ILayoutSelfController : public ILayoutController {};

// An element that layout groups leave out when ignoreLayout is true.
class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

// Padding of a layout group, in canvas units.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

class LayoutUtility {
 public:
  LayoutUtility() = delete;
  // axis 0 horizontal, 1 vertical.
  static float GetMinSize(const RectTransform* rect, int axis);
  static float GetPreferredSize(const RectTransform* rect, int axis);
  static float GetFlexibleSize(const RectTransform* rect, int axis);
  static float GetMinWidth(const RectTransform* rect) { return GetMinSize(rect, 0); }
  static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
  static float GetFlexibleWidth(const RectTransform* rect) { return GetFlexibleSize(rect, 0); }
  static float GetMinHeight(const RectTransform* rect) { return GetMinSize(rect, 1); }
  static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
  static float GetFlexibleHeight(const RectTransform* rect) { return GetFlexibleSize(rect, 1); }
  // The combined value of one property over the object's layout elements
  // (see the header comment); `source` receives the deciding element.
  static float GetLayoutProperty(const RectTransform* rect, const std::function<float(const ILayoutElement&)>& property,
                                 float defaultValue, const ILayoutElement** source = nullptr);
};

class LayoutRebuilder {
 public:
  LayoutRebuilder() = delete;
  // Marks the layout that `rect` takes part in for the end-of-frame pass.
  // Nothing happens when neither it nor an enabled group above controls it.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // Lays out `layoutRoot` and everything below it now.
  static void ForceRebuildLayoutImmediate(RectTransform* layoutRoot);
  // Runs the end-of-frame pass now over every marked root.
  static void RebuildPending();
  // True while the end-of-frame pass runs.
  static bool IsRebuildingLayout();
  // Roots waiting for the end-of-frame pass (diagnostics and tests).
  static std::size_t PendingCount();
};

// The base of layout groups: the active children that do not ignore layout
// (rectChildren), padding, child alignment, and the sizes the group reports
// as a layout element.
class LayoutGroup : public Component,
                    public ILayoutElement,
                    public ILayoutGroup,
                    public RectTransformDimensionsListener {
 public:
  RectOffset padding() const { return _padding; }
  void SetPadding(const RectOffset& value);
  TextAnchor childAlignment() const { return _childAlignment; }
  void SetChildAlignment(TextAnchor value);

  RectTransform* rectTransform() const;
  const std::vector<RectTransform*>& rectChildren() const { return _rectChildren; }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override = 0;
  float minWidth() const override { return _totalMinSize.x; }
  float preferredWidth() const override { return _totalPreferredSize.x; }
  float flexibleWidth() const override { return _totalFlexibleSize.x; }
  float minHeight() const override { return _totalMinSize.y; }
  float preferredHeight() const override { return _totalPreferredSize.y; }
  float flexibleHeight() const override { return _totalFlexibleSize.y; }
  int layoutPriority() const override { return 0; }

  void OnRectTransformDimensionsChange() override { SetDirty(); }

 protected:
  LayoutGroup() = default;
  LayoutGroup(const LayoutGroup&) = default;

  void OnEnable() override { SetDirty(); }
  void OnDisable() override;
  void OnTransformChildrenChanged() override { SetDirty(); }

  // Marks the layout; while the end-of-frame pass runs, for the next frame.
  void SetDirty();
  template <class T>
  void SetProperty(T& field, const T& value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }

  float GetTotalMinSize(int axis) const { return _totalMinSize[axis]; }
  float GetTotalPreferredSize(int axis) const { return _totalPreferredSize[axis]; }
  float GetTotalFlexibleSize(int axis) const { return _totalFlexibleSize[axis]; }
  // Where the children's block starts along the axis: the padding plus the
  // alignment's share of the space left over.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // 0, 0.5 or 1 along the axis (left/top 0).
  float GetAlignmentOnAxis(int axis) const;
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  // Puts the child's anchors at the top left and sets its size and place
  // along the axis (pos measured from the left or top edge).
  static void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);
  static void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor);
  // The same, keeping the child's size.
  static void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor);

 private:
  RectOffset _padding;
  TextAnchor _childAlignment = TextAnchor::UpperLeft;
  std::vector<RectTransform*> _rectChildren;
  Vector2 _totalMinSize;
  Vector2 _totalPreferredSize;
  Vector2 _totalFlexibleSize;
};

// Children in a row or a column.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return _spacing; }
  void SetSpacing(float v) { SetProperty(_spacing, v); }
  bool childForceExpandWidth() const { return _childForceExpandWidth; }
  void SetChildForceExpandWidth(bool v) { SetProperty(_childForceExpandWidth, v); }
  bool childForceExpandHeight() const { return _childForceExpandHeight; }
  void SetChildForceExpandHeight(bool v) { SetProperty(_childForceExpandHeight, v); }
  bool childControlWidth() const { return _childControlWidth; }
  void SetChildControlWidth(bool v) { SetProperty(_childControlWidth, v); }
  bool childControlHeight() const { return _childControlHeight; }
  void SetChildControlHeight(bool v) { SetProperty(_childControlHeight, v); }
  bool childScaleWidth() const { return _childScaleWidth; }
  void SetChildScaleWidth(bool v) { SetProperty(_childScaleWidth, v); }
  bool childScaleHeight() const { return _childScaleHeight; }
  void SetChildScaleHeight(bool v) { SetProperty(_childScaleHeight, v); }
  bool reverseArrangement() const { return _reverseArrangement; }
  void SetReverseArrangement(bool v) { SetProperty(_reverseArrangement, v); }

 protected:
  HorizontalOrVerticalLayoutGroup() = default;
  HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool childForceExpand, float& min,
                     float& preferred, float& flexible) const;

  float _spacing = 0.0f;
  bool _childForceExpandWidth = true;
  bool _childForceExpandHeight = true;
  bool _childControlWidth = true;
  bool _childControlHeight = true;
  bool _childScaleWidth = false;
  bool _childScaleHeight = false;
  bool _reverseArrangement = false;
};

class HorizontalLayoutGroup : public ComponentOf<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
 public:
  HorizontalLayoutGroup() = default;
  HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public ComponentOf<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
 public:
  VerticalLayoutGroup() = default;
  VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
};

// Children in cells of one size, row by row or column by column.
//
// Cells per row (startAxis Horizontal) or per column: the constraint's count,
// or with Flexible as many as fit the rect (at least 1). The block of used
// cells is aligned in the padded rect by childAlignment; the first cell sits
// at startCorner. Children are sized to cellSize.
class GridLayoutGroup : public ComponentOf<GridLayoutGroup, LayoutGroup> {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  GridLayoutGroup() = default;
  GridLayoutGroup(const GridLayoutGroup&) = default;

  Corner startCorner() const { return _startCorner; }
  void SetStartCorner(Corner v) { SetProperty(_startCorner, v); }
  Axis startAxis() const { return _startAxis; }
  void SetStartAxis(Axis v) { SetProperty(_startAxis, v); }
  Vector2 cellSize() const { return _cellSize; }
  void SetCellSize(Vector2 v) { SetProperty(_cellSize, v); }
  Vector2 spacing() const { return _spacing; }
  void SetSpacing(Vector2 v) { SetProperty(_spacing, v); }
  Constraint constraint() const { return _constraint; }
  void SetConstraint(Constraint v) { SetProperty(_constraint, v); }
  // At least 1.
  int constraintCount() const { return _constraintCount; }
  void SetConstraintCount(int v) { SetProperty(_constraintCount, v < 1 ? 1 : v); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

 private:
  void SetCellsAlongAxis(int axis);

  Corner _startCorner = Corner::UpperLeft;
  Axis _startAxis = Axis::Horizontal;
  Vector2 _cellSize{100.0f, 100.0f};
  Vector2 _spacing{0.0f, 0.0f};
  Constraint _constraint = Constraint::Flexible;
  int _constraintCount = 2;
};

// Overrides the sizes the other elements of its object report (values < 0
// leave a size to them), or takes the object out of its group's layout.
class LayoutElement : public ComponentOf<LayoutElement>, public ILayoutElement, public ILayoutIgnorer {
 public:
  LayoutElement() = default;
  LayoutElement(const LayoutElement&) = default;

  bool ignoreLayout() const override { return _ignoreLayout; }
  void SetIgnoreLayout(bool v) { SetProperty(_ignoreLayout, v); }
  float minWidth() const override { return _minWidth; }
  void SetMinWidth(float v) { SetProperty(_minWidth, v); }
  float minHeight() const override { return _minHeight; }
  void SetMinHeight(float v) { SetProperty(_minHeight, v); }
  float preferredWidth() const override { return _preferredWidth; }
  void SetPreferredWidth(float v) { SetProperty(_preferredWidth, v); }
  float preferredHeight() const override { return _preferredHeight; }
  void SetPreferredHeight(float v) { SetProperty(_preferredHeight, v); }
  float flexibleWidth() const override { return _flexibleWidth; }
  void SetFlexibleWidth(float v) { SetProperty(_flexibleWidth, v); }
  float flexibleHeight() const override { return _flexibleHeight; }
  void SetFlexibleHeight(float v) { SetProperty(_flexibleHeight, v); }
  // Default 1: above the elements that report content sizes (0).
  int layoutPriority() const override { return _layoutPriority; }
  void SetLayoutPriority(int v) { SetProperty(_layoutPriority, v); }

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(true); }
  void OnTransformParentChanged() override { SetDirty(); }

 private:
  void SetDirty(bool evenIfDisabled = false);
  template <class T>
  void SetProperty(T& field, const T& value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }

  bool _ignoreLayout = false;
  float _minWidth = -1.0f;
  float _minHeight = -1.0f;
  float _preferredWidth = -1.0f;
  float _preferredHeight = -1.0f;
  float _flexibleWidth = -1.0f;
  float _flexibleHeight = -1.0f;
  int _layoutPriority = 1;
};

// Sizes its own rect (with its current anchors) to the minimum or preferred
// size of its object along each axis that is not Unconstrained.
class ContentSizeFitter : public ComponentOf<ContentSizeFitter>,
                          public ILayoutSelfController,
                          public RectTransformDimensionsListener {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

  ContentSizeFitter() = default;
  ContentSizeFitter(const ContentSizeFitter&) = default;

  FitMode horizontalFit() const { return _horizontalFit; }
  void SetHorizontalFit(FitMode v);
  FitMode verticalFit() const { return _verticalFit; }
  void SetVerticalFit(FitMode v);

  void SetLayoutHorizontal() override { HandleSelfFittingAlongAxis(0); }
  void SetLayoutVertical() override { HandleSelfFittingAlongAxis(1); }
  void OnRectTransformDimensionsChange() override { SetDirty(); }

 protected:
  void OnEnable() override { SetDirty(); }
  void OnDisable() override;

 private:
  void HandleSelfFittingAlongAxis(int axis);
  void SetDirty();
  RectTransform* rectTransform() const;

  FitMode _horizontalFit = FitMode::Unconstrained;
  FitMode _verticalFit = FitMode::Unconstrained;
};

}  // namespace Engine
