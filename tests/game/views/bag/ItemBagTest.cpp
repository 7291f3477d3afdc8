// The bag screens driven by taps: the account bag's points and the life's
// gold, cells by kind, the tip's buttons and what tapping an item opens.
#include <functional>

#include "game/core/userdata/GlobalUserData.h"
#include "game/systems/fulu/FuLuModel.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/views/bag/ItemBagTipView.h"
#include "game/views/bag/ItemBagView.h"
#include "tests/game/views/soul/SoulScreensFixture.h"

namespace SoulScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;
using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::Widgets::CellType;
using ItemCfg = ::cfg::item::ItemCfg;

// Tests choose their items from the config tables by bag and type, add them through ItemHelper,
// then read the cells the open bag shows. Items are looked up by id, so a test does not depend on
// where the grid places them.
class ItemBagTest : public SoulScreensFixture {
 protected:
  std::shared_ptr<ItemBagView> Open(std::shared_ptr<ItemBagViewParam> param) {
    auto view = OpenAndWait<ItemBagView>(std::move(param));
    Pump(5);
    return view;
  }
  static ItemBagViewController* Ctrl(const std::shared_ptr<ItemBagView>& v) { return v->ControllerAs<ItemBagViewController>(); }
  // The shown cell of the item, scrolled into view.
  static MyCellViewsHolder* CellOf(const std::shared_ptr<ItemBagView>& v, std::int32_t id) {
    // Looks the id up in the grid's data first, then scrolls to that index, since the holder is
    // asked for by its place in the list. Gives null when the bag has no such item.
    ItemBagGridView& grid = *Ctrl(v)->GridView;
    for (std::size_t i = 0; i < grid.Data().size(); ++i) {
      const auto& cell = grid.Data()[i];
      // The type is tested before the item is read, so cells of other kinds are passed over
      // without touching their CommonItemData.
      if (cell->Type() == CellType::VALID && cell->CommonItemData->item->ID() == id) {
        grid.list->ScrollTo(static_cast<int>(i));
        return grid.ShownItem(static_cast<int>(i));
      }
    }
    return nullptr;
  }
  // Gives the first matching row in table order, or null when there is none. The row belongs to
  // the config tables, so callers hold a plain pointer and do not free it.
  static const ItemCfg* FirstRow(const std::function<bool(const ItemCfg&)>& match) {
    for (const auto& row : ConfigManager::Tables().Item().DataList())
      if (row && match(*row)) return row.get();
    return nullptr;
  }
  // Looks at the object's own active flag and not at its parents. An unset image counts as not
  // shown.
  static bool Shown(const Engine::Ref<Engine::Image>& i) { return i && i->sceneObject()->activeSelf(); }
};

TEST_F(ItemBagTest, TheAccountBagShowsPointsAndMarksSoulPiecesOnly) {
  Start();
  ItemHelper::AddItemByFlag("JiFen", 37);
  // Both rows belong to the account bag (BagType 1). Type 1 is the soul piece, and any other type
  // serves as the contrast that must not get the corner mark.
  const auto* piece = FirstRow([](const ItemCfg& r) { return r.BagType() == 1 && r.Type() == 1; });
  const auto* gift = FirstRow([](const ItemCfg& r) { return r.BagType() == 1 && r.Type() != 1; });
  ASSERT_TRUE(piece && gift);
  ItemHelper::AddItem(piece->ID(), 3, false);
  ItemHelper::AddItem(gift->ID(), 2, false);
  auto view = Open(ItemBagViewParam::OutsideBag());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Ctrl(view)->ConsumablesText->text(), "37");
  EXPECT_EQ(view->ConsumablesID, ItemHelper::GetItemByFlag("JiFen")->ID());
  // Added while the bag is open and without reopening it: 37 + 5 = 42 can appear only if the view
  // listens to the item's change event.
  ItemHelper::AddItemByFlag("JiFen", 5);
  EXPECT_EQ(Ctrl(view)->ConsumablesText->text(), "42") << "the count follows the points";

  MyCellViewsHolder* p = CellOf(view, piece->ID());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->numText->text(), "X3");
  EXPECT_TRUE(Shown(p->LeftBottomImage));
  EXPECT_FALSE(p->rootStarObj->activeSelf());
  // A search and not an equality, so text around the name does not matter.
  EXPECT_NE(p->nameText->text().find(piece->Name()), std::string::npos);
  MyCellViewsHolder* g = CellOf(view, gift->ID());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->numText->text(), "X2");
  EXPECT_FALSE(Shown(g->LeftBottomImage));
  for (MyCellViewsHolder* cell : {CellOf(view, piece->ID()), CellOf(view, gift->ID())}) {
    EXPECT_FALSE(Shown(cell->leftTopImage)) << "the equipped mark is a worn candle's alone";
  }
  // The tab marks and the one-tab captions.
  Tap(Ctrl(view)->TabContent[1]);
  EXPECT_EQ(view->iTabType, 1);
  // Checks the mark on all tabs, so one left lit on the previously selected tab would fail as
  // well.
  for (std::size_t i = 0; i < Ctrl(view)->TabContent.size(); ++i)
    EXPECT_EQ(Ctrl(view)->TabContent[i]->transform()->Find("Image")->sceneObject()->activeSelf(), i == 1);
  ASSERT_EQ(Ctrl(view)->GridView->Categories().size(), 1u);
  EXPECT_EQ(Ctrl(view)->GridView->Categories()[0]->name, "碎片");

  // Closing drops the points listener: nothing written after it.
  Tap(Ctrl(view)->CloseBtn, 30);
  EXPECT_FALSE(IsOpen<ItemBagView>());
  // The event belongs to the item and not to the view, so a listener left behind would outlive the
  // closed screen.
  EXPECT_EQ(ItemHelper::GetItemHasEventByFlag("JiFen")->ListenerCount(), 0u);
}

