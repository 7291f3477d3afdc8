// The soul-piece dialogs and the bag item conversion: what each offers,
// what its buttons refuse, and that every conversion spends before it adds.
#include "game/views/bag/ItemConsumablesView.h"
#include "game/views/soul/SoulConversionView.h"
#include "game/views/soul/SoulExchangeView.h"
#include "game/views/soul/SoulPieceKit.h"
#include "tests/game/views/treasure/DetailFixture.h"

namespace SoulScreensTest {
namespace {

using namespace App::Runtime;
using namespace App::Runtime::View;

// Both dialogs are opened directly from hand-built params, so each test fixes the soul's level and
// the held counts with SetSoul and SetHeld first and then opens the dialog.
class SoulConversionTest : public DetailFixture {
 protected:
  static std::int32_t FirstSoul() { return ZEL::App::Config::ConfigManager::Tables().SoulBase().DataList().front()->ID(); }
  // Follows the soul to its piece item and reads that row's exchange column. Conversions spend
  // this item to gain pieces, and decomposition pays it out for pieces.
  static std::int32_t ExchangeOf(std::int32_t soul) { return ItemHelper::GetItemCfg(PieceOf(soul))->ExChange().Id(); }
  // The level travels in the param as well as in the model, so callers pass the same level to
  // SetSoul and to this helper.
  std::shared_ptr<SoulConversionView> Convert(std::int32_t soul, std::int32_t level) {
    auto p = std::make_shared<SoulConversionViewParam>();
    p->data.SoulID = soul;
    p->data.Level = level;
    p->cfg = Souls().getSoulBaseCfg(soul);
    auto view = OpenAndWait<SoulConversionView>(p);
    Pump(2);
    return view;
  }
  // Mode 1 decomposes pieces into the exchange item, mode 2 spends the exchange item for pieces.
  // The row is handed over as a plain pointer, so a caller that builds its own row has to keep it
  // alive while the dialog is in use.
  std::shared_ptr<SoulExchangeView> Exchange(std::int32_t mode, std::int32_t level, const ::cfg::GeneralSoul::SoulBaseCfg* cfg) {
    auto p = std::make_shared<SoulExchangeViewParam>();
    p->iType = mode;
    p->data.SoulID = cfg->ID();
    p->data.Level = level;
    p->cfg = cfg;
    auto view = OpenAndWait<SoulExchangeView>(p);
    Pump(2);
    return view;
  }
  static SoulConversionViewController* Ctrl(const std::shared_ptr<SoulConversionView>& v) {
    return v->ControllerAs<SoulConversionViewController>();
  }
};

TEST_F(SoulConversionTest, TheConversionOffersWhatTheExchangeItemsAfford) {
  Start();
  const std::int32_t soul = FirstSoul();
  const std::int32_t exchange = ExchangeOf(soul);
  const std::int32_t need = PiecesForLevel(3);

  // The pieces equal the cost of the step from level 3, so nothing has to be converted and
  // confirming must leave the five exchange items alone.
  SetSoul(soul, 3, need);
  SetHeld(exchange, 5);
  auto view = Convert(soul, 3);
  EXPECT_EQ(view->ExchangeCount(), 0) << "the pieces already cover the first level";
  Tap(Ctrl(view)->SureBtn, 3);
  EXPECT_TRUE(Toasted(SoulConversionView::kNotNeeded));
  EXPECT_EQ(Held(exchange), 5);

  SetSoul(soul, 3, 0);
  // One item short of the first level. The dialog then offers everything held instead of nothing,
  // without the level-up tip, because the conversion alone does not reach a level.
  SetHeld(exchange, need - 1);
  view = Convert(soul, 3);
  EXPECT_EQ(view->ExchangeCount(), need - 1) << "all that is held when the first level cannot be afforded";
  EXPECT_FALSE(view->ShowsLevelUpTip());
  EXPECT_FALSE(Ctrl(view)->LevelUpTxt->sceneObject()->activeSelf());
  Tap(Ctrl(view)->SureBtn, 3);
  EXPECT_EQ(Held(exchange), 0);
  // The trade is one for one: need - 1 items spent give need - 1 pieces.
  EXPECT_EQ(Held(PieceOf(soul)), need - 1);
}

TEST_F(SoulConversionTest, PlusAsksForOneLevelMoreAndIsRefusedPastWhatIsHeldOrTheTop) {
  Start();
  const std::int32_t soul = FirstSoul();
  const std::int32_t exchange = ExchangeOf(soul);
  SetSoul(soul, 3, 0);
  // Exactly the cost of the steps from level 3 and from level 4, both ends included, so one press
  // of plus is affordable and a second is not.
  SetHeld(exchange, PiecesForLevels(3, 4));
  auto view = Convert(soul, 3);
  EXPECT_TRUE(view->ShowsLevelUpTip());
  Tap(Ctrl(view)->PlusBtn, 2);
  EXPECT_EQ(view->AddLevel(), 1);
  // AddLevel counts only the levels beyond the first, while the label counts the first as well:
  // AddLevel 1 reads as +2.
  EXPECT_EQ(Ctrl(view)->LevelUpTxt->text(), "等级+2");
  EXPECT_EQ(view->ExchangeCount(), PiecesForLevels(3, 4));
  Tap(Ctrl(view)->PlusBtn, 2);
  EXPECT_TRUE(Toasted(SoulConversionView::kRefused));
  EXPECT_EQ(view->AddLevel(), 1) << "the chosen levels stay";
  EXPECT_EQ(view->ExchangeCount(), PiecesForLevels(3, 4)) << "and what they cost";
  Tap(Ctrl(view)->MinusBtn, 2);
  EXPECT_EQ(view->AddLevel(), 0);

  const std::int32_t top = ZEL::App::Config::ConfigManager::Tables().Vertical().MaxSoulLevel();
  SetSoul(soul, top - 2, 0);
  // Far more than the levels cost, so that the top level and not the held count is what stops the
  // five presses.
  SetHeld(exchange, 100000);
  view = Convert(soul, top - 2);
  for (int i = 0; i < 5; ++i) Tap(Ctrl(view)->PlusBtn, 1);
  // AddLevel has to stay below 2 here. As the first level is counted apart, AddLevel 1 from top -
  // 2 already lands on the top level.
  EXPECT_LT(top - 2 + view->AddLevel(), top) << "the target never passes the top level";
}

TEST_F(SoulConversionTest, ALevelWithoutALevelUpRowCannotBeBought) {
  Start();
  const std::int32_t top = ZEL::App::Config::ConfigManager::Tables().Vertical().MaxSoulLevel();
  ASSERT_EQ(PiecesForLevel(top), -1) << "the sample's table ends below the top level";
  // One missing row makes the whole range -1; the cost of the rows that do exist is not returned
  // as a partial sum.
  EXPECT_EQ(PiecesForLevels(top - 1, top), -1);
  const std::int32_t soul = FirstSoul();
  SetHeld(ExchangeOf(soul), 50);
  // Three pieces are more than -1, so a plain comparison would take the level as covered, show the
  // tip and offer nothing. Both expectations below rule that out.
  SetSoul(soul, top, 3);
  auto view = Convert(soul, top);
  EXPECT_FALSE(view->ShowsLevelUpTip()) << "-1 is not a need the pieces cover";
  EXPECT_NE(view->ExchangeCount(), 0);
}

TEST_F(SoulConversionTest, AConversionSpendsBeforeItAdds) {
  Start();
  const std::int32_t soul = FirstSoul();
  const std::int32_t exchange = ExchangeOf(soul);
  SetSoul(soul, 3, 0);
  SetHeld(exchange, 10);
  auto view = Convert(soul, 3);
  const std::int32_t offered = view->ExchangeCount();
  // The offer must be above 1, or the single item left in the next step would still pay for it.
  ASSERT_GT(offered, 1);
  SetHeld(exchange, 1);  // spent elsewhere while the dialog was open
  Tap(Ctrl(view)->SureBtn, 3);
  EXPECT_EQ(Held(PieceOf(soul)), 0) << "no pieces for exchange items not given";
  EXPECT_EQ(Held(exchange), 1);
  EXPECT_TRUE(Toasted(SoulConversionView::kNoItems));

  SetSoul(soul, 3, 1);
  // With one piece held, mode 2 asks only for the missing ones. If the level cost 5, it would
  // spend 4, leaving 5 pieces and 6 exchange items.
  SetHeld(exchange, 10);
  auto ex = Exchange(2, 3, Souls().getSoulBaseCfg(soul));
  // The count stays 10, but SetHeld uses the stack up and adds it anew, so the dialog has to work
  // with what is held when the button is tapped.
  SetHeld(exchange, 10);
  Tap(ex->ControllerAs<SoulExchangeViewController>()->SureBtn, 3);
  EXPECT_EQ(Held(PieceOf(soul)), PiecesForLevel(3));
  EXPECT_EQ(Held(exchange), 10 - (PiecesForLevel(3) - 1));
}

TEST_F(SoulConversionTest, DecompositionSpendsWholeBatchesAndReportsWhatHappened) {
  Start();
  // A piece whose exchange gives ten per batch: the pieces spent are the
  // batches times the ratio, not what they give.
  const auto* page = FirstRow([](const ::cfg::item::ItemCfg& r) { return r.ExChangeRadio() > 0 && r.ExChange().Num() > 1; });
  ASSERT_NE(page, nullptr);
  // A copy of the soul's row takes the other piece id, because changing the row in the shared
  // table would reach every later test.
  auto cfg = std::make_shared<::cfg::GeneralSoul::SoulBaseCfg>(*Souls().getSoulBaseCfg(FirstSoul()));
  cfg->SetPieceID(page->ID());
  const std::int32_t gain = page->ExChange().Id();
  SetHeld(gain, 0);
  // Three whole batches. With a ratio of 5 and a yield of 10, 15 pieces would go and 30 items
  // would come; mixing up ratio and yield would show in one of the two counts.
  SetHeld(page->ID(), 3 * page->ExChangeRadio());
  auto view = Exchange(1, 20, cfg.get());
  Tap(view->ControllerAs<SoulExchangeViewController>()->SureBtn, 3);
  EXPECT_TRUE(Toasted(SoulExchangeView::kDecomposed));
  EXPECT_EQ(Held(page->ID()), 0);
  EXPECT_EQ(Held(gain), 3 * page->ExChange().Num());

  const std::int32_t soul = FirstSoul();
  // No pieces at all, so not even one batch can be filled and the dialog only reports it.
  SetSoul(soul, 20, 0);
  view = Exchange(1, 20, Souls().getSoulBaseCfg(soul));
  Tap(view->ControllerAs<SoulExchangeViewController>()->SureBtn, 3);
  EXPECT_TRUE(Toasted(SoulExchangeView::kTooFewToDecompose));
}

TEST_F(SoulConversionTest, TheBagConversionSliderAndButtons) {
  Start();
  const auto* row = FirstRow([](const ::cfg::item::ItemCfg& r) { return r.ExChange2().Id() != 0 && r.BagType() == 1; });
  ASSERT_NE(row, nullptr);
  SetHeld(row->ID(), 7);
  const std::int32_t into = row->ExChange2().Id();
  // The target item may already be held, so the gain is checked against this count and not against
  // zero.
  const std::int32_t before = Held(into);
  auto p = std::make_shared<ItemConsumablesViewParam>();
  p->leftItem = ItemHelper::GetItem(row->ID());
  p->rightItemCfg = ItemHelper::GetItemCfg(into);
  auto view = OpenAndWait<ItemConsumablesView>(p);
  Pump(2);
  auto* c = view->ControllerAs<ItemConsumablesViewController>();
  // Half of 7 is 3.5, and the count is cut down to 3, not rounded up.
  c->consumableSlider->SetValue(0.5f);
  EXPECT_EQ(view->curNum, 3);
  EXPECT_EQ(c->numText->text(), "3");
  c->consumableSlider->SetValue(1.0f);
  Tap(c->plusBtn, 2);
  EXPECT_TRUE(Toasted(ItemConsumablesView::kAtMost));
  EXPECT_EQ(view->curNum, 7);
  Tap(c->minusBtn, 2);
  EXPECT_EQ(view->curNum, 6);
  // The buttons move the slider too: 6 of 7 held puts it at 6/7.
  EXPECT_FLOAT_EQ(c->consumableSlider->value(), 6.0f / 7.0f);

  SetHeld(row->ID(), 2);  // fewer than chosen: refused, the dialog stays
  Tap(c->rightBtn, 3);
  EXPECT_TRUE(Toasted(ItemConsumablesView::kFailed));
  // After the refusal the choice falls back to 0, which is why two presses of plus below choose
  // exactly the two items left.
  EXPECT_EQ(view->curNum, 0);
  EXPECT_TRUE(view->ViewObject()->activeSelf());

  Tap(c->plusBtn, 2);
  Tap(c->plusBtn, 2);
  Tap(c->rightBtn, 3);
  EXPECT_TRUE(Toasted(ItemConsumablesView::kDone));
  EXPECT_EQ(Held(into), before + 2 * row->ExChange2().Num());
  EXPECT_EQ(Held(row->ID()), 0);
  // Nothing is held any more, so the handler has to end at 0 and must not go below it.
  view->OnClickMinus();
  EXPECT_EQ(view->curNum, 0) << "the used-up item is read by id, not through the old pointer";

  auto none = std::make_shared<ItemConsumablesViewParam>();
  none->rightItemCfg = p->rightItemCfg;  // nothing held of the left item
  view = OpenAndWait<ItemConsumablesView>(none);
  Pump(2);
  Tap(view->ControllerAs<ItemConsumablesViewController>()->plusBtn, 2);
  EXPECT_TRUE(Toasted(ItemConsumablesView::kNoneHeld));
}

}  // namespace
}  // namespace SoulScreensTest
