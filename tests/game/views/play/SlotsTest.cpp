// The play screen's gains and slots over the sample content: where each
// kind of gain goes, the fly-in's timing, two gains in flight, the soul
// places' locks and the candle used up by a battle.
#include <gtest/gtest.h>

#include "game/core/battle/BattleSystem.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/plot/PlotEvents.h"
#include "game/systems/fulu/FuLuModel.h"
#include "game/systems/fulu/FuLuSystem.h"
#include "game/systems/itembag/ItemBagSystem.h"
#include "game/systems/soul/GeneralSoulModel.h"
#include "game/systems/soul/GeneralSoulSystem.h"
#include "game/systems/treasure/TreasureSystem.h"
#include "game/systems/zhenfa/ZhenFaSystem.h"
#include "game/views/play/ItemMainSoul.h"
#include "game/views/play/PlayScreenSeams.h"
#include "tests/game/views/plotshop/LifeOnPlayScreen.h"

namespace {

using namespace App::Runtime;
using View::ItemMainSoulPlace;

// The ids of a kind follow one another, and some tests rely on it by counting up from the first.
constexpr std::int32_t kSoul = 100101, kSoul2 = 100102;
constexpr std::int32_t kTreasure = 200101, kTreasure2 = 200102;
constexpr std::int32_t kMedium = 300101, kMedium2 = 300102;
constexpr std::int32_t kCandle = 400101;
constexpr std::int32_t kPill = 500101;

// The play screen is open before each test begins. Gains change the models at once, while the
// widgets follow when their flight arrives, so the tests check the models straight away and the
// slots after Arrive.
class SlotsTest : public PlotShopTest::LifeOnPlayScreen {
 protected:
  void SetUp() override {
    LifeOnPlayScreen::SetUp();
    OpenPlayScreen();
  }
  View::MainView& Play() { return *play; }
  // Goes through the current play pointer on every call, so it stays right after a test closes the
  // screen and opens it again.
  View::MainViewController& C() { return *play->Elements(); }
  static int Held(std::int32_t id) { return ItemBagSystem::HeldCount(id); }
  // Counts the widgets under the slot's Root child: 0 is an empty slot, 1 a filled one, and 2
  // would be a doubled widget.
  static int RootChildren(const Engine::Ref<Engine::Transform>& slot) { return slot->Find("Root")->childCount(); }
  // Long enough for any flight on the screen to arrive.
  void Arrive() { Pump(150); }
  // Looks through all places, so a soul shown twice gives 2. A place that is occupied but has no
  // widget yet, as during a flight, isn't counted.
  int ShownSoulWidgets(std::int32_t soulId) {
    int n = 0;
    for (auto& place : Play().SoulPlaces())
      if (place->isOccupy && place->itemMainTreasure && place->itemMainTreasure->Data->ID() == soulId) ++n;
    return n;
  }
};

TEST_F(SlotsTest, EachKindGoesToItsSlotOrToTheBagWithItsToast) {
  auto* souls = Model<GeneralSoulModel>();
  // A new soul takes the first open place (place 0 holds the soul chosen at
  // the set-up) and joins with one star.
  const int first = Play().getSoulEmptyPlace();
  // The later checks use this index for the soul's own place, so the test stops if the set-up left
  // the places otherwise.
  ASSERT_EQ(first, 1);
  Play().GetByPlotGains(kSoul);
  // Checked before Arrive on purpose: the star belongs to the model from the moment of the gain,
  // and only the widget waits for the flight.
  EXPECT_EQ(souls->getSoulStarById(kSoul), 1);
  Arrive();
  EXPECT_EQ(ShownSoulWidgets(kSoul), 1);
  EXPECT_EQ(Play().SoulPlaces()[first]->itemMainTreasure->ShownStars(), 1);
  // Gained again: a star more, shown on arrival on its own place.
  Play().GetByPlotGains(kSoul);
  Arrive();
  EXPECT_EQ(ShownSoulWidgets(kSoul), 1);
  EXPECT_EQ(Play().SoulPlaces()[first]->itemMainTreasure->ShownStars(), 2);
  // At the top star: the bag.
  for (int i = 0; i < 3; ++i) Play().GetByPlotGains(kSoul);
  // Two stars from the gains above and three more make five, the top. The gain after this is the
  // first that can't add a star.
  ASSERT_EQ(souls->getSoulStarById(kSoul), 5);
  // The bag count is compared with this value and not with zero, so the check covers the one gain
  // that follows it.
  const int inBag = Held(kSoul);
  Play().GetByPlotGains(kSoul);
  EXPECT_EQ(souls->getSoulStarById(kSoul), 5);
  EXPECT_EQ(Held(kSoul), inBag + 1);
  EXPECT_TRUE(Toasted("该恶灵已满星,物品进入背包"));

  // A paranormal item: its slot; equipped already: the bag.
  Play().GetByPlotGains(kTreasure);
  // Equipped in the system before the widget has landed, which is what sends a second gain of the
  // same item to the bag.
  EXPECT_TRUE(System<TreasureSystem>()->checkHasTreasure(kTreasure));
  Arrive();
  EXPECT_EQ(RootChildren(C().TreasurePlace[0]), 1);
  Play().GetByPlotGains(kTreasure);
  EXPECT_EQ(Held(kTreasure), 1);
  EXPECT_TRUE(Toasted("灵异物品已放入背包"));

  // A medium: its slot; the slot full: the bag.
  Play().GetByPlotGains(kMedium);
  Arrive();
  EXPECT_EQ(RootChildren(C().ZhenFaPlace[0]), 1);
  // The argument picks the kind of slot: 3 asks for the medium's. Its one slot is now filled, so
  // the finder answers -1 and the next medium is bagged.
  EXPECT_EQ(Play().GetEmptyPlace(3), -1);
  Play().GetByPlotGains(kMedium2);
  EXPECT_EQ(Held(kMedium2), 1);
  EXPECT_TRUE(Toasted("灵异诅咒道具已放入背包"));

  // A candle always goes to the bag; its finder gives slot 0 even when full.
  Play().GetByPlotGains(kCandle);
  // No Arrive is needed, as nothing flies: the candle is in the bag at once and its slot stays
  // empty until it is equipped.
  EXPECT_EQ(Held(kCandle), 1);
  EXPECT_TRUE(Toasted("灵烛已放入背包"));
  EXPECT_EQ(RootChildren(C().FuLuPlace[0]), 0);
  EXPECT_EQ(Play().GetEmptyPlace(4), 0);
  // Kind 2 has no slot to offer here, and the finder answers with the same -1 that stands for a
  // full kind.
  EXPECT_EQ(Play().GetEmptyPlace(2), -1);

  // An elixir is not placed.
  const std::size_t toasts = ToastCount();
  Play().GetByPlotGains(kPill);
  // The gain leaves no trace at all, neither in the bag nor as a toast, unlike the full-slot cases
  // above, which do both.
  EXPECT_EQ(Held(kPill), 0);
  EXPECT_EQ(ToastCount(), toasts);
}

TEST_F(SlotsTest, ANewSoulWithEveryOpenPlaceTakenGoesToTheBag) {
  const auto& places = Play().SoulPlaces();
  ASSERT_EQ(places.size(), 14u);
  int open = 0;
  for (auto& p : places) open += p->isUnLock ? 1 : 0;
  // The test needs both sorts of place: an open one to fill and a locked one left over, so that
  // the refusal below is shown to come from the locks and not from a full row.
  ASSERT_GT(open, 0);
  ASSERT_LT(open, 14);
  std::int32_t id = kSoul;
  // Place 0 is already taken, so this makes one gain more than there are free places. The spare
  // one makes sure that they fill up even if one of the ids merely adds a star to the soul already
  // there.
  for (int i = 0; i < open; ++i) Play().GetByPlotGains(id++);
  Arrive();
  EXPECT_EQ(Play().getSoulEmptyPlace(), -1);
  // The id is now one past the last soul gained, so this is a new soul and the bag can't be
  // explained by a top star.
  Play().GetByPlotGains(id);
  EXPECT_EQ(Held(id), 1);
  EXPECT_TRUE(Toasted("物品进入背包"));
  // A bagged soul hasn't joined, so it has no star either.
  EXPECT_EQ(Model<GeneralSoulModel>()->getSoulStarById(id), 0);
}

TEST_F(SlotsTest, AFlightOfAThousandUnitsFillsItsSlotAtEightTenthsOfASecond) {
  Engine::Transform* parent = C().rectTransTreaEffs[0]->transform()->parent();
  const Engine::Vector3 start = C().rectTransTreaEffs[0]->transform()->localPosition();
  // The offset of 1000 is added in the parent's own space and then turned into a world point, so
  // the length of the flight doesn't depend on how the canvas is scaled or placed.
  const Engine::Vector3 target = parent->TransformPoint(start + Engine::Vector3(1000.0f, 0.0f, 0.0f));
  bool filled = false;
  const float seconds = Play().FlyAndSetToUI(target, [&] { filled = true; });
  // The call returns the length of the whole flight: 1000 units take one second. The slot is
  // filled earlier, at 0.8 of it.
  EXPECT_NEAR(seconds, 1.0f, 1e-3f);
  EXPECT_TRUE(C().rectTransTreaEffs[0]->sceneObject()->activeSelf());
  Pump(47);  // 0.78 s
  EXPECT_FALSE(filled);
  // 47 frames of a sixtieth are 0.78 s and 49 are 0.82 s, so the callback must fall between the
  // two checks, around the 0.8 s mark.
  Pump(2);
  EXPECT_TRUE(filled);
  // 69 frames make 1.15 s, which is past the full second of the flight, so the effect must be
  // hidden again.
  Pump(20);  // the effect ends with the flight
  EXPECT_FALSE(C().rectTransTreaEffs[0]->sceneObject()->activeSelf());
}

TEST_F(SlotsTest, FourFlightsWithThreeEffectsStillFillEverySlot) {
  for (std::int32_t id : {200101, 200102, 200103, 200104}) Play().GetByPlotGains(id);
  int flying = 0;
  for (auto& eff : C().rectTransTreaEffs) flying += eff->sceneObject()->activeSelf() ? 1 : 0;
  // Three effect objects serve four flights. The fourth gain finds none free, yet its slot must be
  // filled all the same, as the loop at the end checks.
  EXPECT_EQ(flying, 3);
  Arrive();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RootChildren(C().TreasurePlace[i]), 1) << i;
}