TEST_F(ItemBagTest, TheLifesBagShowsGoldStarsAndTheWornCandle) {
  Start();
  RunState().SetStone(120);
  // All three rows are from the life's bag (BagType 2): type 2 for the treasure, 4 for the candle
  // and 1 for the soul. Each takes a different path to its stars and its worn mark.
  const auto* treasure = FirstRow([](const ItemCfg& r) { return r.BagType() == 2 && r.Type() == 2; });
  const auto* candle = FirstRow([](const ItemCfg& r) { return r.BagType() == 2 && r.Type() == 4; });
  const auto* soul = FirstRow([](const ItemCfg& r) { return r.BagType() == 2 && r.Type() == 1; });
  ASSERT_TRUE(treasure && candle && soul);
  for (const auto* r : {treasure, candle, soul}) ItemHelper::AddItem(r->ID(), 1, false);
  auto& architecture = QXArchitecture::Interface();
  auto* treasures = architecture.GetModel<TreasureModel>();
  auto* candles = architecture.GetModel<FuLuModel>();
  // The treasure's stars come from its level in this dictionary, so 3 here must light three stars
  // below. The soul has no entry set by this test and is expected to show one.
  treasures->LevelDict()[treasure->ID()] = 3;
  // Puts the candle's id under key 0, which is what makes its cell show the worn mark. Both models
  // are set before the bag opens, so the first drawing has to pick them up.
  candles->GetAllCharacterFuLuDict().Set(0, candle->ID());

  auto view = Open(ItemBagViewParam::InsideBag());
  EXPECT_EQ(Ctrl(view)->ConsumablesText->text(), "120");
  RunState().SetStone(95);
  EXPECT_EQ(Ctrl(view)->ConsumablesText->text(), "95") << "the gold text follows the life's gold";
  std::vector<std::string> names;
  for (const auto& c : Ctrl(view)->GridView->Categories()) names.push_back(c->name);
  // Compares the whole list, so the order of the captions is checked along with their names.
  EXPECT_EQ(names, (std::vector<std::string>{"恶灵", "灵异物", "灵媒", "灵烛"}));

  EXPECT_EQ(CellOf(view, treasure->ID())->LitStars(), 3);
  EXPECT_EQ(CellOf(view, soul->ID())->LitStars(), 1);
  EXPECT_TRUE(Shown(CellOf(view, candle->ID())->leftTopImage));
  EXPECT_FALSE(Shown(CellOf(view, treasure->ID())->leftTopImage));
  EXPECT_FALSE(Shown(CellOf(view, soul->ID())->leftTopImage));

  // Level 0 must clear all the stars, and -1 in the candle's entry stands for nothing worn.
  treasures->LevelDict()[treasure->ID()] = 0;
  candles->GetAllCharacterFuLuDict().Set(0, -1);
  // Tells the open bag to redraw after the models were changed underneath it. The cells are then
  // looked up afresh instead of reusing holders from before the refresh.
  ZEL::Event::TypeEventSystem::Global().Send(BagRefreshEvent{});
  Pump(2);
  EXPECT_EQ(CellOf(view, treasure->ID())->LitStars(), 0);
  EXPECT_FALSE(Shown(CellOf(view, candle->ID())->leftTopImage)) << "taken off";

  UI()->CloseView<ItemBagView>();
  Pump(3);
  RunState().SetStone(10);
  // The view pointer keeps the closed screen's texts readable. The text staying at 95 while the
  // gold is 10 shows that the listener went with the closing.
  EXPECT_EQ(Ctrl(view)->ConsumablesText->text(), "95") << "a closed bag no longer follows the gold";
}

