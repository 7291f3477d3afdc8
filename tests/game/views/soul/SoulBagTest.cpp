// The soul bag driven by taps: the grid by quality with its header rows,
// each cell's level and piece progress, the tabs, upgrade-all and the
// grid's row length following the viewport.
#include "game/core/seams/ScreenSeams.h"
#include "game/views/common/ViewKit.h"
#include "game/views/soul/GeneralSoulBagView.h"
#include "tests/game/views/soul/SoulScreensFixture.h"

namespace SoulScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::Widgets::CellType;
using Q = ::cfg::TypeQuality;

// Checks the soul bag by comparing the grid's flat Data list with the rows and cells drawn from
// it. The grid lays its Categories out into Data as header entries, soul cells and fillers, so
// that each category starts on a new row. A test finds a soul's index in Data, scrolls to it and
// only then asks for the shown cell. Tests that set levels or pieces reopen the bag or run
// upgrade-all before they read cells.
class SoulBagTest : public SoulScreensFixture {
 protected:
  // Calls Start itself, so a test that sets souls before the first opening calls Start and
  // OpenAndWait on its own instead.
  std::shared_ptr<GeneralSoulBagView> Open() {
    Start();
    auto view = OpenAndWait<GeneralSoulBagView>();
    Pump(3);
    return view;
  }
  static GeneralsoulBagViewController* Ctrl(const std::shared_ptr<GeneralSoulBagView>& v) {
    return v->ControllerAs<GeneralsoulBagViewController>();
  }
  static SoulGridView& Grid(const std::shared_ptr<GeneralSoulBagView>& v) { return *Ctrl(v)->GridView; }
  // The entry of Data showing the soul.
  static int IndexOf(SoulGridView& grid, std::int32_t soulId) {
    for (std::size_t i = 0; i < grid.Data().size(); ++i)
      if (grid.Data()[i]->Type() == CellType::VALID && grid.Data()[i]->soulItemData.SoulID == soulId) return static_cast<int>(i);
    return -1;
  }
  static std::int32_t FirstSoul() { return ConfigManager::Tables().SoulBase().DataList().front()->ID(); }
};

TEST_F(SoulBagTest, TheAllTabShowsEveryQualityUnderItsHeaderAndEachTabOneQuality) {
  auto view = Open();
  ASSERT_NE(view, nullptr);
  SoulGridView& grid = Grid(view);
  const int perRow = grid.CellsPerRow();
  // With a single cell per row no filler could occur, and that part of the layout would go
  // unchecked.
  ASSERT_GT(perRow, 1);
  std::vector<std::string> names;
  for (const auto& c : grid.Categories()) names.push_back(c->name);
  EXPECT_EQ(names, (std::vector<std::string>{"神话", "传说", "史诗", "普通"}));

  // Rows: a header row per category, then its cells, its last row filled up.
  std::size_t at = 0;
  std::size_t souls = 0;
  for (std::size_t k = 0; k < grid.Categories().size(); ++k) {
    const auto& category = grid.Categories()[k];
    // A header takes up a whole row of Data, with every entry in it of the header type.
    for (int i = 0; i < perRow; ++i) ASSERT_EQ(grid.Data()[at + static_cast<std::size_t>(i)]->Type(), CellType::IN_ROW_SEPARATING_CATEGORIES);
    const int line = static_cast<int>(at) / perRow;
    // Rows have a holder only while shown, so the header is scrolled into view before it is asked
    // for.
    grid.list->ScrollTo(static_cast<int>(at));
    GroupViewsHolder* row = grid.ShownRow(line);
    ASSERT_NE(row, nullptr) << category->name;
    EXPECT_TRUE(row->_HeaderPanel->activeSelf());
    EXPECT_EQ(row->title->text(), category->name);
    EXPECT_EQ(grid.list->LineSizeOf(line), grid.headerHeight);
    at += static_cast<std::size_t>(perRow);
    for (int i = 0; i < category->Count(); ++i) {
      const auto& cell = grid.Data()[at++];
      EXPECT_EQ(cell->Type(), CellType::VALID);
      EXPECT_EQ(std::dynamic_pointer_cast<CategoryTreasureModel>(cell->ParentCategory()), category);
    }
    while (at % static_cast<std::size_t>(perRow) != 0) EXPECT_EQ(grid.Data()[at++]->Type(), CellType::FOR_ROW_COMPLETION);
    souls += static_cast<std::size_t>(category->Count());
  }
  // The walk ends exactly at the end of Data: no entries are left over after the last category.
  EXPECT_EQ(at, grid.Data().size());
  EXPECT_EQ(souls, ConfigManager::Tables().SoulBase().DataList().size());
  EXPECT_EQ(grid.list->itemCount(), static_cast<int>(grid.Data().size()));

  // Indexed by tab number. The entry at 0 is never read, as the loop starts at tab 1; tab 0 is the
  // one with all qualities.
  const Q byTab[] = {Q::SS, Q::SS, Q::S, Q::A, Q::B};
  for (int tab : {1, 2, 3, 4}) {
    Tap(Ctrl(view)->TabContent[static_cast<std::size_t>(tab)]);
    ASSERT_EQ(grid.Categories().size(), 1u) << tab;
    EXPECT_EQ(grid.Categories()[0]->name, GeneralSoulBagView::_tabStr[static_cast<std::size_t>(tab)]);
    EXPECT_EQ(grid.Categories()[0]->Count(), static_cast<int>(Souls().getSoulListByQuality(byTab[tab]).size()));
    EXPECT_EQ(view->iType, tab);
  }
  // Showing again starts on the first tab.
  UI()->CloseView<GeneralSoulBagView>();
  Pump(3);
  view = OpenAndWait<GeneralSoulBagView>();
  Pump(3);
  EXPECT_EQ(view->iType, 0);
  EXPECT_EQ(Grid(view).Categories().size(), 4u);
}

