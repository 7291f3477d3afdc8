#pragma once
// A virtualised list or grid on a scroll rect: only the lines inside the
// viewport, plus a margin before and after it, have objects; a line that
// scrolls out is recycled for the one scrolling in, and the adapter fills it
// again through its hooks.
//
//   auto* list = scrollObject->AddComponent<ListView>();   // beside the ScrollRect
//   list->SetCellTemplate(cellTemplate);                   // an object of the view, kept hidden
//   list->SetCellsPerLine(4);                              // a grid; 1 (default) is a list
//   list->onCellCreated = [](ListCell& c) { c.holder = std::make_shared<MyHolder>(*c.root); };
//   list->onFillCell = [weak](ListCell& c) { c.Holder<MyHolder>()->UpdateViews(items[c.index]); };
//   list->SetItemCount(items.size());
//
// Lines and cells: the view scrolls lines (rows of a vertical grid, columns
// of a horizontal one). A list's line is its cell. A grid's line is an
// object made from the line template (a plain rect when there is none)
// holding cellsPerLine cells made from the cell template, side by side from
// the line's start, cellSpacing apart; the cells of the last line past the
// item count are hidden. onFillLine runs for a grid's line before its cells
// are filled (a header row shows its header there).
//
// Sizes: a line is as long along the scroll axis as lineSize(line) says
// (when set and not negative), else as SetLineSize last measured it, else
// the template's length (the line template's for grids with one, else the
// cell template's). Lines are `spacing` apart, inside `padding` at both ends
// of the content. SetLineSize from a fill hook (a row whose height follows
// its content) keeps the line that was at the viewport's start where it is
// on the screen, while that line stays shown.
//
// Placement: the view sets the content's anchors and pivot to the start of
// the scroll (the top of a vertical list, the left of a horizontal one),
// stretched across, and turns off a layout group or size fitter the content
// has (it would undo the placing); each line is stretched across the content
// and placed from its start. Cells in a line keep their template's size.
//
// Changes: SetItemCount, InsertItems, RemoveItems and AppendItems keep the
// scroll position and refill the shown cells (no objects are rebuilt);
// RefreshShown fills them again as they are, RefreshItem one of them.
// ScrollTo puts an item's point (itemPivot 0 its start, 1 its end) at a point
// of the viewport (viewportPivot 0 its start, 1 its end), clamped to the
// content; SmoothScrollTo does it over `duration` seconds of game time.
//
// Cells alive are the shown ones plus those parked (inactive) for reuse;
// objects are made only when more lines are shown at once than ever before.
// The view refreshes when the content moves (the scroll rect's change) and
// in LateUpdate after a change. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/tasks/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/controls/ScrollRect.h"

namespace Engine {

class SceneObject;

// One cell object: a list's line, or a cell of a grid's line.
struct ListCell {
  SceneObject* root = nullptr;
  RectTransform* rect = nullptr;
  // The item shown; -1 while parked.
  int index = -1;
  // What the adapter binds to the cell's children (its views holder).
  std::shared_ptr<void> holder;
  template <class H>
  H* Holder() const {
    return static_cast<H*>(holder.get());
  }
};

// One line of a grid.
struct ListLine {
  SceneObject* root = nullptr;
  RectTransform* rect = nullptr;
  int index = -1;      // the line shown; -1 while parked
  int firstItem = -1;  // index * cellsPerLine
  std::vector<ListCell*> cells;
  std::shared_ptr<void> holder;
  template <class H>
  H* Holder() const {
    return static_cast<H*>(holder.get());
  }
};

class ListView : public ComponentOf<ListView> {
 public:
  enum class Direction { Vertical = 0, Horizontal = 1 };

  ListView() = default;
  // A copy keeps the settings (not the hooks); it has no lines of its own yet.
  ListView(const ListView& other);
  ~ListView() override;

  // The scroll rect it drives; the one on its own object when none is set.
  ScrollRect* scrollRect() const;
  void SetScrollRect(ScrollRect* value);
  SceneObject* cellTemplate() const { return _cellTemplate.Get(); }
  void SetCellTemplate(SceneObject* value);
  SceneObject* lineTemplate() const { return _lineTemplate.Get(); }
  void SetLineTemplate(SceneObject* value);

  Direction direction() const { return _direction; }
  void SetDirection(Direction value);
  // Cells per line; 0 or less: as many as fit across the viewport (at least 1).
  int cellsPerLineSetting() const { return _cellsPerLine; }
  void SetCellsPerLine(int value);
  int cellsPerLine() const;
  float spacing() const { return _spacing; }
  void SetSpacing(float value);
  float cellSpacing() const { return _cellSpacing; }
  void SetCellSpacing(float value);
  // Before the first line and after the last, along the scroll axis.
  Vector2 padding() const { return _padding; }
  void SetPadding(Vector2 startEnd);
  // Length kept alive beyond each end of the viewport.
  float margin() const { return _margin; }
  void SetMargin(float value);