TEST_F(SlotsTest, TwoGainsInFlightKeepBothItemsAndNoWidgetDoubles) {
  Play().GetByPlotGains(kTreasure);
  // Nothing is pumped between these gains, so the second treasure must pass over slot 0 although
  // no widget is in it yet. Otherwise both would land in one slot.
  Play().GetByPlotGains(kTreasure2);
  Play().GetByPlotGains(kSoul);
  Play().GetByPlotGains(kSoul2);
  Play().GetByPlotGains(kMedium);
  Play().GetByPlotGains(kMedium2);
  EXPECT_TRUE(System<TreasureSystem>()->checkHasTreasure(kTreasure));
  EXPECT_TRUE(System<TreasureSystem>()->checkHasTreasure(kTreasure2));
  EXPECT_TRUE(System<ZhenFaSystem>()->checkHasZhenFa(kMedium));
  // The medium slot was taken by the first one's flight: the second is bagged.
  EXPECT_EQ(Held(kMedium2), 1);
  Arrive();
  EXPECT_EQ(RootChildren(C().TreasurePlace[0]), 1);
  EXPECT_EQ(RootChildren(C().TreasurePlace[1]), 1);
  EXPECT_EQ(RootChildren(C().ZhenFaPlace[0]), 1);
  EXPECT_EQ(ShownSoulWidgets(kSoul), 1);
  EXPECT_EQ(ShownSoulWidgets(kSoul2), 1);
  // Covers the locked places too, and would show a widget put on top of another even if it
  // belonged to a different soul.
  for (auto& place : Play().SoulPlaces()) EXPECT_LE(place->goRootUnLock->transform()->childCount(), 1);
}