TEST_F(SoulBagTest, ACellShowsItsLevelAndPiecesTowardsTheNext) {
  Start();
  const std::int32_t soul = FirstSoul();
  const std::int32_t top = ConfigManager::Tables().Vertical().MaxSoulLevel();
  struct Case {
    std::int32_t level, pieces;
    bool mark;
    float share;  // of the full bar; < 0: the top level's bar
  };
  const std::int32_t need1 = Souls().getCurLevelNeedNum(1);
  // If one piece were enough, the case of one piece short would be the same as the case of none.
  ASSERT_GT(need1, 1);
  // None, one short, exact and two over at level 1, then the top level with and without pieces.
  // The bar stops at full while the label keeps counting: with a need of 10, 12 pieces read 12/10.
  const Case cases[] = {
      {1, 0, false, 0.0f},
      {1, need1 - 1, false, static_cast<float>(need1 - 1) / static_cast<float>(need1)},
      {1, need1, true, 1.0f},
      {1, need1 + 2, true, 1.0f},
      {top, 0, false, -1.0f},
      {top, 99, false, -1.0f},
  };
  for (const Case& c : cases) {
    SetSoul(soul, c.level, c.pieces);
    // Closed so that the next opening draws the values just set. On the first pass no bag is open
    // yet.
    UI()->CloseView<GeneralSoulBagView>();
    Pump(3);
    auto view = OpenAndWait<GeneralSoulBagView>();
    Pump(3);
    SoulGridView& grid = Grid(view);
    const int index = IndexOf(grid, soul);
    ASSERT_GE(index, 0);
    grid.list->ScrollTo(index);
    SoulItem* cell = grid.ShownItem(index);
    ASSERT_NE(cell, nullptr);
    const std::string at = "level " + std::to_string(c.level) + " pieces " + std::to_string(c.pieces);
    EXPECT_EQ(cell->levelLabel->text(), std::to_string(c.level)) << at;
    EXPECT_EQ(cell->upLevelCan->sceneObject()->activeSelf(), c.mark) << at;
    EXPECT_NE(cell->name->text().find(GeneralSoulSystem::getTextColor(cell->_soulItemData.Quality)), std::string::npos);
    auto* bar = dynamic_cast<Engine::RectTransform*>(cell->progressImage->transform());
    EXPECT_FLOAT_EQ(bar->sizeDelta().y, SoulItem::kBarHeight);
    // The top level has no next step to count towards: a fixed text replaces the fraction, the bar
    // is full and its tint differs, whatever pieces are held.
    if (c.share < 0) {
      EXPECT_EQ(cell->progressLabel->text(), SoulItem::kMaxLevel) << at;
      EXPECT_FLOAT_EQ(bar->sizeDelta().x, SoulItem::kBarWidth) << at;
      // The green channel alone tells the two tints apart: about 0.47 here against 0.85 for a soul
      // that can still rise.
      EXPECT_NEAR(cell->progressImage->color().g, 0.4745098f, 1e-4f) << at;
    } else {
      EXPECT_EQ(cell->progressLabel->text(), std::to_string(c.pieces) + "/" + std::to_string(Souls().getCurLevelNeedNum(c.level))) << at;
      // Progress is drawn by changing the bar's width, not its fill, so the share is checked as a
      // part of kBarWidth.
      EXPECT_NEAR(bar->sizeDelta().x, SoulItem::kBarWidth * c.share, 1e-3f) << at;
      EXPECT_NEAR(cell->progressImage->color().g, 0.8509804f, 1e-4f) << at;
    }
  }
}