  // Hooks (see the top of the file).
  std::function<void(ListCell&)> onCellCreated;
  std::function<void(ListCell&)> onFillCell;
  std::function<void(ListLine&)> onLineCreated;
  std::function<void(ListLine&)> onFillLine;
  std::function<float(int line)> lineSize;
  // A grid fitting its rows to the viewport (cellsPerLine 0) now holds
  // another number of cells per row (the viewport was resized).
  std::function<void(int cellsPerLine)> onCellsPerLineChanged;

  int itemCount() const { return _itemCount; }
  int lineCount() const;
  void SetItemCount(int count);
  void InsertItems(int index, int count);
  void RemoveItems(int index, int count);
  void AppendItems(int count) { InsertItems(_itemCount, count); }
  void RefreshShown();
  void RefreshItem(int index);
  // The measured length of a line (see Sizes above).
  void SetLineSize(int line, float size);
  float LineSizeOf(int line) const;
  // The start of a line from the content's start.
  float LineOffset(int line) const;
  float contentLength() const;

  void ScrollTo(int item, float viewportPivot = 0.0f, float itemPivot = 0.0f);
  // False (and nothing done) while another smooth scroll runs, unless
  // `interrupt`; `done` runs when it arrives (not when interrupted).
  bool SmoothScrollTo(int item, float duration, float viewportPivot = 0.0f, float itemPivot = 0.0f,
                      std::function<void()> done = {}, bool interrupt = false);
  bool smoothScrolling() const { return _smooth.IsActive(); }
  void StopSmoothScroll();
  // How far the content is scrolled from its start, and setting it (clamped).
  float scrollOffset() const;
  void SetScrollOffset(float offset);

  // The shown cell of an item, or none.
  ListCell* CellOf(int item);
  ListLine* LineOf(int line);
  // The first and last line shown (-1, -1 when none).
  int firstShownLine() const;
  int lastShownLine() const;
  // Objects made so far (lines and cells; shown and parked).
  int linesAlive() const { return static_cast<int>(_lines.size()); }
  int cellsAlive() const;
  int cellsShown() const;

  // Brings the shown lines up to date with the scroll position now.
  void Refresh();

  void VisitReferences(ReferenceVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  struct Slot {
    std::unique_ptr<ListLine> line;
    std::vector<std::unique_ptr<ListCell>> cells;
  };
  bool grid() const { return _cellTemplate && (_cellsPerLine != 1 || _lineTemplate); }
  RectTransform* content() const;
  RectTransform* viewRect() const;
  float viewLength() const;
  float TemplateLength() const;
  float AxisLength(const RectTransform* rt) const;
  void Relength();
  void RebuildOffsets() const;
  void ApplyContentSize();
  void PlaceContent();
  Slot& TakeSlot();
  void ShowLine(Slot& slot, int line);
  void FillSlot(Slot& slot);
  void PlaceLine(Slot& slot);
  void Park(Slot& slot);
  void ParkAll();
  void Listen(bool on);
  void OnScrolled(Vector2) { Refresh(); }
  int LineAt(float offset) const;
  float TargetOffset(int item, float viewportPivot, float itemPivot) const;

  Ref<ScrollRect> _scrollRect;
  Ref<SceneObject> _cellTemplate;
  Ref<SceneObject> _lineTemplate;
  Direction _direction = Direction::Vertical;
  int _cellsPerLine = 1;
  float _spacing = 0.0f;
  float _cellSpacing = 0.0f;
  Vector2 _padding;
  float _margin = 100.0f;

  int _itemCount = 0;
  int _lineCount = 0;
  int _builtPerLine = 1;  // cells per line the slots were made with
  int _announcedPerLine = 0;  // the row length onCellsPerLineChanged last told
  std::vector<float> _measured;  // per line; < 0 not measured
  mutable std::vector<float> _offsets;  // per line start, plus the end
  mutable int _offsetsValidTo = 0;       // _offsets[0.._offsetsValidTo] are right
  std::vector<Slot> _lines;              // shown first (_shown of them), then parked
  int _shown = 0;
  bool _dirty = true;
  bool _refilling = false;               // every shown line is filled again on refresh
  bool _listening = false;
  bool _inRefresh = false;
  float _lastOffset = -1.0f;
  float _lastView = -1.0f;
  int _anchorLine = -1;  // the line at the viewport's start when last refreshed
  Tween _smooth;
  std::function<void()> _smoothDone;
};

}  // namespace Engine