TEST_F(ItemBagTest, TheTipShowsTheButtonsItsRowAllowsAndALoneOneCentred) {
  Start();
  using J = ::cfg::item::JumpType;
  // One combination of the two buttons: jump is the go-to button on the right, exchange the one on
  // the left.
  struct Case {
    const char* what;
    bool jump, exchange;
  };
  for (const Case& c : {Case{"exchange only", false, true}, Case{"go-to only", true, false}, Case{"both", true, true},
                        Case{"neither", false, false}}) {
    const auto* row = FirstRow([&](const ItemCfg& r) {
      // A row allows go-to when its jump type is not JumpToNU, and exchange when ExChange2 has a
      // non-zero id. Both answers must equal the case's flags, so "exchange only" needs JumpToNU
      // together with a non-zero id.
      return r.BagType() == 1 && (r.JumpType() != J::JumpToNU) == c.jump && (r.ExChange2().Id() != 0) == c.exchange;
    });
    if (row == nullptr) {
      // Marks the test failed but goes on, so one missing kind of row does not hide the results of
      // the other cases.
      ADD_FAILURE() << "the sample has no account-bag row with " << c.what;
      continue;
    }
    ItemHelper::AddItem(row->ID(), 1, false);
    auto bag = Open(ItemBagViewParam::OutsideBag());
    MyCellViewsHolder* cell = CellOf(bag, row->ID());
    ASSERT_NE(cell, nullptr) << c.what;
    Tap(cell->Btn, 5);
    auto tip = UI()->GetSingletonView<ItemBagTipView>();
    ASSERT_NE(tip, nullptr) << c.what;
    auto* t = tip->ControllerAs<ItemBagTipViewController>();
    EXPECT_EQ(t->rightBtn->sceneObject()->activeSelf(), c.jump) << c.what;
    EXPECT_EQ(t->leftBtn->sceneObject()->activeSelf(), c.exchange) << c.what;
    // The panel is reached as the parent of the name text. Its height tells whether room was made
    // for buttons: the fixed height with one or two of them, some other height with none.
    auto* panel = dynamic_cast<Engine::RectTransform*>(t->nameText->transform()->parent());
    if (c.jump || c.exchange) EXPECT_FLOAT_EQ(panel->sizeDelta().y, ItemBagTipView::kButtonsPanelHeight) << c.what;
    else EXPECT_NE(panel->sizeDelta().y, ItemBagTipView::kButtonsPanelHeight) << c.what;
    const auto x = [](const Engine::Ref<Engine::Button>& b) {
      return dynamic_cast<Engine::RectTransform*>(b->transform())->anchoredPosition().x;
    };
    if (c.jump && !c.exchange) {
      // A lone button sits at x = 0, the centre; the two cases with one button check this for each
      // side.
      EXPECT_FLOAT_EQ(x(t->rightBtn), 0.0f) << c.what;
    }
    if (c.exchange && !c.jump) {
      EXPECT_FLOAT_EQ(x(t->leftBtn), 0.0f) << c.what;
    }
    if (c.exchange && c.jump) {
      EXPECT_LT(x(t->leftBtn), x(t->rightBtn)) << c.what;
    }
    EXPECT_EQ(t->descText->text(), row->Desc());
    // Both screens are closed and given time to go, so the next case opens its own bag and does
    // not find this case's tip still up. The items added so far stay in the bag.
    UI()->CloseView<ItemBagTipView>();
    UI()->CloseView<ItemBagView>();
    Pump(30);
  }
}

}  // namespace
}  // namespace SoulScreensTest