TEST_F(SoulBagTest, UpgradeAllAsksFirstAndRedrawsWhetherOrNotASoulRose) {
  auto view = Open();
  const std::int32_t soul = FirstSoul();
  // Every soul at level 1 without pieces: none can rise, so the first confirmed run must report
  // that nothing was upgraded.
  for (const auto& row : ConfigManager::Tables().SoulBase().DataList()) SetSoul(row->ID(), 1, 0);

  // One baseline for both answers: the count must equal it after cancelling and exceed it after
  // confirming.
  const std::uint64_t before = view->RefreshCount();
  Tap(Ctrl(view)->UpAllBtn);
  Answer(GeneralSoulBagView::kUpAllQuestion, false);
  EXPECT_EQ(view->RefreshCount(), before) << "cancelling does nothing";

  Tap(Ctrl(view)->UpAllBtn);
  Answer(GeneralSoulBagView::kUpAllQuestion, true);
  EXPECT_TRUE(Toasted(GeneralSoulBagView::kUpAllNone));
  EXPECT_GT(view->RefreshCount(), before) << "the tab is rebuilt all the same";

  const std::int32_t need = Souls().getCurLevelNeedNum(1);
  // Exactly the pieces for one step, and for one soul only, so it ends at level 2.
  SetSoul(soul, 1, need);
  Tap(Ctrl(view)->UpAllBtn);
  Answer(GeneralSoulBagView::kUpAllQuestion, true);
  EXPECT_TRUE(Toasted(GeneralSoulBagView::kUpAllDone));
  EXPECT_EQ(SoulModel().getSoulLevel(soul), 2);
  SoulGridView& grid = Grid(view);
  // Looked up after the upgrade, since the rebuilt list may place the soul elsewhere.
  const int index = IndexOf(grid, soul);
  grid.list->ScrollTo(index);
  EXPECT_EQ(grid.ShownItem(index)->levelLabel->text(), "2");
}

TEST_F(SoulBagTest, TheLastTabChosenWinsAndANarrowerGridRebuildsTheSameCategories) {
  auto view = Open();
  SoulGridView& grid = Grid(view);
  // Three choices with no frame between them; the result is read only after pumping, and tab 2
  // must be the one left.
  view->onTabClick(1);
  view->onTabClick(3);
  view->onTabClick(2);
  Pump(5);
  ASSERT_EQ(grid.Categories().size(), 1u);
  EXPECT_EQ(grid.Categories()[0]->name, "传说");

  // Holds the same category objects, so the later comparison is by identity: newly made categories
  // with equal content would fail it.
  const auto kept = grid.Categories();
  const int wide = grid.CellsPerRow();
  auto* scroll = dynamic_cast<Engine::RectTransform*>(grid.list->transform());
  // Halves the width only. The grid has to notice this by itself within the next frames; nothing
  // tells it to rebuild.
  scroll->SetSizeDelta({scroll->sizeDelta().x / 2.0f, scroll->sizeDelta().y});
  Pump(3);
  EXPECT_LT(grid.CellsPerRow(), wide);
  EXPECT_EQ(grid.Categories(), kept);
  // The fillers were worked out again for the new row length; padding kept from the wider grid
  // need not divide evenly.
  EXPECT_EQ(grid.Data().size() % static_cast<std::size_t>(grid.CellsPerRow()), 0u);
  EXPECT_EQ(grid.list->itemCount(), static_cast<int>(grid.Data().size()));
}

TEST_F(SoulBagTest, TheStrengtheningGoToOpensTheBag) {
  Start();
  // This slot lets other code ask for a screen by its enum value without naming the view class. It
  // is read after Start, when the screens are expected to have filled it.
  auto* screens = App::Runtime::Seams::UserScreens::Get();
  ASSERT_NE(screens, nullptr) << "the screens fill the go-to slot";
  screens->Open(App::Runtime::Seams::GoToScreen::GeneralSoulBag);
  EXPECT_NE(WaitFor<GeneralSoulBagView>(), nullptr);
}

TEST_F(SoulBagTest, TheCloseButtonClosesTheBag) {
  auto view = Open();
  // Leaves frames for the closing to finish before the bag is checked as gone.
  Tap(Ctrl(view)->closeBtn, 30);
  EXPECT_FALSE(IsOpen<GeneralSoulBagView>());
}

}  // namespace
}  // namespace SoulScreensTest