TEST_F(SlotsTest, ABattleUsesUpTheEquippedCandle) {
  // Two candles go in and one is left at the end, so equipping and battle together use up one and
  // not the whole stack.
  System<ItemBagSystem>()->AddBagById(kCandle, 2);
  const int slot = Play().GetEmptyPlace(4);
  Play().setPropItem(kCandle, slot);
  // The shown widget and the equipped record are set by two calls that must be given the same
  // slot. The two asserts below check one each.
  System<FuLuSystem>()->AddFuLu(kCandle, slot);
  ASSERT_TRUE(Model<FuLuModel>()->IsHasFuLu());
  ASSERT_EQ(RootChildren(C().FuLuPlace[0]), 1);
  int calls = 0;
  Play().ShowBattleStartEffect([&] { ++calls; });
  // The callback has run before any frame is pumped, so the caller isn't kept waiting for the
  // effect, and it has run once.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(C().SkeletonFulu->activeSelf());
  // Raises the end of a battle directly, with no battle fought. The checks follow without a frame
  // between them, so the listeners must do their work during the trigger.
  PlotEventBattleSystem()->BattleEndEvent.Trigger();
  EXPECT_FALSE(C().SkeletonFulu->activeSelf());
  EXPECT_FALSE(Model<FuLuModel>()->IsHasFuLu());
  EXPECT_EQ(RootChildren(C().FuLuPlace[0]), 0);
  EXPECT_EQ(Held(kCandle), 1);
}

