/*
 * Lays out trees of rects: a changed rect marks the outermost group enclosing it, the marks gather
 * in a shared queue, and an end-of-frame hook rebuilds the queued roots. A rebuild computes sizes
 * from the children up and then applies them from the parents down, first for the horizontal axis
 * and then for the vertical, so heights can depend on finished widths. Groups collect their
 * children in the horizontal calculation, and their later steps reuse that list. Sizes are read
 * through LayoutUtility, which settles competing values on one object by priority.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Engine {

namespace {

template <class I>
std::vector<I*> EnabledOf(const SceneObject* o) {
  std::vector<I*> out;
  if (o == nullptr) return out;
  for (const auto& c : o->components()) {
    auto* i = dynamic_cast<I*>(c.get());
    if (i != nullptr && c->isActiveAndEnabled()) out.push_back(i);
  }
  return out;
}

// Counts the ancestors: 0 for a top-level object, 2 for a grandchild. RebuildPending sorts by it.
int Depth(const RectTransform* rt) {
  int d = 0;
  for (const SceneObject* o = rt->sceneObject(); o != nullptr && o->parent() != nullptr; o = o->parent()) ++d;
  return d;
}

// Rebuild queues. `queue` holds the roots of the coming pass; while the pass
// runs it is walked by index, so roots marked meanwhile join it. `deferred`
// takes the marks of layout groups made during the pass.
struct RebuildState {
  std::vector<Ref<RectTransform>> queue;
  // Compared by address and never dereferenced, so an entry whose object has gone does no harm
  // here.
  std::vector<const RectTransform*> queued;  // identities, for de-duplication
  std::vector<Ref<RectTransform>> deferred;
  bool inPass = false;
  bool hooked = false;
};

// A function-local static is built on first use, so marks made early in start-up find it ready.
RebuildState& State() {
  static RebuildState s;
  return s;
}

// Registers the end-of-frame pass and the reset listener once, when the first root is queued.
void EnsureHooked() {
  auto& s = State();
  if (s.hooked) return;
  s.hooked = true;
  FrameDriver::AddHook(FramePhase::EndOfFrame, [] { LayoutRebuilder::RebuildPending(); });
  FrameDriver::AddResetListener([] {
    auto& st = State();
    // A running pass is still walking the queue by index, so a reset arriving then leaves the
    // lists alone; the pass clears the queue itself at its end.
    if (st.inPass) return;
    st.queue.clear();
    st.queued.clear();
    st.deferred.clear();
  });
}

// A root is held once however many of its descendants ask for it. The identities stay until the
// pass ends, so a root also runs at most once per pass.
void Enqueue(RectTransform* root) {
  auto& s = State();
  if (std::find(s.queued.begin(), s.queued.end(), root) != s.queued.end()) return;
  EnsureHooked();
  s.queue.push_back(root);
  s.queued.push_back(root);
}

bool HasEnabledController(const RectTransform* rt) { return !EnabledOf<ILayoutController>(rt->sceneObject()).empty(); }

// Runs one calculation step over the subtree, children before parents. The walk ends at an object
// with neither an enabled layout element nor a group component.
void PerformLayoutCalculation(RectTransform* rect, void (ILayoutElement::*action)()) {
  if (rect == nullptr) return;
  SceneObject* o = rect->sceneObject();
  if (o == nullptr) return;
  auto elements = EnabledOf<ILayoutElement>(o);
  // A group counts here even when disabled, so the walk still goes through it to the children; in
  // PerformLayoutControl a disabled controller does not count.
  bool hasGroup = false;
  for (const auto& c : o->components())
    if (dynamic_cast<ILayoutGroup*>(c.get()) != nullptr) hasGroup = true;
  if (elements.empty() && !hasGroup) return;
  // Children first: a parent's sizes are made of its children's.
  const auto children = o->children();
  // The child list is a copy, so a step that alters the hierarchy does not upset the loop. A child
  // without a RectTransform becomes null and is skipped at the top of the call.
  for (const auto& child : children) PerformLayoutCalculation(dynamic_cast<RectTransform*>(child->transform()), action);
  for (auto* e : elements) (e->*action)();
}

// Applies sizes from the parents down, since a child can only divide its space once its own rect
// is set. An object without an enabled controller ends the walk, so a group below a plain object
// is not reached from here; MarkLayoutForRebuild stops climbing at such an object too and makes
// that group a root of its own.
void PerformLayoutControl(RectTransform* rect, void (ILayoutController::*action)()) {
  if (rect == nullptr) return;
  SceneObject* o = rect->sceneObject();
  if (o == nullptr) return;
  auto controllers = EnabledOf<ILayoutController>(o);
  if (controllers.empty()) return;
  // Parents first; on one object, the controllers of its own rect first.
  for (auto* c : controllers)
    if (dynamic_cast<ILayoutSelfController*>(c) != nullptr) (c->*action)();
  // The remaining controllers arrange children within this rect, so they must read its size after
  // the self controllers have changed it.
  for (auto* c : controllers)
    if (dynamic_cast<ILayoutSelfController*>(c) == nullptr) (c->*action)();
  const auto children = o->children();
  for (const auto& child : children) PerformLayoutControl(dynamic_cast<RectTransform*>(child->transform()), action);
}

// The order of the four steps matters. The horizontal calculation collects each group's children,
// and the horizontal control step fixes widths that the vertical calculation may read, as the grid
// does to find its row count.
void Rebuild(RectTransform* root) {
  PerformLayoutCalculation(root, &ILayoutElement::CalculateLayoutInputHorizontal);
  PerformLayoutControl(root, &ILayoutController::SetLayoutHorizontal);
  PerformLayoutCalculation(root, &ILayoutElement::CalculateLayoutInputVertical);
  PerformLayoutControl(root, &ILayoutController::SetLayoutVertical);
}

}  // namespace

// ---- utility ----

float LayoutUtility::GetLayoutProperty(const RectTransform* rect,
                                       const std::function<float(const ILayoutElement&)>& property,
                                       float defaultValue, const ILayoutElement** source) {
  // The source is cleared first, so it stays null when the default value is returned.
  if (source != nullptr) *source = nullptr;
  if (rect == nullptr) return 0.0f;
  float value = defaultValue;
  int maxPriority = INT_MIN;
  for (auto* e : EnabledOf<ILayoutElement>(rect->sceneObject())) {
    const int priority = e->layoutPriority();
    // Higher priority wins whatever the size, and equal priority takes the larger value. With 50
    // at priority 0 and 30 at priority 1 the result is 30; with both at priority 0 it is 50.
    if (priority < maxPriority) continue;
    const float v = property(*e);
    // A negative value means no opinion. It is passed over before maxPriority changes, so a
    // high-priority element answering -1 does not hide a lower one answering 50.
    if (v < 0.0f) continue;
    if (priority > maxPriority) {
      value = v;
      maxPriority = priority;
      if (source != nullptr) *source = e;
    } else if (v > value) {
      value = v;
      if (source != nullptr) *source = e;
    }
  }
  return value;
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
  return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f)
                   : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f);
}

// The preferred size is never below the minimum: a minimum of 80 with a preferred 50 gives 80. The
// two are looked up separately, so they may come from different elements.
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
  if (axis == 0)
    return std::max(GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0.0f),
                    GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0.0f));
  return std::max(GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0.0f),
                  GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0.0f));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
  return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0.0f)
                   : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

// ---- rebuilder ----

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  // A null rect is dropped here, so callers can pass the result of a failed cast.
  if (IsNull(rect) || rect->sceneObject() == nullptr) return;
  RectTransform* root = rect;
  // Climbs while the direct parent has an enabled group, because a change in a child's size can
  // alter every group around it. An item in a column inside a row thus marks the row. The first
  // parent without an enabled group ends the climb.
  for (RectTransform* parent = rect->parentRectTransform(); parent != nullptr; parent = parent->parentRectTransform()) {
    if (EnabledOf<ILayoutGroup>(parent->sceneObject()).empty()) break;
    root = parent;
  }
  // With no group above it and no enabled controller on it, the rect has nothing that would
  // arrange it, so nothing is queued.
  if (root == rect && !HasEnabledController(root)) return;
  Enqueue(root);
}

// Rebuilds at once from the given rect, without climbing to enclosing groups. The queue is not
// touched, so a pending mark for the same rect still runs later. No pass is flagged meanwhile, so
// marks made by groups during this call are queued and not deferred.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
  if (IsNull(layoutRoot)) return;
  Rebuild(layoutRoot);
}

void LayoutRebuilder::RebuildPending() {
  auto& s = State();
  // A call from inside a rebuild returns here, as the outer call is already working through the
  // queue.
  if (s.inPass) return;
  if (s.queue.empty() && s.deferred.empty()) return;
  s.inPass = true;
  // Outer roots first.
  std::stable_sort(s.queue.begin(), s.queue.end(), [](const auto& a, const auto& b) {
    // A rect that no longer exists counts as depth 0; the loop below skips it. Roots of equal
    // depth keep the order in which they were marked.
    const RectTransform *pa = a.Get(), *pb = b.Get();
    return (pa != nullptr ? Depth(pa) : 0) < (pb != nullptr ? Depth(pb) : 0);
  });
  constexpr std::size_t kMaxRoots = 100000;  // a runaway chain of marks stops here
  // The size is read again on each turn because a rebuild may append roots. These run in the order
  // they arrive, after the sorted ones.
  for (std::size_t i = 0; i < s.queue.size(); ++i) {
    if (i >= kMaxRoots) {
      Debug::LogError("layout rebuild: too many layout roots marked in one pass");
      break;
    }
    // The plain pointer is taken out before rebuilding, since a mark made meanwhile can make the
    // vector move its entries.
    RectTransform* root = s.queue[i].Get();
    if (root == nullptr || root->sceneObject() == nullptr) continue;
    // An exception is logged and the loop goes on, so one failing root neither holds up the others
    // nor leaves inPass set, which would block later passes.
    try {
      Rebuild(root);
    } catch (const std::exception& e) {
      Debug::LogException(e, root);
    }
  }
  // Roots left over after the limit above are dropped here along with the finished ones.
  s.queue.clear();
  s.queued.clear();
  s.inPass = false;
  // The deferred marks are queued again only after inPass is cleared and the identities are gone,
  // so a root that ran in this pass can be taken again. They wait for the next call, so a group
  // that marks itself during each rebuild costs one pass at a time and not an endless loop.
  auto deferred = std::move(s.deferred);
  s.deferred.clear();
  for (auto& w : deferred)
    if (RectTransform* rt = w.Get()) MarkLayoutForRebuild(rt);
}

bool LayoutRebuilder::IsRebuildingLayout() { return State().inPass; }

// During a pass this still includes roots already rebuilt, because the queue is emptied only at
// the end.
std::size_t LayoutRebuilder::PendingCount() { return State().queue.size() + State().deferred.size(); }

// ---- layout group ----

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void LayoutGroup::SetPadding(const RectOffset& value) { SetProperty(_padding, value); }
void LayoutGroup::SetChildAlignment(TextAnchor value) { SetProperty(_childAlignment, value); }

// Marks directly, without the enabled check in SetDirty, so that enclosing groups close the gap.
void LayoutGroup::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

void LayoutGroup::SetDirty() {
  if (!isActiveAndEnabled()) return;
  RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  // A group often dirties itself while its own rect is being set. Such a mark is kept aside until
  // the pass is over and does not join the running queue.
  if (LayoutRebuilder::IsRebuildingLayout()) {
    State().deferred.push_back(rt);
    return;
  }
  LayoutRebuilder::MarkLayoutForRebuild(rt);
}

// Refreshes the child list that the other three steps rely on, so derived groups call it before
// they measure. Inactive children, those without a RectTransform and those with an enabled ignorer
// asking to be left out take no space.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  _rectChildren.clear();
  SceneObject* o = sceneObject();
  if (o == nullptr) return;
  for (const auto& child : o->children()) {
    auto* rt = dynamic_cast<RectTransform*>(child->transform());
    if (rt == nullptr || !child->activeInHierarchy()) continue;
    bool ignored = false;
    for (auto* ignorer : EnabledOf<ILayoutIgnorer>(child.get()))
      if (ignorer->ignoreLayout()) ignored = true;
    if (!ignored) _rectChildren.push_back(rt);
  }
}

// Gives the distance from the left or top edge to the start of the content. With 200 available,
// content of 100, padding of 10 on both sides and centred alignment, the surplus is 80 and the
// result 10 + 40 = 50. A negative surplus shifts the content the other way, so a centred overflow
// spreads to both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float requiredSpace =
      requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? _padding.horizontal() : _padding.vertical());
  const RectTransform* rt = rectTransform();
  const float availableSpace = rt != nullptr ? rt->rect().size()[axis] : 0.0f;
  const float surplusSpace = availableSpace - requiredSpace;
  return static_cast<float>(axis == 0 ? _padding.left : _padding.top) + surplusSpace * GetAlignmentOnAxis(axis);
}

// Reads the anchor as a cell of a three by three table numbered row by row. Value 5 is column 2
// and row 1, giving 1 across and 0.5 down.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(_childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  _totalMinSize[axis] = totalMin;
  _totalPreferredSize[axis] = totalPreferred;
  _totalFlexibleSize[axis] = totalFlexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
  SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor) {
  if (rect == nullptr) return;
  // With both anchors on the parent's top left corner, sizeDelta is the size itself and
  // anchoredPosition is measured from that corner.
  rect->SetAnchorMin(Vector2::up);
  rect->SetAnchorMax(Vector2::up);
  Vector2 sizeDelta = rect->sizeDelta();
  sizeDelta[axis] = size;
  rect->SetSizeDelta(sizeDelta);
  Vector2 anchored = rect->anchoredPosition();
  // Positions refer to the pivot, and y points up while layout distances run down, hence the minus
  // signs. With pos 10, size 100, pivot 0.5 and scale 1, x becomes 60 and y becomes -60.
  anchored[axis] = axis == 0 ? pos + size * rect->pivot()[axis] * scaleFactor
                             : -pos - size * (1.0f - rect->pivot()[axis]) * scaleFactor;
  rect->SetAnchoredPosition(anchored);
}

// Places the child without resizing it, for groups that do not control the child's size on this
// axis.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) {
  if (rect == nullptr) return;
  rect->SetAnchorMin(Vector2::up);
  rect->SetAnchorMax(Vector2::up);
  const float size = rect->sizeDelta()[axis];
  Vector2 anchored = rect->anchoredPosition();
  anchored[axis] = axis == 0 ? pos + size * rect->pivot()[axis] * scaleFactor
                             : -pos - size * (1.0f - rect->pivot()[axis]) * scaleFactor;
  rect->SetAnchoredPosition(anchored);
}

// ---- horizontal or vertical ----

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                     bool childForceExpand, float& min, float& preferred,
                                                     float& flexible) const {
  // An uncontrolled child counts with its present size as both minimum and preferred, so it is
  // never asked to shrink or stretch by its own wish.
  if (!controlSize) {
    min = child->sizeDelta()[axis];
    preferred = min;
    flexible = 0.0f;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Forced expansion gives a child at least one share of the spare space; a larger flexible value
  // is kept.
  if (childForceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
  const bool useScale = axis == 0 ? _childScaleWidth : _childScaleHeight;
  const bool childForceExpandSize = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;

  float totalMin = combinedPadding;
  float totalPreferred = combinedPadding;
  float totalFlexible = 0.0f;
  // True when the axis runs across the group's direction: axis 0 of a vertical group or axis 1 of
  // a horizontal one. Sizes across take the largest child, sizes along add up.
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto& children = rectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, childForceExpandSize, min, preferred, flexible);
    if (useScale) {
      const float scaleFactor = child->localScale()[axis];
      min *= scaleFactor;
      preferred *= scaleFactor;
      flexible *= scaleFactor;
    }
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + _spacing;
      totalPreferred += preferred + _spacing;
      totalFlexible += flexible;
    }
  }
  // The loop adds a gap after each child, so the last is taken back. Children of 100 and 50 with
  // spacing 5 and padding 20 in total give 20 + 105 + 55 - 5 = 175.
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= _spacing;
    totalPreferred -= _spacing;
  }
  // Keeps the range from minimum to preferred from being negative; SetChildrenAlongAxis divides by
  // it.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const RectTransform* self = rectTransform();
  if (self == nullptr) return;
  const float size = self->rect().size()[axis];
  const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
  const bool useScale = axis == 0 ? _childScaleWidth : _childScaleHeight;
  const bool childForceExpandSize = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
  const float alignmentOnAxis = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const float combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());

  // Snapshot: setting a child's rect may re-enter the layout bookkeeping.
  const std::vector<RectTransform*> children = rectChildren();
  const int count = static_cast<int>(children.size());
  auto childAt = [&](int k) { return children[static_cast<std::size_t>(_reverseArrangement ? count - 1 - k : k)]; };

  if (alongOtherAxis) {
    const float innerSize = size - combinedPadding;
    for (int k = 0; k < count; ++k) {
      RectTransform* child = childAt(k);
      float min, preferred, flexible;
      GetChildSizes(child, axis, controlSize, childForceExpandSize, min, preferred, flexible);
      const float scaleFactor = useScale ? child->localScale()[axis] : 1.0f;
      // Without a flexible share the child stops at its preferred size, otherwise it may fill the
      // inner space. With 180 inside, a minimum of 50 and a preferred 100, it gets 100, or 180 if
      // flexible.
      const float requiredSpace = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
      const float startOffset = GetStartOffset(axis, requiredSpace * scaleFactor);
      if (controlSize) {
        SetChildAlongAxisWithScale(child, axis, startOffset, requiredSpace, scaleFactor);
      } else {
        // The child keeps its own size and is aligned in the space reserved for it: 100 in a cell
        // of 180, centred, starts 40 in.
        const float offsetInCell = (requiredSpace - child->sizeDelta()[axis]) * alignmentOnAxis;
        SetChildAlongAxisWithScale(child, axis, startOffset + offsetInCell, scaleFactor);
      }
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float itemFlexibleMultiplier = 0.0f;
  const float surplusSpace = size - GetTotalPreferredSize(axis);
  if (surplusSpace > 0.0f) {
    // Spare space is used in one of two ways. With nothing flexible the whole block is moved by
    // the alignment; padding is taken off first because GetStartOffset adds it again. Otherwise it
    // is shared out: 300 available, 200 preferred and a flexible total of 2 give 50 per unit.
    if (GetTotalFlexibleSize(axis) == 0.0f)
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - combinedPadding);
    else if (GetTotalFlexibleSize(axis) > 0.0f)
      itemFlexibleMultiplier = surplusSpace / GetTotalFlexibleSize(axis);
  }
  float minMaxLerp = 0.0f;
  // Below the preferred total, all children shrink by the same fraction of their own range. A
  // minimum of 100, a preferred 200 and a size of 150 give 0.5, halfway for each. Equal totals
  // keep 0, which avoids dividing by zero.
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));

  for (int k = 0; k < count; ++k) {
    RectTransform* child = childAt(k);
    float min, preferred, flexible;
    GetChildSizes(child, axis, controlSize, childForceExpandSize, min, preferred, flexible);
    const float scaleFactor = useScale ? child->localScale()[axis] : 1.0f;
    float childSize = Mathf::Lerp(min, preferred, minMaxLerp);
    childSize += flexible * itemFlexibleMultiplier;
    if (controlSize) {
      SetChildAlongAxisWithScale(child, axis, pos, childSize, scaleFactor);
    } else {
      const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignmentOnAxis;
      SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scaleFactor);
    }
    // Advances by the scaled size, matching the totals from CalcAlongAxis, which were scaled too.
    pos += childSize * scaleFactor + _spacing;
  }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- grid ----

namespace {
// Rounds up with a small allowance, so a float quotient a hair above a whole number does not add a
// line: 6 by 3 gives 2, and 7 by 3 gives 3.
int CeilCount(int count, int per) {
  return Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(per) - 0.001f);
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int count = static_cast<int>(rectChildren().size());
  int minColumns = 0;
  int preferredColumns = 0;
  if (_constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = _constraintCount;
  } else if (_constraint == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilCount(count, _constraintCount);
  } else {
    minColumns = 1;
    // Without a constraint the grid prefers a roughly square shape: 10 children ask for 4 columns,
    // though 1 is enough as a minimum.
    preferredColumns = Mathf::CeilToInt(std::sqrt(static_cast<float>(count)));
  }
  const float h = static_cast<float>(padding().horizontal());
  SetLayoutInputForAxis(h + (_cellSize.x + _spacing.x) * static_cast<float>(minColumns) - _spacing.x,
                        h + (_cellSize.x + _spacing.x) * static_cast<float>(preferredColumns) - _spacing.x, -1.0f, 0);
}

// In the unconstrained case the row count follows from the rect's width, which is settled by the
// time this step runs.
void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int count = static_cast<int>(rectChildren().size());
  int minRows = 0;
  if (_constraint == Constraint::FixedColumnCount) {
    minRows = CeilCount(count, _constraintCount);
  } else if (_constraint == Constraint::FixedRowCount) {
    minRows = _constraintCount;
  } else {
    const RectTransform* rt = rectTransform();
    const float width = rt != nullptr ? rt->rect().width : 0.0f;
    const int cellCountX = std::max(
        1, Mathf::FloorToInt((width - static_cast<float>(padding().horizontal()) + _spacing.x + 0.001f) /
                             (_cellSize.x + _spacing.x)));
    minRows = Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cellCountX));
  }
  const float minSpace =
      static_cast<float>(padding().vertical()) + (_cellSize.y + _spacing.y) * static_cast<float>(minRows) - _spacing.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const std::vector<RectTransform*> children = rectChildren();
  const int count = static_cast<int>(children.size());
  if (axis == 0) {
    // The horizontal step only sizes the cells; the vertical step places them.
    for (RectTransform* child : children) {
      child->SetAnchorMin(Vector2::up);
      child->SetAnchorMax(Vector2::up);
      child->SetSizeDelta(_cellSize);
    }
    return;
  }
  const RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  const float width = rt->rect().size().x;
  const float height = rt->rect().size().y;

  int cellCountX = 1;
  int cellCountY = 1;
  if (_constraint == Constraint::FixedColumnCount) {
    cellCountX = _constraintCount;
    // Whole-number rounding up: 10 children in 4 columns need 2 full rows and one more.
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (_constraint == Constraint::FixedRowCount) {
    cellCountY = _constraintCount;
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    // A step of zero or less would never use up the width, so the columns count as unlimited.
    // Otherwise one spacing is added because n cells have n - 1 gaps: 320 wide with cells of 100
    // and spacing 10 gives 330 / 110 = 3. The 0.001 absorbs rounding, and at least one column
    // remains.
    if (_cellSize.x + _spacing.x <= 0.0f)
      cellCountX = INT_MAX;
    else
      cellCountX = std::max(1, Mathf::FloorToInt((width - static_cast<float>(padding().horizontal()) + _spacing.x +
                                                  0.001f) / (_cellSize.x + _spacing.x)));
    if (_cellSize.y + _spacing.y <= 0.0f)
      cellCountY = INT_MAX;
    else
      cellCountY = std::max(1, Mathf::FloorToInt((height - static_cast<float>(padding().vertical()) + _spacing.y +
                                                  0.001f) / (_cellSize.y + _spacing.y)));
  }

  // An odd corner value mirrors the columns, and a value of 2 or more mirrors the rows.
  const int cornerX = static_cast<int>(_startCorner) % 2;
  const int cornerY = static_cast<int>(_startCorner) / 2;
  // Clamp(v, 1, max) with the lower bound first, so no children gives 0.
  auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
  int cellsPerMainAxis, actualCellCountX, actualCellCountY;
  if (_startAxis == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    // Counts the columns in use, not those that would fit, so that alignment treats the occupied
    // block as the content. Three children where five fit make a block three wide.
    actualCellCountX = clamp(cellCountX, 1, count);
    actualCellCountY = clamp(cellCountY, 1, Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis)));
  } else {
    cellsPerMainAxis = cellCountY;
    actualCellCountY = clamp(cellCountY, 1, count);
    actualCellCountX = clamp(cellCountX, 1, Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis)));
  }

  const Vector2 requiredSpace{
      static_cast<float>(actualCellCountX) * _cellSize.x + static_cast<float>(actualCellCountX - 1) * _spacing.x,
      static_cast<float>(actualCellCountY) * _cellSize.y + static_cast<float>(actualCellCountY - 1) * _spacing.y};
  const Vector2 startOffset{GetStartOffset(0, requiredSpace.x), GetStartOffset(1, requiredSpace.y)};

  for (int i = 0; i < count; ++i) {
    int positionX, positionY;
    if (_startAxis == Axis::Horizontal) {
      // The main axis fills first. With 3 cells per row, child 7 lands in column 1 of row 2, both
      // counted from 0.
      positionX = i % cellsPerMainAxis;
      positionY = i / cellsPerMainAxis;
    } else {
      positionX = i / cellsPerMainAxis;
      positionY = i % cellsPerMainAxis;
    }
    // Mirrors within the occupied block: of 3 columns, 0 becomes 2 and 1 stays.
    if (cornerX == 1) positionX = actualCellCountX - 1 - positionX;
    if (cornerY == 1) positionY = actualCellCountY - 1 - positionY;
    RectTransform* child = children[static_cast<std::size_t>(i)];
    SetChildAlongAxis(child, 0, startOffset.x + (_cellSize.x + _spacing.x) * static_cast<float>(positionX), _cellSize.x);
    SetChildAlongAxis(child, 1, startOffset.y + (_cellSize.y + _spacing.y) * static_cast<float>(positionY), _cellSize.y);
  }
}

// ---- layout element ----

void LayoutElement::SetDirty(bool evenIfDisabled) {
  if (!evenIfDisabled && !isActiveAndEnabled()) return;
  LayoutRebuilder::MarkLayoutForRebuild(dynamic_cast<RectTransform*>(transform()));
}

// ---- content size fitter ----

RectTransform* ContentSizeFitter::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void ContentSizeFitter::SetHorizontalFit(FitMode v) {
  // Setting the same mode again returns early and causes no rebuild.
  if (_horizontalFit == v) return;
  _horizontalFit = v;
  SetDirty();
}
void ContentSizeFitter::SetVerticalFit(FitMode v) {
  if (_verticalFit == v) return;
  _verticalFit = v;
  SetDirty();
}

void ContentSizeFitter::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(rectTransform()); }

// Marks made during a pass are not deferred as a group's are; they go straight to the running
// queue, where a root already listed is not added twice.
void ContentSizeFitter::SetDirty() {
  if (!isActiveAndEnabled()) return;
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Sizes the rect from the layout elements on the same object, so the calculation step for this
// axis must have run before. Any mode other than Unconstrained and MinSize takes the preferred
// size, which already includes the minimum.
void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
  const FitMode fitting = axis == 0 ? _horizontalFit : _verticalFit;
  if (fitting == FitMode::Unconstrained) return;
  RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  const float size = fitting == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
  rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

}  // namespace Engine
