// Where an item the story gives goes: the play screen passes its free
// slots, the rule takes the item and says where it went.
#include "game/systems/equipment/PlotGains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/game/systems/SystemsFixture.h"
#include "tests/support/game/ScreenFixture.h"

namespace SystemsTest {
namespace {

using App::Runtime::PlotGain;
using App::Runtime::PlotGains;
using App::Runtime::PlotGainSlots;
using Place = PlotGain::Place;

class PlotGainsTest : public SystemsFixture {
 protected:
  void SetUp() override {
    SystemsFixture::SetUp();
    StartLife();
  }
  // Pumps first so that a toast raised by the call before has had time to appear, then looks for
  // the exact text among those shown.
  bool Toasted(const std::string& text) {
    Pump(2);
    const auto toasts = GameTest::ToastTexts();
    return std::find(toasts.begin(), toasts.end(), text) != toasts.end();
  }
};

// The rows run in order on one life and build on each other: the second kSoulB is raised because
// the first was placed, and the second kMirror goes to the bag although slot 0 is passed as free
// again.
TEST_F(PlotGainsTest, EachKindTakesItsFreeSlotOrGoesToTheBag) {
  struct Case {
    std::int32_t id;
    PlotGainSlots free;
    Place place;
    int slot;
    const char* toast;  // for the bag
  };
  // The free slots stand in the order soul, treasure, medium, with -1 for none. kSoulS has no soul
  // place, so the free slots of the other kinds do not help it.
  const Case cases[] = {
      {kSoulB, {3, -1, -1}, Place::SoulPlace, 3, nullptr},
      {kSoulB, {-1, -1, -1}, Place::SoulRaised, -1, nullptr},  // held now: no place needed
      {kSoulS, {-1, 0, 0}, Place::Bag, -1, "物品进入背包"},
      {kMirror, {-1, 0, -1}, Place::TreasureSlot, 0, nullptr},
      {kMirror, {-1, 0, -1}, Place::Bag, -1, "灵异物品已放入背包"},  // equipped already
      {kSword, {-1, -1, -1}, Place::Bag, -1, "灵异物品已放入背包"},
      {kMediumA, {-1, -1, 0}, Place::MediumSlot, 0, nullptr},
      {kMediumB, {-1, -1, -1}, Place::Bag, -1, "灵异诅咒道具已放入背包"},
      {kCandleRed, {0, 0, 0}, Place::Bag, -1, "灵烛已放入背包"},
      {kPill, {0, 0, 0}, Place::None, -1, nullptr},
      {999999, {0, 0, 0}, Place::None, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Counted before the call, so the check sees only what this row adds: one for the bag, nothing
    // for a slot, a raise or an unknown id.
    const int inBag = Bag().GetItemBagNumById(c.id);
    const PlotGain gain = PlotGains::Take(c.id, c.free);
    EXPECT_EQ(gain.place, c.place);
    EXPECT_EQ(gain.slot, c.slot);
    EXPECT_EQ(Bag().GetItemBagNumById(c.id), inBag + (c.place == Place::Bag ? 1 : 0));
    if (c.toast != nullptr) {
      EXPECT_TRUE(Toasted(c.toast));
    }
  }
  // Placed by the first row and raised once by the second.
  EXPECT_EQ(SoulModel().getSoulStarById(kSoulB), 2);
  EXPECT_FALSE(SoulModel().IsHasSoulById(kSoulS));
  EXPECT_EQ(TreasureModel().CharacterTreasureDict.Get(0), kMirror);
  EXPECT_FALSE(Treasures().checkHasTreasure(kSword));
  EXPECT_EQ(ZhenFaModel().CharacterZhenFaDict.Get(0), kMediumA);
}

// IsCanSoulUpStar turns true once the soul can rise no further, which is what ends the raising
// loop.
TEST_F(PlotGainsTest, ASoulAtItsTopStarGoesToTheBag) {
  // The soul must be held before the loop, because the raises there pass -1 and offer no place.
  if (!SoulModel().IsHasSoulById(kSoulA)) {
    ASSERT_EQ(PlotGains::TakeSoul(kSoulA, 0).place, Place::SoulPlace);
  }
  while (!SoulModel().IsCanSoulUpStar(kSoulA)) ASSERT_EQ(PlotGains::TakeSoul(kSoulA, -1).place, Place::SoulRaised);
  const int star = SoulModel().getSoulStarById(kSoulA);
  const int inBag = Bag().GetItemBagNumById(kSoulA);
  // Place 2 is offered as free, yet a soul already held at its top star does not take it.
  EXPECT_EQ(PlotGains::TakeSoul(kSoulA, 2).place, Place::Bag);
  EXPECT_EQ(SoulModel().getSoulStarById(kSoulA), star);
  EXPECT_EQ(Bag().GetItemBagNumById(kSoulA), inBag + 1);
  EXPECT_TRUE(Toasted("该恶灵已满星,物品进入背包"));
}

}  // namespace
}  // namespace SystemsTest
