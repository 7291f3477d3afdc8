/*
 * Shows a long list or grid through a small pool of line objects that are recycled as the content
 * scrolls. Setters and item changes update counts and mark state stale; Refresh then works out
 * which lines fall in the viewport plus margin, keeps the slots that still fit, hands freed or
 * parked ones to new lines, fills them through the hooks and places them. Line positions come from
 * a lazily built table of running offsets, so each change to sizes, spacing or padding has to
 * lower _offsetsValidTo. Refresh runs from scroll events, from item changes while active, and from
 * LateUpdate whenever something is still dirty.
 */
#include "platform/ui/controls/ListView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutGroup.h"

namespace Engine {

// Members left out of this list start from their in-class defaults: no items, no slots, not
// listening, dirty. A new setting has to be added here by hand or copies will silently lose it.
ListView::ListView(const ListView& other)
    : ComponentOf<ListView>(other),
      _scrollRect(other._scrollRect),
      _cellTemplate(other._cellTemplate),
      _lineTemplate(other._lineTemplate),
      _direction(other._direction),
      _cellsPerLine(other._cellsPerLine),
      _spacing(other._spacing),
      _cellSpacing(other._cellSpacing),
      _padding(other._padding),
      _margin(other._margin) {}

ListView::~ListView() = default;

ScrollRect* ListView::scrollRect() const {
  // An explicitly set scroll rect wins; the lookup on the own object is repeated at each call and
  // not cached.
  if (ScrollRect* s = _scrollRect.Get()) return s;
  SceneObject* o = sceneObject();
  return o != nullptr ? o->GetComponent<ScrollRect>() : nullptr;
}

void ListView::SetScrollRect(ScrollRect* value) {
  // Has to come before the assignment: Listen finds its scroll rect through scrollRect(), so
  // afterwards it would try to unsubscribe from the new one.
  if (_listening) Listen(false);
  _scrollRect = value;
  if (isActiveAndEnabled()) Listen(true);
  _dirty = true;
}

void ListView::SetCellTemplate(SceneObject* value) {
  _cellTemplate = value;
  if (value != nullptr) value->SetActive(false);
  // cellsPerLine() is at least 1, so -1 can never match it and the next Refresh throws the old
  // slots away.
  _builtPerLine = -1;  // the slots are made again
  Relength();
}

void ListView::SetLineTemplate(SceneObject* value) {
  _lineTemplate = value;
  if (value != nullptr) value->SetActive(false);
  _builtPerLine = -1;
  Relength();
}

void ListView::SetDirection(Direction value) {
  _direction = value;
  _builtPerLine = -1;
  Relength();
}

void ListView::SetCellsPerLine(int value) {
  _cellsPerLine = value;
  Relength();
}

// Spacing moves lines without changing which items they hold, so the offsets are recomputed and
// the shown lines are moved but not filled again. Contrast SetCellSpacing, which can change how
// many cells fit and so goes through Relength.
void ListView::SetSpacing(float value) {
  _spacing = value;
  _offsetsValidTo = 0;
  _dirty = true;
}

void ListView::SetCellSpacing(float value) {
  _cellSpacing = value;
  Relength();
}

void ListView::SetPadding(Vector2 startEnd) {
  _padding = startEnd;
  _offsetsValidTo = 0;
  _dirty = true;
}

void ListView::SetMargin(float value) {
  _margin = std::max(0.0f, value);
  _dirty = true;
}

RectTransform* ListView::content() const {
  ScrollRect* s = scrollRect();
  return s != nullptr ? s->content() : nullptr;
}

RectTransform* ListView::viewRect() const {
  ScrollRect* s = scrollRect();
  return s != nullptr ? s->viewRect() : nullptr;
}

float ListView::AxisLength(const RectTransform* rt) const {
  if (rt == nullptr) return 0.0f;
  const Rect r = rt->rect();
  return _direction == Direction::Vertical ? r.height : r.width;
}

float ListView::viewLength() const { return AxisLength(viewRect()); }

// The fallback length for lines that have neither a lineSize answer nor a measurement. A grid
// without a line template falls back to its cell template, as a list does.
float ListView::TemplateLength() const {
  const SceneObject* t = (grid() && _lineTemplate) ? _lineTemplate.Get() : _cellTemplate.Get();
  if (t == nullptr) return 0.0f;
  return AxisLength(dynamic_cast<const RectTransform*>(t->transform()));
}

// With a fixed setting this is just that number; otherwise it is the count that fits across the
// viewport now, so it can change from one call to the next when the viewport is resized.
int ListView::cellsPerLine() const {
  if (_cellsPerLine > 0) return _cellsPerLine;
  const SceneObject* t = _cellTemplate.Get();
  const RectTransform* view = viewRect();
  if (t == nullptr || view == nullptr) return 1;
  const auto* cell = dynamic_cast<const RectTransform*>(t->transform());
  const Rect r = view->rect();
  const float across = _direction == Direction::Vertical ? r.width : r.height;
  const float one = cell == nullptr ? 0.0f : (_direction == Direction::Vertical ? cell->rect().width : cell->rect().height);
  // Written as a negated comparison so that a NaN is caught along with zero and negative sizes,
  // before the division below.
  if (!(one + _cellSpacing > 0.0f)) return 1;
  // N cells need only N - 1 gaps, so one gap is added to the width: 430 across with cells of 100
  // and gaps of 10 gives 440 / 110 = 4. The small term stops a rounding error from turning 3.99999
  // into 3.
  return std::max(1, static_cast<int>(std::floor((across + _cellSpacing) / (one + _cellSpacing) + 1e-4f)));
}

int ListView::lineCount() const { return _lineCount; }

// Recomputes the line count after a change of items or layout and asks for a full refill, since
// any shown line may now stand for other items. Measurements of lines that remain are kept by
// index; added lines start as unmeasured.
void ListView::Relength() {
  const int per = grid() ? cellsPerLine() : 1;
  // Rounds up, so a partly filled last line counts: 10 items at 4 per line make (10 + 3) / 4 = 3
  // lines.
  const int lines = _itemCount <= 0 ? 0 : (_itemCount + per - 1) / per;
  if (lines != _lineCount) {
    _lineCount = lines;
    _measured.resize(static_cast<std::size_t>(lines), -1.0f);
  }
  _offsetsValidTo = 0;
  _refilling = true;
  _dirty = true;
}

// The lineSize hook is asked first, and a negative answer passes the decision on to the
// measurement, then to the template. Lines out of range have length 0.
float ListView::LineSizeOf(int line) const {
  if (line < 0 || line >= _lineCount) return 0.0f;
  if (lineSize) {
    const float s = lineSize(line);
    if (s >= 0.0f) return s;
  }
  const float m = _measured[static_cast<std::size_t>(line)];
  return m >= 0.0f ? m : TemplateLength();
}

// Brings _offsets up to date from the first stale entry on; when nothing is stale the loop does no
// work. Answers from the lineSize hook are baked into the table here, so a changed answer moves
// later lines only after _offsetsValidTo has been lowered.
void ListView::RebuildOffsets() const {
  const auto n = static_cast<std::size_t>(_lineCount);
  if (_offsets.size() != n + 1) {
    _offsets.resize(n + 1);
    _offsetsValidTo = 0;
  }
  if (_offsetsValidTo > _lineCount) _offsetsValidTo = 0;
  if (_offsetsValidTo == 0) _offsets[0] = _padding.x;
  for (int i = _offsetsValidTo; i < _lineCount; ++i)
    _offsets[static_cast<std::size_t>(i) + 1] = _offsets[static_cast<std::size_t>(i)] + LineSizeOf(i) + _spacing;
  _offsetsValidTo = _lineCount;
}

float ListView::LineOffset(int line) const {
  RebuildOffsets();
  // line == _lineCount is allowed and gives the table's end entry, which still includes the
  // spacing after the last line.
  line = std::clamp(line, 0, _lineCount);
  return _offsets[static_cast<std::size_t>(line)];
}

float ListView::contentLength() const {
  RebuildOffsets();
  if (_lineCount == 0) return _padding.x + _padding.y;
  // Takes back the spacing added after the last line: 175 - 5 with an end padding of 20 gives 190.
  return _offsets[static_cast<std::size_t>(_lineCount)] - _spacing + _padding.y;
}

void ListView::SetLineSize(int line, float size) {
  if (line < 0 || line >= _lineCount) return;
  float& m = _measured[static_cast<std::size_t>(line)];
  // Both lengths are read through LineSizeOf and not from the measurement, because a lineSize hook
  // may override it; the difference is then zero and nothing moves.
  const float before = LineSizeOf(line);
  m = size;
  const float delta = LineSizeOf(line) - before;
  if (delta == 0.0f) return;
  // The line that was at the viewport's start stays where it is on the
  // screen while it is shown: a line above it moves the content with it.
  const float offset = scrollOffset();
  const bool anchored = _anchorLine >= 0 && line < _anchorLine &&
                        (grid() ? LineOf(_anchorLine) != nullptr : CellOf(_anchorLine) != nullptr);
  // The start of the changed line depends on the lines before it alone, so entries up to and
  // including it stay right. This must precede SetScrollOffset, whose clamp uses the new content
  // length.
  _offsetsValidTo = std::min(_offsetsValidTo, line);
  ApplyContentSize();
  if (anchored) SetScrollOffset(offset + delta);
  _dirty = true;
}

void ListView::SetItemCount(int count) {
  _itemCount = std::max(0, count);
  Relength();
  if (isActiveAndEnabled()) Refresh();
}

void ListView::InsertItems(int index, int count) {
  if (count <= 0) return;
  index = std::clamp(index, 0, _itemCount);
  // In a list the measurements shift along with their items. In a grid the items flow on into
  // other lines, so a measurement cannot follow them and stays with its line number.
  if (!grid()) _measured.insert(_measured.begin() + index, static_cast<std::size_t>(count), -1.0f);
  _itemCount += count;
  // Keeps the count in step with _measured, so Relength finds no change in the number of lines.
  if (!grid()) _lineCount = _itemCount;
  Relength();
  if (isActiveAndEnabled()) Refresh();
}

// A start index outside the items is ignored, not clamped as in InsertItems, while a count running
// past the end is cut: removing 5 from index 8 of 10 items removes 2.
void ListView::RemoveItems(int index, int count) {
  if (index < 0 || index >= _itemCount || count <= 0) return;
  count = std::min(count, _itemCount - index);
  if (!grid()) _measured.erase(_measured.begin() + index, _measured.begin() + index + count);
  _itemCount -= count;
  if (!grid()) _lineCount = _itemCount;
  Relength();
  if (isActiveAndEnabled()) Refresh();
}

void ListView::RefreshShown() {
  _refilling = true;
  _dirty = true;
  if (isActiveAndEnabled()) Refresh();
}

// An item that is not shown needs nothing here, as it is filled when its line scrolls in. If the
// hook changes the line's length, the move waits for the next Refresh.
void ListView::RefreshItem(int index) {
  if (ListCell* c = CellOf(index)) {
    if (onFillCell) onFillCell(*c);
  }
}

float ListView::scrollOffset() const {
  const RectTransform* c = content();
  if (c == nullptr) return 0.0f;
  const Vector2 p = c->anchoredPosition();
  // Vertical content moves up (positive y) as the list advances, horizontal content moves left
  // (negative x); the sign flip makes both count up from 0.
  return _direction == Direction::Vertical ? p.y : -p.x;
}

void ListView::SetScrollOffset(float offset) {
  RectTransform* c = content();
  if (c == nullptr) return;
  // Content shorter than the viewport gives a limit of 0, which pins it to the start.
  const float most = std::max(0.0f, contentLength() - viewLength());
  offset = std::clamp(offset, 0.0f, most);
  Vector2 p = c->anchoredPosition();
  if (_direction == Direction::Vertical) {
    p.y = offset;
  } else {
    p.x = -offset;
  }
  c->SetAnchoredPosition(p);
  _dirty = true;
}

// Lines up a point of the item's line with a point of the viewport; the result is not clamped.
// With a line at 600, 50 long, a viewport of 400 and both pivots 0.5, it is 600 + 25 - 200 = 425,
// which centres the line.
float ListView::TargetOffset(int item, float viewportPivot, float itemPivot) const {
  if (_lineCount == 0) return 0.0f;
  const int per = grid() ? cellsPerLine() : 1;
  const int line = std::clamp(item, 0, std::max(0, _itemCount - 1)) / per;
  return LineOffset(line) + itemPivot * LineSizeOf(line) - viewportPivot * viewLength();
}

// The content's anchors are set first, because an offset has meaning only when measured from the
// scroll's start. Refreshing at once, without waiting for LateUpdate, lets the caller look up the
// item's cell straight afterwards.
void ListView::ScrollTo(int item, float viewportPivot, float itemPivot) {
  StopSmoothScroll();
  PlaceContent();
  if (ScrollRect* s = scrollRect()) s->StopMovement();
  SetScrollOffset(TargetOffset(item, viewportPivot, itemPivot));
  Refresh();
}

bool ListView::SmoothScrollTo(int item, float duration, float viewportPivot, float itemPivot, std::function<void()> done,
                              bool interrupt) {
  if (_smooth.IsActive()) {
    if (!interrupt) return false;
    StopSmoothScroll();
  }
  PlaceContent();
  const float most = std::max(0.0f, contentLength() - viewLength());
  // The destination is fixed when the scroll begins; lines that change length on the way do not
  // alter it.
  const float to = std::clamp(TargetOffset(item, viewportPivot, itemPivot), 0.0f, most);
  _smoothDone = std::move(done);
  // The tween's callbacks hold a Ref and check it at each call, since the view may be gone by the
  // time they run.
  Ref<ListView> self(this);
  _smooth = Tweens::Float(scrollOffset(), to, duration, [self](float v) {
    if (ListView* l = self.Get()) {
      // Halts the scroll rect's own motion at each step so that it does not compete with the tween
      // for the content's position.
      if (ScrollRect* s = l->scrollRect()) s->StopMovement();
      l->SetScrollOffset(v);
    }
  });
  _smooth.SetTarget(this).OnComplete([self] {
    ListView* l = self.Get();
    if (l == nullptr) return;
    // Moved out and cleared before the call, so that the callback can start another smooth scroll
    // and store its own completion without it being wiped.
    auto fn = std::move(l->_smoothDone);
    l->_smoothDone = nullptr;
    if (fn) fn();
  });
  return true;
}

// Dropping _smoothDone here is what keeps the completion callback from running after an
// interruption.
void ListView::StopSmoothScroll() {
  _smooth.Kill();
  _smooth = Tween();
  _smoothDone = nullptr;
}

ListCell* ListView::CellOf(int item) {
  for (int i = 0; i < _shown; ++i)
    for (auto& c : _lines[static_cast<std::size_t>(i)].cells)
      if (c->index == item) return c.get();
  return nullptr;
}

ListLine* ListView::LineOf(int line) {
  for (int i = 0; i < _shown; ++i) {
    ListLine* l = _lines[static_cast<std::size_t>(i)].line.get();
    if (l != nullptr && l->index == line) return l;
  }
  return nullptr;
}

// Slots are not kept in line order, since recycling and swapping shuffle them, so all the shown
// ones are searched for the smallest line.
int ListView::firstShownLine() const {
  int first = -1;
  for (int i = 0; i < _shown; ++i) {
    const Slot& s = _lines[static_cast<std::size_t>(i)];
    const int line = s.line ? s.line->index : s.cells.front()->index;
    if (first < 0 || line < first) first = line;
  }
  return first;
}

int ListView::lastShownLine() const {
  int last = -1;
  for (int i = 0; i < _shown; ++i) {
    const Slot& s = _lines[static_cast<std::size_t>(i)];
    last = std::max(last, s.line ? s.line->index : s.cells.front()->index);
  }
  return last;
}

int ListView::cellsAlive() const {
  int n = 0;
  for (const Slot& s : _lines) n += static_cast<int>(s.cells.size());
  return n;
}

int ListView::cellsShown() const {
  int n = 0;
  // Hidden cells at the end of a grid's last line have index -1 and are not counted.
  for (int i = 0; i < _shown; ++i)
    for (const auto& c : _lines[static_cast<std::size_t>(i)].cells) n += c->index >= 0 ? 1 : 0;
  return n;
}

int ListView::LineAt(float offset) const {
  RebuildOffsets();
  // The last line starting at or before `offset`.
  const auto begin = _offsets.begin();
  // Leaves out the end entry of the table, so the result is a real line number; an offset before
  // the first line gives 0.
  const auto end = begin + _lineCount;
  const auto it = std::upper_bound(begin, end, offset);
  return std::max(0, static_cast<int>(it - begin) - 1);
}

void ListView::PlaceContent() {
  RectTransform* c = content();
  if (c == nullptr) return;
  // The view places the lines and sizes the content: a layout of the
  // content's own would undo it.
  for (const auto& component : c->sceneObject()->components()) {
    const bool layout = dynamic_cast<LayoutGroup*>(component.get()) != nullptr ||
                        dynamic_cast<ContentSizeFitter*>(component.get()) != nullptr;
    if (layout && component->enabled()) component->SetEnabled(false);
  }
  if (_direction == Direction::Vertical) {
    // The rect is written only where it differs, as this runs on each pass of Refresh. The
    // position across the scroll axis is reset together with the anchors, and the scroll position
    // is kept.
    if (!(c->anchorMin() == Vector2{0, 1}) || !(c->anchorMax() == Vector2{1, 1}) || !(c->pivot() == Vector2{0.5f, 1})) {
      c->SetAnchorMin({0, 1});
      c->SetAnchorMax({1, 1});
      c->SetPivot({0.5f, 1});
      c->SetAnchoredPosition({0, c->anchoredPosition().y});
    }
  } else if (!(c->anchorMin() == Vector2{0, 0}) || !(c->anchorMax() == Vector2{0, 1}) || !(c->pivot() == Vector2{0, 0.5f})) {
    c->SetAnchorMin({0, 0});
    c->SetAnchorMax({0, 1});
    c->SetPivot({0, 0.5f});
    c->SetAnchoredPosition({c->anchoredPosition().x, 0});
  }
  ApplyContentSize();
}

void ListView::ApplyContentSize() {
  RectTransform* c = content();
  if (c == nullptr) return;
  const float length = contentLength();
  // The anchors stretch the content across the viewport, so a zero delta on that axis means
  // exactly as wide as its parent.
  const Vector2 size = _direction == Direction::Vertical ? Vector2{0, length} : Vector2{length, 0};
  if (!(c->sizeDelta() == size)) c->SetSizeDelta(size);
}

// Makes the objects for one more line and appends them to _lines. The returned reference holds
// until _lines grows again. The creation hooks run while the indices are still -1, so they can
// bind views but not item data.
ListView::Slot& ListView::TakeSlot() {
  Slot slot;
  RectTransform* parent = content();
  const bool isGrid = grid();
  const auto makeCell = [&](Transform* under) {
    auto cell = std::make_unique<ListCell>();
    auto clone = Instantiate(*_cellTemplate.Get(), under, false);
    // SetCellTemplate keeps the template inactive, so the clone is switched on here.
    clone->SetActive(true);
    cell->root = clone.get();
    cell->rect = dynamic_cast<RectTransform*>(clone->transform());
    if (onCellCreated) onCellCreated(*cell);
    return cell;
  };
  if (isGrid) {
    auto line = std::make_unique<ListLine>();
    std::shared_ptr<SceneObject> root;
    if (_lineTemplate) {
      root = Instantiate(*_lineTemplate.Get(), parent, false);
    } else {
      root = SceneObject::Create("Line");
      root->AddComponent<RectTransform>();
      root->SetParent(parent->sceneObject(), false);
    }
    root->SetActive(true);
    line->root = root.get();
    line->rect = dynamic_cast<RectTransform*>(root->transform());
    const int per = cellsPerLine();
    for (int i = 0; i < per; ++i) {
      slot.cells.push_back(makeCell(root->transform()));
      // The line keeps plain pointers to cells owned by the slot. Each cell is a separate
      // allocation, so these stay good when slots are moved or swapped within _lines.
      line->cells.push_back(slot.cells.back().get());
    }
    slot.line = std::move(line);
    // Called after the cells exist, so the hook can go through line.cells.
    if (onLineCreated) onLineCreated(*slot.line);
  } else {
    slot.cells.push_back(makeCell(parent));
  }
  _lines.push_back(std::move(slot));
  return _lines.back();
}

// Expects ShowLine to have set the index already. Rect values are written only when they differ,
// which leaves lines that have not moved untouched.
void ListView::PlaceLine(Slot& slot) {
  const int line = slot.line ? slot.line->index : slot.cells.front()->index;
  RectTransform* rt = slot.line ? slot.line->rect : slot.cells.front()->rect;
  if (rt == nullptr || line < 0) return;
  const float offset = LineOffset(line);
  const float size = LineSizeOf(line);
  if (_direction == Direction::Vertical) {
    if (!(rt->anchorMin() == Vector2{0, 1}) || !(rt->anchorMax() == Vector2{1, 1}) || !(rt->pivot() == Vector2{0.5f, 1})) {
      rt->SetAnchorMin({0, 1});
      rt->SetAnchorMax({1, 1});
      rt->SetPivot({0.5f, 1});
    }
    const Vector2 delta{0, size};
    if (!(rt->sizeDelta() == delta)) rt->SetSizeDelta(delta);
    // Negative because y points up while lines run down from the content's top.
    const Vector2 at{0, -offset};
    if (!(rt->anchoredPosition() == at)) rt->SetAnchoredPosition(at);
  } else {
    if (!(rt->anchorMin() == Vector2{0, 0}) || !(rt->anchorMax() == Vector2{0, 1}) || !(rt->pivot() == Vector2{0, 0.5f})) {
      rt->SetAnchorMin({0, 0});
      rt->SetAnchorMax({0, 1});
      rt->SetPivot({0, 0.5f});
    }
    const Vector2 delta{size, 0};
    if (!(rt->sizeDelta() == delta)) rt->SetSizeDelta(delta);
    const Vector2 at{offset, 0};
    if (!(rt->anchoredPosition() == at)) rt->SetAnchoredPosition(at);
  }
  if (!slot.line || slot.line->root->GetComponent<LayoutGroup>() != nullptr) return;
  // Cells side by side from the line's start (a line with a layout group arranges its own).
  float along = 0.0f;
  for (auto& cell : slot.cells) {
    RectTransform* c = cell->rect;
    if (c == nullptr) continue;
    const Rect r = c->rect();
    if (_direction == Direction::Vertical) {
      if (!(c->anchorMin() == Vector2{0, 1}) || !(c->anchorMax() == Vector2{0, 1}) || !(c->pivot() == Vector2{0, 1})) {
        c->SetAnchorMin({0, 1});
        c->SetAnchorMax({0, 1});
        c->SetPivot({0, 1});
      }
      // Cells advance by their own width plus the gap: three cells of 100 with a gap of 10 stand
      // at 0, 110 and 220.
      const Vector2 at{along, 0};
      if (!(c->anchoredPosition() == at)) c->SetAnchoredPosition(at);
      along += r.width + _cellSpacing;
    } else {
      if (!(c->anchorMin() == Vector2{0, 1}) || !(c->anchorMax() == Vector2{0, 1}) || !(c->pivot() == Vector2{0, 1})) {
        c->SetAnchorMin({0, 1});
        c->SetAnchorMax({0, 1});
        c->SetPivot({0, 1});
      }
      // Cells in a horizontal grid's column run downwards from the top, hence the minus sign.
      const Vector2 at{0, -along};
      if (!(c->anchoredPosition() == at)) c->SetAnchoredPosition(at);
      along += r.height + _cellSpacing;
    }
  }
}

void ListView::ShowLine(Slot& slot, int line) {
  if (slot.line) {
    slot.line->index = line;
    slot.line->firstItem = line * static_cast<int>(slot.cells.size());
    for (std::size_t i = 0; i < slot.cells.size(); ++i) {
      const int item = slot.line->firstItem + static_cast<int>(i);
      slot.cells[i]->index = item < _itemCount ? item : -1;
    }
  } else {
    slot.cells.front()->index = line;
  }
}

void ListView::FillSlot(Slot& slot) {
  if (slot.line && onFillLine) onFillLine(*slot.line);
  for (auto& cell : slot.cells) {
    const bool shown = cell->index >= 0;
    // A recycled slot may have served as the short last line, so its cells are switched back on
    // here as well as off.
    if (cell->root->activeSelf() != shown) cell->root->SetActive(shown);
    if (shown && onFillCell) onFillCell(*cell);
  }
}

// Resetting the indices keeps lookups from matching a line or item that this slot no longer shows.
void ListView::Park(Slot& slot) {
  SceneObject* root = slot.line ? slot.line->root : slot.cells.front()->root;
  if (slot.line) slot.line->index = -1;
  for (auto& c : slot.cells) c->index = -1;
  if (root != nullptr && root->activeSelf()) root->SetActive(false);
}

void ListView::ParkAll() {
  for (int i = 0; i < _shown; ++i) Park(_lines[static_cast<std::size_t>(i)]);
  _shown = 0;
}

// Matches slots to the lines in view. It repeats while the hooks make the view dirty again, for
// example by measuring a row, which can bring other lines into view.
void ListView::Refresh() {
  // Reached when a hook or a scroll event calls back in while slots are being moved around. The
  // request is turned into another pass of the running loop.
  if (_inRefresh) {
    _dirty = true;
    return;
  }
  RectTransform* parent = content();
  // _dirty is left set, so LateUpdate tries again until there is both a content and a cell
  // template.
  if (parent == nullptr || !_cellTemplate) return;
  _inRefresh = true;
  const bool isGrid = grid();
  const int per = isGrid ? cellsPerLine() : 1;
  if (per != _builtPerLine) {
    // The lines change their make: every slot is made again.
    for (Slot& s : _lines) {
      SceneObject* root = s.line ? s.line->root : s.cells.front()->root;
      root->SetActive(false);
      Object::Destroy(root);
    }
    _lines.clear();
    _shown = 0;
    _builtPerLine = per;
    const int lines = _itemCount <= 0 ? 0 : (_itemCount + per - 1) / per;
    if (lines != _lineCount) {
      _lineCount = lines;
      // With another number of lines each one holds other items, so the old measurements no longer
      // apply.
      _measured.assign(static_cast<std::size_t>(lines), -1.0f);
    }
    _offsetsValidTo = 0;
    // A grid that fits its rows to the viewport got another row length: its
    // adapter may lay its items out again (header rows, fillers).
    const int before = _announcedPerLine;
    // The first build is not announced, as the previous value is still 0; going from 4 to 5 later
    // is. The hook runs with _inRefresh set, so a SetItemCount from it just updates the counts and
    // the passes below do the showing.
    _announcedPerLine = per;
    if (before > 0 && before != per && onCellsPerLineChanged) onCellsPerLineChanged(per);
  }
  // The first pass runs unconditionally, and the limit of 4 stops sizes that never settle from
  // looping forever. If the view is still dirty after that, LateUpdate carries on in its next
  // call.
  for (int pass = 0; pass < 4 && (_dirty || pass == 0); ++pass) {
    _dirty = false;
    PlaceContent();
    const float offset = scrollOffset();
    const float view = viewLength();
    const float lo = offset - _margin, hi = offset + view + _margin;
    int first = 0, last = -1;
    if (_lineCount > 0) {
      first = LineAt(lo);
      // The line found may end before the window, with just the spacing after it reaching in; the
      // next line is then the first one needed.
      if (LineOffset(first) + LineSizeOf(first) <= lo && first + 1 < _lineCount) ++first;
      // The largest float below hi is used so that a line starting exactly at the window's end is
      // left out.
      last = LineAt(std::nextafter(hi, -1e30f));
      // Happens when even the first line starts beyond the window, as with a large start padding;
      // the range is then made empty.
      if (LineOffset(last) >= hi) last = first - 1;
    }
    // Keep the shown lines still wanted (first in the list), free the others.
    int keep = 0;
    // These starting values describe an empty range, so when nothing is kept no line is skipped
    // below.
    int keptFirst = 1 << 30, keptLast = -1;
    for (int i = 0; i < _shown; ++i) {
      Slot& s = _lines[static_cast<std::size_t>(i)];
      const int line = s.line ? s.line->index : s.cells.front()->index;
      if (!_refilling && line >= first && line <= last) {
        keptFirst = std::min(keptFirst, line);
        keptLast = std::max(keptLast, line);
        if (i != keep) std::swap(_lines[static_cast<std::size_t>(keep)], s);
        ++keep;
      }
    }
    // Cleared before any hook runs, so a RefreshShown called from a fill hook sets it again for
    // the next pass.
    _refilling = false;
    // Freed slots [keep, _shown) go first to the new lines, then parked ones, then new objects.
    int next = keep;
    const int oldShown = _shown;
    for (int line = first; line <= last; ++line) {
      // Shown lines form an unbroken run, and so does the part of it still in the window; two
      // bounds are therefore enough to tell which lines are already there.
      if (line >= keptFirst && line <= keptLast) continue;
      Slot* slot;
      if (next < static_cast<int>(_lines.size())) {
        slot = &_lines[static_cast<std::size_t>(next)];
        // Slots from oldShown on were parked and are inactive; those freed in this pass are still
        // active.
        if (next >= oldShown) {
          SceneObject* root = slot->line ? slot->line->root : slot->cells.front()->root;
          root->SetActive(true);
        }
      } else {
        slot = &TakeSlot();
      }
      ++next;
      ShowLine(*slot, line);
      FillSlot(*slot);
    }
    for (int i = next; i < oldShown; ++i) Park(_lines[static_cast<std::size_t>(i)]);
    _shown = next;
    // Done after filling, since hooks may have changed line lengths. The kept lines are placed
    // again too, as a change above them shifts their offsets.
    ApplyContentSize();
    for (int i = 0; i < _shown; ++i) PlaceLine(_lines[static_cast<std::size_t>(i)]);
    // Recorded so that LateUpdate can notice later movement or resizing, and so that SetLineSize
    // knows which line to hold still.
    _lastOffset = scrollOffset();
    _lastView = viewLength();
    _anchorLine = _lineCount > 0 ? LineAt(_lastOffset) : -1;
  }
  _inRefresh = false;
}

void ListView::Listen(bool on) {
  ScrollRect* s = scrollRect();
  // Repeated calls with the same value do nothing, so the listener is not added twice.
  if (s == nullptr || on == _listening) return;
  if (on) {
    s->onValueChanged().AddListener({this, &ListView::OnScrolled});
  } else {
    s->onValueChanged().RemoveListener({this, &ListView::OnScrolled});
  }
  _listening = on;
}

void ListView::OnEnable() {
  Listen(true);
  // Items may have changed while the view was disabled, when the setters skip Refresh; this makes
  // LateUpdate catch up.
  _dirty = true;
}

void ListView::OnDisable() {
  Listen(false);
  StopSmoothScroll();
}

void ListView::OnDestroy() {
  Listen(false);
  StopSmoothScroll();
}

// Also catches changes that raise no scroll event, such as a resized viewport. The refit check
// applies to grids that fit their cells to the viewport, where a new width can change the number
// per line.
void ListView::LateUpdate() {
  const bool refit = _cellsPerLine <= 0 && grid() && cellsPerLine() != _builtPerLine;
  if (_dirty || refit || scrollOffset() != _lastOffset || viewLength() != _lastView) Refresh();
}

void ListView::VisitReferences(ReferenceVisitor& v) {
  v(_scrollRect);
  v(_cellTemplate);
  v(_lineTemplate);
}

}  // namespace Engine
