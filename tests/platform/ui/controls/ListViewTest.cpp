#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/ScrollRect.h"
#include "tests/support/UITestSupport.h"

using namespace Engine;

namespace {

// What a cell's views holder keeps: the item it was last filled with.
struct Holder {
  int shows = -1;
  int fills = 0;
};

// A 540 x 1080 scroll view (its own rect is the viewport) with a content
// rect, and a cell template of 120 x 100 (a line template of 540 x 100 for
// grids that ask for one).
class ListViewTest : public UITest::UIFixture {
 public:
  void SetUp() override {
    UIFixture::SetUp();
    UITest::Box* view = AddBox("Scroll", Root(), {}, {540, 1080});
    scroll = view->sceneObject()->AddComponent<ScrollRect>();
    content = AddRect("Content", view->sceneObject(), {}, {540, 100});
    scroll->SetContent(content);
    cellTemplate = AddRect("Cell", content->sceneObject(), {}, {120, 100})->sceneObject();
    list = view->sceneObject()->AddComponent<ListView>();
    list->SetCellTemplate(cellTemplate);
    list->onCellCreated = [this](ListCell& c) {
      c.holder = std::make_shared<Holder>();
      ++created;
    };
    list->onFillCell = [](ListCell& c) {
      c.Holder<Holder>()->shows = c.index;
      ++c.Holder<Holder>()->fills;
    };
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) FrameDriver::Step(1.0f / 60.0f);
  }
  void UseLineTemplate() {
    lineTemplate = AddRect("Line", content->sceneObject(), {}, {540, 100})->sceneObject();
    list->SetLineTemplate(lineTemplate);
  }

  // Every line that meets the viewport is shown at its place, each shown
  // cell holds the item of its index, and no more lines live than the
  // viewport plus both margins can hold (one extra for a partial line).
  void ExpectShownRight(float shortestLine, float longestLine, const std::string& where) {
    SCOPED_TRACE(where);
    const float offset = list->scrollOffset();
    const float view = list->direction() == ListView::Direction::Vertical ? 1080.0f : 540.0f;
    const int bound = static_cast<int>(std::ceil((view + 2 * list->margin()) / shortestLine)) + 2;
    EXPECT_LE(list->linesAlive(), bound);
    // A line before this one ends before the offset, lines being no longer than longestLine.
    const int from = std::max(0, static_cast<int>(offset / longestLine) - 1);
    for (int line = from; line < list->lineCount(); ++line) {
      const float start = list->LineOffset(line);
      const float end = start + list->LineSizeOf(line);
      if (start >= offset + view) break;
      if (end <= offset) continue;
      const int per = list->cellsPerLine();
      const int item = line * (list->lineTemplate() || per > 1 ? per : 1);
      ListCell* cell = list->CellOf(item);
      ASSERT_NE(cell, nullptr) << "line " << line << " is in view";
      EXPECT_EQ(cell->Holder<Holder>()->shows, item);
      ListLine* l = list->LineOf(line);
      RectTransform* placed = l != nullptr ? l->rect : cell->rect;
      const Vector2 at = placed->anchoredPosition();
      EXPECT_NEAR(list->direction() == ListView::Direction::Vertical ? -at.y : at.x, start, 1e-3f) << "line " << line;
    }
  }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  SceneObject* cellTemplate = nullptr;
  SceneObject* lineTemplate = nullptr;
  ListView* list = nullptr;
  int created = 0;
};

