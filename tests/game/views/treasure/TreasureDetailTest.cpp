// The equipment detail popup: its layout by kind and mode, equip into a
// free place (taking from the bag first), the candle replacement, and the
// sales in the bag and in a place.
#include "game/systems/fulu/FuLuModel.h"
#include "game/systems/fulu/FuLuSystem.h"
#include "game/systems/zhenfa/ZhenFaModel.h"
#include "game/systems/zhenfa/ZhenFaSystem.h"
#include "game/systems/treasure/TreasureModel.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/views/common/CategoryGrid.h"
#include "game/views/treasure/TreasureBagView.h"
#include "game/views/treasure/TreasureDetailedView.h"
#include "platform/core/FindByPath.h"
#include "tests/game/views/treasure/DetailFixture.h"

namespace SoulScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

// Mode 2 shows a piece from the bag, mode 1 one that is on offer or already in a place. The kinds
// used are 2 for items, 3 for mediums, 4 for candles and 5 for elixirs.
class TreasureDetailTest : public DetailFixture {
 protected:
  std::shared_ptr<TreasureDetailedView> Show(std::int32_t id, int mode) {
    auto p = std::make_shared<TreasureDetailedViewParam>();
    p->ID = id;
    p->iType = mode;
    auto view = OpenAndWait<TreasureDetailedView>(p);
    Pump(3);
    return view;
  }
  static TreasureDetailedViewController* Ctrl(const std::shared_ptr<TreasureDetailedView>& v) {
    return v->ControllerAs<TreasureDetailedViewController>();
  }
  static Engine::RectTransform* Rect(Engine::Transform* t) { return dynamic_cast<Engine::RectTransform*>(t); }
  // Asks for the whole chain of parents, since a button can be hidden by switching off the row
  // that holds it.
  static bool Shown(Engine::Component* c) { return c->sceneObject()->activeInHierarchy(); }
  static FuLuModel& Candles() { return *QXArchitecture::Interface().GetModel<FuLuModel>(); }
};

TEST_F(TreasureDetailTest, TheLayoutFollowsKindAndMode) {
  StartWithPlayScreen();
  const auto* treasure = LifeItemOfKind(2);
  auto view = Show(treasure->ID(), 2);
  auto* c = Ctrl(view);
  EXPECT_TRUE(Shown(c->EquipBtn.Get()));
  EXPECT_TRUE(Shown(c->SellBtn.Get()));
  // With both buttons shown they stand 180 to either side of the middle. Without the equip button,
  // the sell row moves to the middle, at 0.
  EXPECT_FLOAT_EQ(Rect(c->SellBtn->transform()->parent())->anchoredPosition().x, -180.0f);
  EXPECT_FLOAT_EQ(Rect(c->EquipBtn->transform())->anchoredPosition().x, 180.0f);
  // Only the part of the attribute text above its normal height pushes the set block down; a
  // shorter text pulls nothing up.
  const float attrExcess = std::max(c->AttrText->preferredHeight() - TreasureDetailedView::kAttrLine, 0.0f);
  EXPECT_FLOAT_EQ(view->SetBlockShift(), attrExcess);
  const bool sets = c->FetterTitle->transform()->parent()->sceneObject()->activeSelf();
  const float setPart = sets ? c->fetterText->preferredHeight() : 0.0f;
  // The remainder is only bounded, not fixed: it may lie between -15 and 25 with sets, and between
  // -20 and 20 without them.
  EXPECT_NEAR(view->Height() - TreasureDetailedView::kBaseHeight - attrExcess - setPart, sets ? 5.0f : 0.0f, 5.0f * 4);
  EXPECT_FLOAT_EQ(Rect(c->Bg->transform())->sizeDelta().y, view->Height()) << "with the sell row";

  view = Show(treasure->ID(), 1);
  EXPECT_FALSE(Shown(Ctrl(view)->EquipBtn.Get()));
  EXPECT_FLOAT_EQ(Rect(Ctrl(view)->SellBtn->transform()->parent())->anchoredPosition().x, 0.0f);

  const auto* elixir = LifeItemOfKind(5);
  view = Show(elixir->ID(), 1);
  c = Ctrl(view);
  EXPECT_FALSE(Shown(c->EquipBtn.Get()));
  EXPECT_FALSE(Shown(c->SellBtn.Get())) << "an elixir on offer has no sell row";
  EXPECT_FALSE(Shown(c->FetterTitle.Get()));
  EXPECT_FLOAT_EQ(c->Bg->transform()->parent()->localPosition().y, TreasureDetailedView::kElixirOfferY);
  // Height() still includes the sell row, so the panel of an offered elixir is lower by that row's
  // height.
  EXPECT_FLOAT_EQ(Rect(c->Bg->transform())->sizeDelta().y, view->Height() - TreasureDetailedView::kNoSellRow);

  // The elixir showing hid rows and moved the panel, so going back to a treasure proves that each
  // showing restores the layout.
  view = Show(treasure->ID(), 2);
  EXPECT_TRUE(Shown(Ctrl(view)->SellBtn.Get())) << "shown again, the hidden rows come back";
  EXPECT_FLOAT_EQ(Ctrl(view)->Bg->transform()->parent()->localPosition().y, 0.0f);
}