TEST_F(SlotsTest, ALockedPlaceNamesItsPeriodAndOpensWhenTheHeroReachesIt) {
  ItemMainSoulPlace* locked = nullptr;
  for (auto& p : Play().SoulPlaces())
    if (!p->isUnLock) {
      locked = p.Get();
      break;
    }
  ASSERT_NE(locked, nullptr);
  EXPECT_TRUE(locked->goRootLock->activeSelf());
  locked->buttonLock->Press();
  // Searching backwards from position 0 can match only at the start, so this tests that the toast
  // begins with the word. The toast itself is printed on failure.
  EXPECT_EQ(LastToast().rfind("到", 0), 0u) << LastToast();
  EXPECT_NE(LastToast().find("解锁"), std::string::npos);
}

TEST_F(SlotsTest, TheSeamAnswersTheSlotFindersFromTheShownSlots) {
  // The seam is reached through its general interface. The cast gives the play screen's own class
  // and yields null if something else stands in its place.
  auto* seam = dynamic_cast<View::PlayScreenSeams*>(Seams::PlayScreen::Get());
  ASSERT_NE(seam, nullptr);
  EXPECT_EQ(seam->GetTreasureEmptyPlace(), 0);
  EXPECT_EQ(seam->getSoulEmptyPlace(), 1) << "place 0 holds the soul chosen at the set-up";
  Play().GetByPlotGains(kTreasure);  // taken from its flight on
  EXPECT_EQ(seam->GetTreasureEmptyPlace(), 1);
  // Puts the widget in without a flight, so the slot counts as taken on the next line with no
  // frame in between.
  seam->setPropItem(kMedium, 0, false);
  EXPECT_EQ(seam->GetEmptyPlace(3), -1);
  EXPECT_EQ(seam->GetEmptyPlace(4), 0);
  // A seam whose screen is gone answers none.
  View::PlayScreenSeams orphan{std::weak_ptr<View::MainView>()};
  // An empty weak pointer can't be turned into a screen, and the finders then give the same -1 as
  // for full slots, so a caller has one answer to handle.
  EXPECT_EQ(orphan.GetTreasureEmptyPlace(), -1);
  EXPECT_EQ(orphan.GetEmptyPlace(4), -1);
  EXPECT_EQ(orphan.getSoulEmptyPlace(), -1);
}

TEST_F(SlotsTest, RemovingItemsEmptiesTheirSlotsOnlyWhenEquipped) {
  Play().GetByPlotGains(kTreasure);
  Play().GetByPlotGains(kSoul);
  Arrive();
  Play().RemoveByIdGains(kTreasure2, 0);  // not equipped: nothing
  EXPECT_EQ(RootChildren(C().TreasurePlace[0]), 1);
  // The same call with the equipped id empties the slot and ends the equipping in the system at
  // once, without a frame.
  Play().RemoveByIdGains(kTreasure, 0);
  EXPECT_EQ(RootChildren(C().TreasurePlace[0]), 0);
  EXPECT_FALSE(System<TreasureSystem>()->checkHasTreasure(kTreasure));
  Play().removeSoulItem(kSoul);
  EXPECT_EQ(ShownSoulWidgets(kSoul), 0);
  // Place 1 can be used again straight after the removal, so the place itself is released along
  // with its widget.
  EXPECT_EQ(Play().getSoulEmptyPlace(), 1) << "place 0 holds the soul chosen at the set-up";
}

TEST_F(SlotsTest, AResumedLifeShowsItsSavedEquipmentAgain) {
  Play().GetByPlotGains(kTreasure);
  Play().GetByPlotGains(kSoul);
  Play().GetByPlotGains(kMedium);
  Arrive();
  UI()->CloseView<View::MainView>();
  Pump(10);
  // The pointer has to be replaced, because the slot checks below read the screen through it.
  play = OpenAndWait<View::MainView>(std::make_shared<View::MainViewParam>(true));
  Pump(10);
  // A count of exactly one covers both ways to go wrong: equipment not shown again, and a second
  // widget laid over one kept from before.
  EXPECT_EQ(RootChildren(C().TreasurePlace[0]), 1);
  EXPECT_EQ(RootChildren(C().ZhenFaPlace[0]), 1);
  EXPECT_EQ(ShownSoulWidgets(kSoul), 1);
}

}  // namespace