TEST_F(ListViewTest, ScrollingTenThousandItemsKeepsOnlyTheShownLinesAlive) {
  struct Case {
    const char* name;
    ListView::Direction direction;
    int perLine;
    bool lineTemplate;
    float lineLength;
  };
  const Case cases[] = {
      {"vertical list", ListView::Direction::Vertical, 1, false, 100},
      {"grid of 4 per row", ListView::Direction::Vertical, 4, false, 100},
      {"grid with a row template", ListView::Direction::Vertical, 4, true, 100},
      {"grid fitting its rows (4 of 120 in 540)", ListView::Direction::Vertical, 0, false, 100},
      {"horizontal list", ListView::Direction::Horizontal, 1, false, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    list->SetDirection(c.direction);
    list->SetCellsPerLine(c.perLine);
    if (c.lineTemplate) UseLineTemplate();
    list->SetItemCount(10000);
    Frames();
    const int per = c.perLine == 0 ? 4 : c.perLine;
    EXPECT_EQ(list->cellsPerLine(), per);
    EXPECT_EQ(list->lineCount(), (10000 + per - 1) / per);
    EXPECT_NEAR(list->contentLength(), list->lineCount() * c.lineLength, 1e-2f);
    ExpectShownRight(c.lineLength, c.lineLength, "at the start");
    // A screen a step, to the end, then back through the middle.
    const float most = list->contentLength() - (c.direction == ListView::Direction::Vertical ? 1080.0f : 540.0f);
    int madeAtStart = list->linesAlive();
    for (float at = 0; at <= most + 1080; at += 1080 * 1.37f) {
      list->SetScrollOffset(at);
      Frames();
      ExpectShownRight(c.lineLength, c.lineLength, "at " + std::to_string(at));
    }
    list->SetScrollOffset(most / 2 + 17);
    Frames();
    ExpectShownRight(c.lineLength, c.lineLength, "back in the middle");
    EXPECT_LE(list->linesAlive(), madeAtStart + 2) << "lines are recycled, not made anew";
    // The last line of a grid hides the cells past the end.
    list->ScrollTo(9999, 1.0f, 1.0f);
    Frames();
    if (per > 1) {
      EXPECT_NE(list->CellOf(9999), nullptr);
      EXPECT_EQ(list->CellOf(10000), nullptr);
    }
    EXPECT_EQ(list->cellsShown() % per == 0 || per == 1, true);
  }
}

TEST_F(ListViewTest, ScrollRectInputRecyclesInTheSameFrame) {
  // A template's content often carries a layout of its own: the view turns it off.
  auto* layout = content->sceneObject()->AddComponent<VerticalLayoutGroup>();
  list->SetItemCount(10000);
  Frames();
  // Scroll wheel: the content moves and the newly shown line is filled before the frame ends.
  scroll->SetScrollSensitivity(1.0f);
  EventSystem::Scroll(At({0, 0}), {0, -2500});
  Frames();
  EXPECT_NEAR(list->scrollOffset(), 2500.0f, 1.0f);
  ExpectShownRight(100, 100, "after the wheel");
  // A drag upwards moves the content down the list.
  EventSystem::PointerDown(0, At({0, 0}));
  EventSystem::PointerMove(0, At({0, 20}));
  Frames();
  EventSystem::PointerMove(0, At({0, 420}));
  Frames();
  EventSystem::PointerUp(0, At({0, 420}));
  Frames(30);
  EXPECT_GT(list->scrollOffset(), 2800.0f);
  ExpectShownRight(100, 100, "after the drag");
  EXPECT_FALSE(layout->enabled());
}

TEST_F(ListViewTest, HeaderRowsAndMixedHeightsAreLaidOutByTheirSizes) {
  // Categories of 5, 0 and 9 cells, 4 per row, as the flattened grids make
  // them: a header row, the cells, fillers to the row's end.
  //   rows: H 5(4) 5(1) | H | H 9(4) 9(4) 9(1), then the same again many times.
  const std::vector<bool> pattern{true, false, false, true, true, false, false, false};
  UseLineTemplate();
  list->SetCellsPerLine(4);
  const auto isHeader = [&](int line) { return pattern[static_cast<std::size_t>(line) % pattern.size()]; };
  list->lineSize = [&](int line) { return isHeader(line) ? 40.0f : 130.0f; };
  std::map<int, int> headerFills;
  list->onFillLine = [&](ListLine& l) {
    if (isHeader(l.index)) ++headerFills[l.index];
    for (ListCell* c : l.cells) EXPECT_EQ(c->index < 0 || c->index / 4 == l.index, true);
  };
  list->SetItemCount(static_cast<int>(pattern.size()) * 4 * 500);
  Frames();
  EXPECT_NEAR(list->LineOffset(3), 40 + 130 + 130, 1e-3f);
  EXPECT_NEAR(list->LineOffset(8), 3 * 40 + 5 * 130, 1e-3f);
  for (float at : {0.0f, 777.0f, 12345.0f, 50000.0f}) {
    list->SetScrollOffset(at);
    Frames();
    ExpectShownRight(40, 130, "at " + std::to_string(at));
  }
  EXPECT_FALSE(headerFills.empty());
}

TEST_F(ListViewTest, AFittingGridTellsWhenItsRowLengthChanges) {
  list->SetCellsPerLine(0);
  std::vector<int> told;
  list->onCellsPerLineChanged = [&](int per) {
    told.push_back(per);
    list->SetItemCount(per * 10);  // the adapter lays its items out again
  };
  list->SetItemCount(40);
  Frames();
  EXPECT_EQ(list->cellsPerLine(), 4);
  scroll->sceneObject()->GetComponent<RectTransform>()->SetSizeDelta({800, 1080});  // 6 cells of 120 fit
  Frames();
  EXPECT_EQ(told, (std::vector<int>{6}));
  EXPECT_EQ(list->itemCount(), 60);
  EXPECT_EQ(list->lineCount(), 10);
  ASSERT_NE(list->LineOf(0), nullptr);
  EXPECT_EQ(list->LineOf(0)->cells.size(), 6u);
  EXPECT_EQ(list->CellOf(5)->Holder<Holder>()->shows, 5);
}

TEST_F(ListViewTest, MeasuredRowsKeepTheFirstVisibleRowInPlace) {
  // Rows measure themselves when filled: item i is 100 + (i % 3) * 50 long.
  list->onFillCell = [this](ListCell& c) {
    c.Holder<Holder>()->shows = c.index;
    list->SetLineSize(c.index, 100.0f + static_cast<float>(c.index % 3) * 50.0f);
  };
  list->SetItemCount(1000);
  Frames();
  list->SetScrollOffset(20000);
  Frames(3);
  const int anchor = list->firstShownLine() + 4;
  const float screenBefore = list->LineOffset(anchor) - list->scrollOffset();
  // Scrolling back a little measures the rows above: the anchor row stays put.
  list->SetScrollOffset(list->scrollOffset() - 300);
  Frames(3);
  const float screenAfter = list->LineOffset(anchor) - list->scrollOffset();
  EXPECT_NEAR(screenAfter, screenBefore + 300, 1e-2f);
  for (int line = list->firstShownLine(); line <= list->lastShownLine(); ++line)
    EXPECT_NEAR(list->LineSizeOf(line), 100.0f + static_cast<float>(line % 3) * 50.0f, 1e-3f);
  ExpectShownRight(100, 200, "measured");
}

TEST_F(ListViewTest, ChangesRefillTheShownCellsWithoutNewObjects) {
  struct Case {
    const char* name;
    std::function<void(ListView&)> change;
    int items;
    int firstShown;  // the item the first cell shows afterwards
  };
  const Case cases[] = {
      {"insert 3 at the top", [](ListView& l) { l.InsertItems(0, 3); }, 103, 0},
      {"remove 5 from the middle", [](ListView& l) { l.RemoveItems(50, 5); }, 95, 0},
      {"append 10", [](ListView& l) { l.AppendItems(10); }, 110, 0},
      {"count set lower than the view shows", [](ListView& l) { l.SetItemCount(4); }, 4, 0},
      {"count set to none", [](ListView& l) { l.SetItemCount(0); }, 0, -1},
      {"refresh as it is", [](ListView& l) { l.RefreshShown(); }, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    list->SetItemCount(100);
    Frames();
    const int made = created;
    std::map<const Holder*, int> fillsBefore;
    c.change(*list);
    Frames();
    EXPECT_EQ(list->itemCount(), c.items);
    EXPECT_EQ(created, made) << "no cell object made for the change";
    EXPECT_NEAR(list->contentLength(), 100.0f * static_cast<float>(c.items), 1e-3f);
    if (c.firstShown < 0) {
      EXPECT_EQ(list->cellsShown(), 0);
      continue;
    }
    const int expectedShown = std::min(c.items, 12);  // 1080 + 100 margin in lines of 100
    EXPECT_EQ(list->cellsShown(), expectedShown);
    for (int item = 0; item < expectedShown; ++item) {
      ListCell* cell = list->CellOf(item);
      ASSERT_NE(cell, nullptr) << item;
      EXPECT_EQ(cell->Holder<Holder>()->shows, item);
      EXPECT_GE(cell->Holder<Holder>()->fills, 2) << "filled again after the change";
    }
  }
}

TEST_F(ListViewTest, RemovingShiftsTheCellsBelowAndRefreshItemFillsOne) {
  list->SetItemCount(100);
  Frames();
  std::vector<int> labels(100);
  for (int i = 0; i < 100; ++i) labels[static_cast<std::size_t>(i)] = i;
  list->onFillCell = [&](ListCell& c) { c.Holder<Holder>()->shows = labels[static_cast<std::size_t>(c.index)]; };
  labels.erase(labels.begin() + 2);
  list->RemoveItems(2, 1);
  EXPECT_EQ(list->CellOf(2)->Holder<Holder>()->shows, 3);
  labels[5] = 500;
  list->RefreshItem(5);
  EXPECT_EQ(list->CellOf(5)->Holder<Holder>()->shows, 500);
  EXPECT_EQ(list->CellOf(6)->Holder<Holder>()->shows, 7);
}

TEST_F(ListViewTest, ScrollToPutsTheItemAtTheViewportPoint) {
  struct Case {
    int item;
    float viewportPivot, itemPivot;
    float offset;
  };
  // 10,000 items of 100 in a 1080 view, 4 per row: 2,500 rows, at most 248,920 scrolled.
  const Case cases[] = {
      {0, 0, 0, 0},
      {400, 0, 0, 10000},          // row 100 at the top
      {401, 0, 0, 10000},          // the same row
      {400, 0.5f, 0.5f, 9510},     // row 100's middle at the middle
      {400, 1.0f, 1.0f, 9020},     // its end at the bottom
      {9999, 0, 0, 248920},        // past the end: clamped
      {-5, 0, 0, 0},               // before the start: the first item
  };
  list->SetCellsPerLine(4);
  list->SetItemCount(10000);
  Frames();
  for (const Case& c : cases) {
    list->ScrollTo(c.item, c.viewportPivot, c.itemPivot);
    EXPECT_NEAR(list->scrollOffset(), c.offset, 0.01f) << c.item << " " << c.viewportPivot;
    if (c.item >= 0) {
      EXPECT_NE(list->CellOf(c.item), nullptr) << "shown at once";
    }
  }
}

TEST_F(ListViewTest, SmoothScrollArrivesOnceAndDoesNotInterruptUnlessAsked) {
  list->SetItemCount(1000);
  Frames();
  int done = 0;
  ASSERT_TRUE(list->SmoothScrollTo(50, 1.0f, 0, 0, [&] { ++done; }));
  EXPECT_FALSE(list->SmoothScrollTo(10, 1.0f)) << "a running scroll is not interrupted";
  Frames(30);
  EXPECT_GT(list->scrollOffset(), 0.0f);
  EXPECT_LT(list->scrollOffset(), 5000.0f);
  EXPECT_TRUE(list->smoothScrolling());
  Frames(40);
  EXPECT_NEAR(list->scrollOffset(), 5000.0f, 0.01f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(list->smoothScrolling());
  ExpectShownRight(100, 100, "arrived");
  // Interrupting drops the first one's callback.
  ASSERT_TRUE(list->SmoothScrollTo(0, 1.0f, 0, 0, [&] { done += 10; }));
  ASSERT_TRUE(list->SmoothScrollTo(20, 0.5f, 0, 0, [&] { done += 100; }, true));
  Frames(60);
  EXPECT_NEAR(list->scrollOffset(), 2000.0f, 0.01f);
  EXPECT_EQ(done, 101);
}

TEST_F(ListViewTest, DestroyedViewStopsItsSmoothScroll) {
  list->SetItemCount(1000);
  Frames();
  int done = 0;
  list->SmoothScrollTo(50, 1.0f, 0, 0, [&] { ++done; });
  Object::Destroy(list->sceneObject());
  Frames(90);
  EXPECT_EQ(done, 0);
}

}  // namespace