// Equip and sale from the bag, with the copy there and already gone.
TEST_F(TreasureDetailTest, EquipAndSaleFromTheBagTakeThePieceFirst) {
  StartWithPlayScreen();
  // Each kind is run with the copy still there and with it gone, so both cases of a pair share the
  // same expectations below.
  struct Case {
    const char* name;
    int kind;
    bool sell, copyGone;
  };
  const Case cases[] = {
      {"equip an item", 2, false, false},   {"equip an item already gone", 2, false, true},
      {"equip a medium", 3, false, false},  {"equip a medium already gone", 3, false, true},
      {"sell an item", 2, true, false},     {"sell an item already gone", 2, true, true},
      {"sell a candle", 4, true, false},    {"sell a candle already gone", 4, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto* row = LifeItemOfKind(k.kind);
    SetHeld(row->ID(), 1);
    RunState().SetStone(0);
    // The double lives through all cases, unlike the event counter, so its record has to be
    // emptied by hand.
    places->gains.clear();
    SentEvents events;
    auto view = Show(row->ID(), 2);
    // The popup is already open when the copy disappears, so it must notice at the tap and pay or
    // equip nothing.
    if (k.copyGone) SetHeld(row->ID(), 0);
    Tap(k.sell ? Ctrl(view)->SellBtn : Ctrl(view)->EquipBtn, 3);
    // This holds for all cases: the popup took the copy, or it was gone before.
    EXPECT_EQ(Held(row->ID()), 0);
    const bool done = !k.copyGone;
    if (k.sell) {
      EXPECT_EQ(RunState().stone(), done ? row->BuyPrice().Num() : 0);
      EXPECT_EQ(events.sold.size(), done ? 1u : 0u);
    } else {
      // An equip is seen as a gain reported to the play screen, exactly one when it went through
      // and none when the copy was missing.
      EXPECT_EQ(places->gains, done ? std::vector<std::int32_t>{row->ID()} : std::vector<std::int32_t>{});
    }
    if (k.copyGone) {
      EXPECT_TRUE(Toasted("使用物品失败"));
    }
    EXPECT_TRUE(!IsOpen<TreasureDetailedView>());
    Pump(3);
  }
}

TEST_F(TreasureDetailTest, NoPlaceComesBeforeTheDuplicateAndADuplicateMediumIsRefused) {
  StartWithPlayScreen();
  const auto* treasure = LifeItemOfKind(2);
  SetHeld(treasure->ID(), 1);
  QXArchitecture::Interface().GetSystem<TreasureSystem>()->AddTreasure(treasure->ID(), 0);
  // Both reasons to refuse now hold, a full bar and the same item already worn, so the message
  // shows which is tested first.
  places->treasurePlace = -1;
  auto view = Show(treasure->ID(), 2);
  Tap(Ctrl(view)->EquipBtn, 3);
  EXPECT_TRUE(Toasted("灵异物品栏已满，无法装备"));
  EXPECT_FALSE(Toasted("不可装备相同灵异物品"));
  EXPECT_FALSE(!IsOpen<TreasureDetailedView>());

  const auto* medium = LifeItemOfKind(3);
  SetHeld(medium->ID(), 1);
  QXArchitecture::Interface().GetSystem<ZhenFaSystem>()->AddZhenFa(medium->ID(), 0);
  // The medium sits in place 0 and place 1 is reported as free, so the duplicate is the only
  // reason left to refuse.
  places->mediumPlace = 1;
  view = Show(medium->ID(), 2);
  Tap(Ctrl(view)->EquipBtn, 3);
  EXPECT_TRUE(Toasted("不可装备相同灵媒"));
  EXPECT_EQ(Held(medium->ID()), 1);
  // The record was never cleared, so it covers the refused treasure as well as the medium.
  EXPECT_TRUE(places->gains.empty());
}

TEST_F(TreasureDetailTest, TheCandleReplacementIsAnsweredAfterThePopupClosed) {
  StartWithPlayScreen();
  // Two different candles, the first and the second of their kind in the table.
  const auto* worn = LifeItemOfKind(4, 0);
  const auto* other = LifeItemOfKind(4, 1);
  QXArchitecture::Interface().GetSystem<FuLuSystem>()->AddFuLu(worn->ID(), 0);
  SetHeld(other->ID(), 1);
  // The finder answers with the place the worn candle occupies, so equipping the other one has to
  // ask about a replacement.
  places->candlePlace = 0;

  auto view = Show(other->ID(), 2);
  Tap(Ctrl(view)->EquipBtn, 3);
  EXPECT_TRUE(!IsOpen<TreasureDetailedView>()) << "closed before the answer";
  Answer(TreasureDetailedView::kReplaceCandle, false);
  // The -1 is what Get returns for an empty place, so a candle lost by the cancel would show up as
  // -1.
  EXPECT_EQ(Candles().GetAllCharacterFuLuDict().Get(0, -1), worn->ID()) << "cancel leaves the candle";

  view = Show(other->ID(), 2);
  Tap(Ctrl(view)->EquipBtn, 3);
  Pump(10);
  // The view is closed before the alert is answered, so the confirmation has to do its work
  // without an open popup.
  UI()->CloseView<TreasureDetailedView>();
  Answer(TreasureDetailedView::kReplaceCandle, true);
  EXPECT_EQ(Candles().GetAllCharacterFuLuDict().Get(0, -1), other->ID());
  // The play screen is told once, with the new candle and place 0; the cancelled attempt left no
  // record.
  EXPECT_EQ(places->shown, (std::vector<std::pair<std::int32_t, std::int32_t>>{{other->ID(), 0}}));
  EXPECT_TRUE(Toasted(TreasureDetailedView::kCandleEquipped));
  EXPECT_EQ(Held(other->ID()), 1) << "a candle stays in the bag, marked as worn";

  // The candle in the bag is now the worn one, so a further equip is refused with its own message.
  view = Show(other->ID(), 2);
  Tap(Ctrl(view)->EquipBtn, 3);
  EXPECT_TRUE(Toasted(TreasureDetailedView::kCandleWorn));
}

TEST_F(TreasureDetailTest, SellingAPlacedMediumTellsThePlayScreenAndLeavesTheBag) {
  StartWithPlayScreen();
  const auto* medium = LifeItemOfKind(3);
  // One copy goes into the bag and another into place 0, so the two can be told apart after the
  // sale.
  SetHeld(medium->ID(), 1);
  QXArchitecture::Interface().GetSystem<ZhenFaSystem>()->AddZhenFa(medium->ID(), 0);
  SentEvents events;
  // Mode 1 sells the placed piece. The event carries its id and place index, and the copy in the
  // bag must remain.
  auto view = Show(medium->ID(), 1);
  Tap(Ctrl(view)->SellBtn, 3);
  EXPECT_EQ(events.piecesLeft, (std::vector<std::pair<std::int32_t, std::int32_t>>{{medium->ID(), 0}}));
  EXPECT_EQ(events.sold, std::vector<std::int32_t>{medium->ID()});
  EXPECT_EQ(Held(medium->ID()), 1);
}

TEST_F(TreasureDetailTest, TheLifesItemListShowsThePlaceholderOrItsItemsAndOpensTheDetail) {
  StartWithPlayScreen();
  // A reference to the model's own list, so clearing and assigning it below changes what the view
  // reads.
  auto& list = QXArchitecture::Interface().GetModel<TreasureModel>()->GetTreasureBagList();
  list.clear();
  auto view = OpenAndWait<TreasureBagView>();
  Pump(2);
  auto* c = view->ControllerAs<TreasureBagViewController>();
  EXPECT_TRUE(c->Def->activeSelf());
  EXPECT_TRUE(view->Entries().empty());

  const auto* a = LifeItemOfKind(2, 0);
  const auto* b = LifeItemOfKind(2, 1);
  list = {a->ID(), b->ID()};
  // Writing to the list directly tells nobody, so the open view is made to rebuild by this event.
  ZEL::Event::TypeEventSystem::Global().Send(TreasureBagRefreshEvent{});
  Pump(2);
  EXPECT_FALSE(c->Def->activeSelf());
  // Asserted, because the entries are indexed below.
  ASSERT_EQ(view->Entries().size(), 2u);
  Tap(Engine::Ref<Engine::Button>(Engine::FindByPath<Engine::Button>(view->Entries()[1].Get(), "Frame/Icon")), 3);
  EXPECT_TRUE(view->Entries()[1]->transform()->Find("Select")->sceneObject()->activeSelf());
  // Only the tapped entry may carry the selection mark.
  EXPECT_FALSE(view->Entries()[0]->transform()->Find("Select")->sceneObject()->activeSelf());
  auto detail = WaitFor<TreasureDetailedView>();
  ASSERT_NE(detail, nullptr);
  // The list opens the popup in mode 2, the one for pieces in the bag.
  EXPECT_EQ(detail->iType, 2);
}

}  // namespace
}  // namespace SoulScreensTest
