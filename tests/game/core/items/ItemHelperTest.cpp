/*
 * Checks the inventory behind ItemHelper: adding, spending, exchanging, buying, clearing, listing,
 * and restoring from a saved record. Each item lives in several places at once, namely the id
 * lookup, its bag's list, the flag index if it has a flag, and the record held by the store. The
 * tests therefore change items through ItemHelper and compare the live count with the record, the
 * events sent and the saves requested. The fixture supplies the store and the item tables, to
 * which BuildConfig adds two flagged items.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::Item;
using App::Runtime::ItemHasEvent;
using App::Runtime::ItemHelper;
using App::Runtime::ItemsData;
using App::Runtime::ItemTypeEvent;
using GameTest::EventRecorder;
namespace Flag = App::Runtime::ItemFlag;

constexpr int kMoney = 4005001;
constexpr int kLingYu = 4005004;
constexpr int kCard = 4005005;     // bag 1, cap 99
constexpr int kAnyPiece = 4005013; // bag 1
constexpr int kPiece = 110101;     // bag 1, 3 make 1 kAnyPiece
constexpr int kGift = 610103;      // bag 1, each makes 5 kLingYu
constexpr int kPage = 700101;      // bag 1, 1 makes 10 treeGFExp
constexpr int kSoul = 100101;      // bag 2
constexpr int kMirror = 200101;    // bag 2, 60 money
constexpr int kPill = 500101;      // bag 2, 30 money
constexpr int kFlagA = 4009001;    // flagged, bag 1
constexpr int kFlagB = 4009002;    // flagged, bag 1
// Counts are held at this value instead of wrapping round to a negative number.
constexpr int kMax = std::numeric_limits<int>::max();

class ItemHelperTest : public GameTest::GameFixture {
 protected:
  // Two flagged rows that do go into a bag, so they vanish when used up. Money, also flagged, is
  // not a bag item and stays at 0.
  void BuildConfig(GameTest::TestConfig& config) override {
    config.Add<cfg::item::Item>(GameTest::ItemRow(kFlagA, "甲符", 6, 1, "testFlagA"));
    config.Add<cfg::item::Item>(GameTest::ItemRow(kFlagB, "乙符", 6, 1, "testFlagB"));
  }

  // Gives -1 for an item that is not held, which keeps it apart from one held with a count of 0.
  static int Count(int id) {
    const Item* item = ItemHelper::GetItem(id);
    return item == nullptr ? -1 : item->LeftNum();
  }
  // Reads the store's record directly and not through ItemHelper, so it shows what a save would
  // write. No entry gives -1.
  int Saved(int id) {
    const int* c = Store().record->Data.Find(id);
    return c == nullptr ? -1 : *c;
  }
  static bool InBag(int id, int bag) {
    // A negative type asks for the bag's whole list. It is null when the bag has never held
    // anything.
    auto list = ItemHelper::GetItemListByType(-1, bag);
    if (!list) return false;
    for (Item* item : *list)
      if (item->ID() == id) return true;
    return false;
  }
};

TEST_F(ItemHelperTest, AddingHoldsTheCountWithinItsLimits) {
  struct Case {
    const char* name;
    int id;
    int start;
    int add;
    int count;
  };
  const std::vector<Case> cases = {
      {"past 32 bits", kMoney, kMax - 5, 10, kMax},
      {"largest add", kMoney, kMax, kMax, kMax},
      {"past MaxNum", kCard, 90, 20, 99},
      {"below 0", kMoney, 5, -10, 0},
      {"plain add", kPiece, 2, 3, 5},
  };
  for (const auto& c : cases) {
    // Clears the bag items of the case before. Money is no bag item and keeps its count, which is
    // why the count is also set by hand below.
    ItemHelper::ClearBag(1);
    Item* item = ItemHelper::AddItem(c.id, c.start, false);
    ASSERT_NE(item, nullptr) << c.name;
    // Brings the count to exactly c.start, whatever was left over. Before the case that goes below
    // 0, money still stands at kMax; adding 5 changes nothing, and -kMax + 5 then brings it to 5.
    item->AddNum(-static_cast<std::int64_t>(item->LeftNum()) + c.start);
    // Created after the setup, so it sees just the add under test.
    EventRecorder<ItemTypeEvent> events;
    EXPECT_EQ(ItemHelper::AddItem(c.id, c.add, true), item) << c.name;
    EXPECT_EQ(Count(c.id), c.count) << c.name;
    EXPECT_EQ(Saved(c.id), c.count) << c.name;
    // An add sends one gain event even if the limit swallowed the whole amount or the amount was
    // negative.
    ASSERT_EQ(events.Count(), 1u) << c.name;
    EXPECT_TRUE(events.Last().IsAdd);
    EXPECT_EQ(events.Last().ID, c.id);
  }
}

TEST_F(ItemHelperTest, AFirstAddFilesTheItemByIdBagAndRecord) {
  EventRecorder<ItemTypeEvent> events;
  Item* soul = ItemHelper::AddItem(kSoul, 1, false);
  ASSERT_NE(soul, nullptr);
  EXPECT_EQ(ItemHelper::GetItem(kSoul), soul);
  EXPECT_TRUE(InBag(kSoul, 2));
  EXPECT_EQ(Saved(kSoul), 1);
  ASSERT_EQ(events.Count(), 1u);
  EXPECT_EQ(events.Last().Type, 1);
  // The record already has the item, but with false as the last argument nobody is asked to save
  // it.
  EXPECT_EQ(Store().saveRequests, 0);

  // An unknown id gives none and no event, but a save is still asked for.
  EXPECT_EQ(ItemHelper::AddItem(987654, 3, true), nullptr);
  EXPECT_EQ(events.Count(), 1u);
  EXPECT_EQ(Store().saveRequests, 1);
  EXPECT_EQ(Saved(987654), -1);
}

TEST_F(ItemHelperTest, SpendingFailsWithoutChangeAndStillAnnouncesAFailedSpend) {
  ItemHelper::AddItem(kCard, 3, false);
  struct Case {
    const char* name;
    int id;
    int num;
    bool ok;
    std::size_t events;
    int count;
  };
  // The cases run in order on the same stack of 3. A spend of more than is held changes nothing
  // yet sends an event, so a listener must not take a spend event as proof of a lower count.
  // Amounts of 0 or less and items not held are refused without one. The last case leaves 3 - 2 =
  // 1.
  const std::vector<Case> cases = {
      {"more than held", kCard, 4, false, 1, 3},
      {"zero", kCard, 0, false, 0, 3},
      {"negative", kCard, -2, false, 0, 3},
      {"not held", kPill, 1, false, 0, -1},
      {"unknown", 987654, 1, false, 0, -1},
      {"enough", kCard, 2, true, 1, 1},
  };
  for (const auto& c : cases) {
    EventRecorder<ItemTypeEvent> events;
    EXPECT_EQ(ItemHelper::UseItem(c.id, c.num, true), c.ok) << c.name;
    ASSERT_EQ(events.Count(), c.events) << c.name;
    if (c.events > 0) {
      EXPECT_FALSE(events.Last().IsAdd) << c.name;
    }
    EXPECT_EQ(Count(c.id), c.count) << c.name;
  }
}

TEST_F(ItemHelperTest, UsingUpABagItemRemovesItButANonBagItemStaysAtZero) {
  ItemHelper::AddItem(kCard, 2, false);
  ItemHelper::AddItemByFlag(Flag::Money, 50);

  EXPECT_TRUE(ItemHelper::UseItem(kCard, 2, false));
  // A bag item at 0 has to leave the id lookup, the bag list and the record together, or it would
  // come back on the next restore.
  EXPECT_EQ(ItemHelper::GetItem(kCard), nullptr);
  EXPECT_FALSE(InBag(kCard, 1));
  EXPECT_EQ(Saved(kCard), -1);

  // Money keeps its object and its record entry at 0, so lookups by flag go on finding the same
  // item.
  EXPECT_TRUE(ItemHelper::UseItem(kMoney, 50, false));
  EXPECT_EQ(Count(kMoney), 0);
  EXPECT_EQ(Saved(kMoney), 0);
  EXPECT_EQ(ItemHelper::GetItemByFlag(Flag::Money), ItemHelper::GetItem(kMoney));
  EXPECT_FALSE(ItemHelper::IsEnough(Flag::Money, 1));
  EXPECT_TRUE(ItemHelper::IsEnough(Flag::Money, 0));
  // An item that is not held fails even for an amount of 0, while money held at 0 passes.
  EXPECT_FALSE(ItemHelper::IsEnough(kCard, 0));  // not held
}

TEST_F(ItemHelperTest, ItemsOfTheLifeBagAreSavedOnlyWhenAsked) {
  ItemHelper::AddItem(kPill, 3, false);
  ItemHelper::AddItem(kCard, 3, false);
  ASSERT_EQ(Store().saveRequests, 0);
  EXPECT_TRUE(ItemHelper::UseItem(kPill, 1, false));
  // Spending from bag 2 with false changes the record without asking for a save. The same call on
  // a bag 1 item does ask, and true asks for either bag.
  EXPECT_EQ(Store().saveRequests, 0);
  EXPECT_EQ(Saved(kPill), 2);  // in the record all the same
  EXPECT_TRUE(ItemHelper::UseItem(kCard, 1, false));
  EXPECT_EQ(Store().saveRequests, 1);
  EXPECT_TRUE(ItemHelper::UseItem(kPill, 1, true));
  EXPECT_EQ(Store().saveRequests, 2);
  EXPECT_EQ(Store().uploadRequests, 0);
}

TEST_F(ItemHelperTest, ExchangeTakesWholeBatchesAndLeavesTheRest) {
  ItemHelper::AddItem(kPiece, 7, false);
  // Three pieces make one, so 7 gives two batches with one piece over. Asking for 8 gives 0,
  // because only 7 are held; the number is not lowered to fit.
  EXPECT_EQ(ItemHelper::GetExChangeNum(kPiece, 7), 2);
  EXPECT_EQ(ItemHelper::GetExChangeNum(kPiece, 2), 0);
  EXPECT_EQ(ItemHelper::GetExChangeNum(kPiece, 8), 0);

  EventRecorder<ItemTypeEvent> events;
  // Only the 6 pieces of the two whole batches are taken, which leaves 1.
  EXPECT_TRUE(ItemHelper::ExChangeItem(kPiece, 7));
  EXPECT_EQ(Count(kPiece), 1);
  EXPECT_EQ(Count(kAnyPiece), 2);
  ASSERT_EQ(events.Count(), 2u);  // the gain of the target first, then the spend
  EXPECT_EQ(events.Events()[0].ID, kAnyPiece);
  EXPECT_TRUE(events.Events()[0].IsAdd);
  EXPECT_EQ(events.Events()[1].ID, kPiece);
  EXPECT_FALSE(events.Events()[1].IsAdd);

  EXPECT_FALSE(ItemHelper::SellItem(kPiece, 1));  // no whole batch
  EXPECT_FALSE(ItemHelper::ExChangeItem(kPiece, 3));  // fewer held
  EXPECT_FALSE(ItemHelper::ExChangeItem(kAnyPiece, 2));  // ExChangeRadio 0
  EXPECT_EQ(ItemHelper::GetExChangeNum(kAnyPiece, 2), 0);

  // The last batch removes a bag item.
  ItemHelper::AddItem(kPage, 2, false);
  EXPECT_TRUE(ItemHelper::ExChangeItem(kPage, 2));
  EXPECT_EQ(ItemHelper::GetItem(kPage), nullptr);
  EXPECT_EQ(ItemHelper::GetItemByFlag(Flag::TreeGFExp)->LeftNum(), 20);
}

TEST_F(ItemHelperTest, SecondExchangeConvertsEveryUnit) {
  ItemHelper::AddItem(kGift, 3, false);
  // There are no batches here: each unit makes 5, so 2 make 10. More than the 3 held gives 0.
  EXPECT_EQ(ItemHelper::GetExChangeNum2(kGift, 2), 10);
  EXPECT_EQ(ItemHelper::GetExChangeNum2(kGift, 4), 0);
  EXPECT_TRUE(ItemHelper::ExChangeItem2(kGift, 2));
  EXPECT_EQ(Count(kGift), 1);
  EXPECT_EQ(Count(kLingYu), 10);
  EXPECT_FALSE(ItemHelper::ExChangeItem2(kGift, 0));
  EXPECT_FALSE(ItemHelper::ExChangeItem2(kPiece, 1));  // not held
  ItemHelper::AddItem(kPiece, 1, false);
  EXPECT_FALSE(ItemHelper::ExChangeItem2(kPiece, 1));  // no second target

  // Gains beyond 32 bits are held at the largest count, not wrapped.
  ItemHelper::AddItem(kGift, 1'000'000'000, false);
  // The product is returned in 64 bits, as 1000000000 × 5 does not fit an int. Added to the 10
  // already held, it ends at kMax.
  EXPECT_EQ(ItemHelper::GetExChangeNum2(kGift, 1'000'000'000), 5'000'000'000LL);
  EXPECT_TRUE(ItemHelper::ExChangeItem2(kGift, 1'000'000'000));
  EXPECT_EQ(Count(kLingYu), kMax);
}

TEST_F(ItemHelperTest, BulkBuyingChargesThePriceOfEveryUnit) {
  ItemHelper::AddItemByFlag(Flag::Money, 200);
  struct Case {
    const char* name;
    int id;
    int num;
    bool bought;
    int money;
  };
  // The cases share one purse and depend on their order: 200 - 3 × 30 leaves 110, four mirrors at
  // 60 need 240 and are refused, and one brings it to 50. An item without a price is refused, not
  // given away. In 32 bits 100000000 × 30 would wrap to -1294967296 and look affordable.
  const std::vector<Case> cases = {
      {"three pills", kPill, 3, true, 110},
      {"four mirrors cost 240", kMirror, 4, false, 110},
      {"one mirror", kMirror, 1, true, 50},
      {"no units", kPill, 0, false, 50},
      {"negative units", kPill, -1, false, 50},
      {"no price", kCard, 1, false, 50},
      {"unknown", 987654, 1, false, 50},
      {"a price beyond 32 bits", kPill, 100'000'000, false, 50},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ItemHelper::BuyItem(c.id, c.num) != nullptr, c.bought) << c.name;
    EXPECT_EQ(Count(kMoney), c.money) << c.name;
  }
  EXPECT_EQ(Count(kPill), 3);
  EXPECT_EQ(Count(kMirror), 1);
}

TEST_F(ItemHelperTest, ClearingABagRemovesItsItemsWithoutEvents) {
  ItemHelper::AddItem(kSoul, 1, false);
  ItemHelper::AddItem(kPill, 2, false);
  ItemHelper::AddItem(kCard, 1, false);
  // Kept across the clearing to show that the list is emptied in place and not replaced, so code
  // holding it sees the change.
  auto live = ItemHelper::GetItemListByType(-1, 2);
  ASSERT_EQ(live->size(), 2u);

  EventRecorder<ItemTypeEvent> events;
  ItemHelper::ClearBag(2);
  EXPECT_EQ(events.Count(), 0u);
  EXPECT_TRUE(live->empty());  // the bag's own list, emptied
  EXPECT_EQ(ItemHelper::GetItem(kSoul), nullptr);
  EXPECT_EQ(Saved(kSoul), -1);
  EXPECT_EQ(Saved(kPill), -1);
  EXPECT_EQ(Count(kCard), 1);
  // One save covers the whole bag, not one for each item removed.
  EXPECT_EQ(Store().saveRequests, 1);
  ItemHelper::ClearBag(2);  // empty: nothing, not even a save
  EXPECT_EQ(Store().saveRequests, 1);
}

TEST_F(ItemHelperTest, ARemovedFlaggedItemLeavesTheFlagIndex) {
  ItemHelper::AddItem(kFlagA, 1, false);
  ItemHelper::AddItem(kFlagB, 1, false);
  ASSERT_NE(ItemHelper::GetItemByFlag("testFlagA"), nullptr);
  // Both items are used up, so both objects are released before B is added again.
  ASSERT_TRUE(ItemHelper::UseItem(kFlagA, 1, false));
  ASSERT_TRUE(ItemHelper::UseItem(kFlagB, 1, false));
  EXPECT_EQ(ItemHelper::GetItemByFlag("testFlagA"), nullptr);
  EXPECT_EQ(ItemHelper::GetItemByFlag("testFlagB"), nullptr);

  // B comes back, possibly in A's old pooled object: A's flag must not reach it.
  Item* b = ItemHelper::AddItem(kFlagB, 4, false);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ItemHelper::GetItemByFlag("testFlagA"), nullptr);
  // A flag finds only items that are in the inventory; it does not create a missing one from its
  // row.
  EXPECT_EQ(ItemHelper::AddItemByFlag("testFlagA", 5), nullptr);
  EXPECT_EQ(Count(kFlagB), 4);
  EXPECT_EQ(ItemHelper::GetItemByFlag("testFlagB"), b);  // indexed again on its return
  EXPECT_EQ(ItemHelper::AddItemByFlag("testFlagB", 1), b);
  EXPECT_EQ(Count(kFlagB), 5);
  EXPECT_NE(dynamic_cast<ItemHasEvent*>(b), nullptr);
}

TEST_F(ItemHelperTest, CountListenersOfFlaggedItems) {
  std::vector<int> seen;
  // Registering for an unknown flag is quietly ignored, and the listener must not end up attached
  // to another item.
  ItemHelper::RegisterOnValueChanged("noSuchFlag", [&](int n) { seen.push_back(n); });
  ItemHelper::AddItemByFlag(Flag::Money, 1);
  EXPECT_TRUE(seen.empty());

  // A named object with a member function, because removing a listener requires naming the same
  // target again, which a fresh lambda could not do.
  struct Listener {
    std::vector<int>* seen;
    void OnCount(int n) { seen->push_back(n); }
  } listener{&seen};
  // The listener is called at once with the current count, 1. After that come 1 + 9 = 10 and 10 -
  // 4 = 6; the refused spend of 100 adds nothing.
  ItemHelper::RegisterOnValueChangedWithInitValue(Flag::Money, {&listener, &Listener::OnCount});
  EXPECT_EQ(seen, std::vector<int>{1});
  ItemHelper::AddItemByFlag(Flag::Money, 9);
  ItemHelper::UseItem(kMoney, 4, false);
  ItemHelper::UseItem(kMoney, 100, false);  // fails: no change, no call
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 6}));
  ItemHelper::UnRegisterOnValueChanged(Flag::Money, {&listener, &Listener::OnCount});
  ItemHelper::AddItemByFlag(Flag::Money, 1);
  EXPECT_EQ(seen.size(), 3u);
  // The soul flag belongs to id 4005002, which is a different item from kSoul.
  EXPECT_EQ(ItemHelper::GetItemHasEventByFlag(Flag::Soul), ItemHelper::GetItem(4005002));
}

TEST_F(ItemHelperTest, InitRestoresTheRecordAndCreatesTheFlaggedItems) {
  // The record has to be in place before Init, which builds the live items from it. It covers a
  // flagged item, items of both bags and an id that has no row.
  Store().record = std::make_shared<ItemsData>(nlohmann::json::parse(R"({
      "Data": {"4005001": 250, "110101": 4, "100101": 1, "999999": 7},
      "uid": "older"})").get<ItemsData>());
  EventRecorder<ItemTypeEvent> events;
  ItemHelper::Init();

  EXPECT_EQ(Count(kMoney), 250);
  EXPECT_EQ(ItemHelper::GetItemByFlag(Flag::Money)->LeftNum(), 250);
  EXPECT_TRUE(InBag(kPiece, 1));
  EXPECT_TRUE(InBag(kSoul, 2));
  // An id without a row stays in the record, unlisted.
  EXPECT_EQ(ItemHelper::GetItem(999999), nullptr);
  EXPECT_EQ(Saved(999999), 7);
  // Flagged rows not held are created at 0, each with its gain event.
  EXPECT_EQ(Count(4005011), 0);
  EXPECT_EQ(Saved(4005011), 0);
  // Restored items send no events, so the 7 come from the created rows alone. The 8 include the
  // two from BuildConfig, and any further flagged row in the tables changes this number.
  EXPECT_EQ(events.Count(), 7u);  // 8 flagged rows, money was held
  // The save data reports the current account, while the loaded record still carries the uid it
  // came with.
  EXPECT_EQ(ItemHelper::GetItemSaveData().uid(), "10086");
  EXPECT_EQ(Store().record->uid, "older");  // the record's own uid is kept

  // The record survives a save unchanged in what the inventory does not know.
  const nlohmann::json saved = *Store().record;
  EXPECT_EQ(saved["Data"]["999999"], 7);
  EXPECT_EQ(saved["uid"], "older");
}

TEST_F(ItemHelperTest, WithoutAStoreTheInventoryKeepsARecordOfItsOwn) {
  // Must come before Init, which then starts from an empty record instead of the fixture's.
  ItemHelper::SetStore(nullptr);
  ItemHelper::Init();
  ItemHelper::AddItemByFlag(Flag::Money, 5);
  EXPECT_EQ(ItemHelper::GetItemSaveData().Data().Find(kMoney) != nullptr, true);
  // The 0 is the entry made for money when the fixture set up its own store; the 5 went elsewhere.
  EXPECT_EQ(Saved(kMoney), 0);  // the old store's record is not touched
}

TEST_F(ItemHelperTest, ListsByTypeTabJumpAndChildSign) {
  // Lookups by type and by jump type give null for a bag that was never used, whereas those by tab
  // and by child sign give an empty list. Callers of the first two have to check for null.
  EXPECT_EQ(ItemHelper::GetItemListByType(1, 2), nullptr);  // bag 2 never held anything
  EXPECT_EQ(ItemHelper::GetItemListByJumpType(0, 2), nullptr);
  ASSERT_NE(ItemHelper::GetItemListByTabType(1, 2), nullptr);
  EXPECT_TRUE(ItemHelper::GetItemListByTabType(1, 2)->empty());
  EXPECT_TRUE(ItemHelper::GetItemListByTypeAndChildName(2, "GF", 2)->empty());

  ItemHelper::AddItem(kMirror, 1, false);
  ItemHelper::AddItem(kSoul, 1, false);
  ItemHelper::AddItem(kPill, 1, false);
  ItemHelper::AddItem(kGift, 1, false);
  ItemHelper::AddItem(kPage, 1, false);

  // Expects a list that is not null, so it is used only once the bags have been filled.
  auto ids = [](const ItemHelper::ItemList& list) {
    std::vector<int> out;
    for (Item* item : *list) out.push_back(item->ID());
    return out;
  };
  EXPECT_EQ(ids(ItemHelper::GetItemListByType(1, 2)), std::vector<int>{kSoul});
  EXPECT_EQ(ids(ItemHelper::GetItemListByTabType(2, 2)), std::vector<int>{kMirror});
  EXPECT_EQ(ids(ItemHelper::GetItemListByJumpType(static_cast<int>(cfg::item::JumpType::JumpToFriend), 1)),
            std::vector<int>{kGift});
  EXPECT_EQ(ids(ItemHelper::GetItemListByTypeAndChildName(7, "GF", 1)), std::vector<int>{kPage});
  EXPECT_EQ(ids(ItemHelper::GetItemListByTypeAndChildName(2, "GF", 2)), std::vector<int>{kMirror});
  // The whole list keeps the order in which the items were added.
  EXPECT_EQ(ids(ItemHelper::GetItemListByType(-1, 2)), (std::vector<int>{kMirror, kSoul, kPill}));

  // A negative type gives the bag's live list; other forms give copies.
  auto live = ItemHelper::GetItemListByType(-1, 2);
  auto copy = ItemHelper::GetItemListByType(2, 2);
  // Removing the mirror shortens the live list but not the copy. The copy still points at an item
  // that has left the inventory, so only its size is checked.
  ItemHelper::UseItem(kMirror, 1, false);
  EXPECT_EQ(ids(live), (std::vector<int>{kSoul, kPill}));
  EXPECT_EQ(copy->size(), 1u);

  // These are table rows, not held items, so the result does not depend on what is in the bags.
  const auto& rows = ItemHelper::GetItemCfgListByType(1);
  ASSERT_EQ(rows.size(), 3u);  // 万能碎片, 鬼新娘碎片, 鬼新娘 in table order
  EXPECT_EQ(rows[0]->ID(), kAnyPiece);
  // The same list object comes back on the second call, so the reference taken above stays good.
  EXPECT_EQ(&ItemHelper::GetItemCfgListByType(1), &rows);
}

namespace ItemsTest {
// A type unknown to the game with nothing but ID and Num, to show that AddItems does not insist on
// one particular stack type.
struct Goods {
  int ID;
  int Num;
};
}  // namespace ItemsTest

TEST_F(ItemHelperTest, AddItemsTakesAnyListOfStacks) {
  // The unknown id here and the null pointer further down are skipped without stopping the rest.
  // The lists add up to 2 + 3 = 5 cards and 1 + 4 = 5 pills.
  ItemHelper::AddItems(std::vector<ItemsTest::Goods>{{kCard, 2}, {kPill, 1}, {987654, 1}});
  ItemHelper::AddItems(std::vector<cfg::item::Simple>{GameTest::Stack(kCard, 3)});
  const std::vector<std::shared_ptr<cfg::item::Simple>> pointers = {
      std::make_shared<cfg::item::Simple>(GameTest::Stack(kPill, 4)), nullptr};
  ItemHelper::AddItems(pointers);
  EXPECT_EQ(Count(kCard), 5);
  EXPECT_EQ(Count(kPill), 5);
  // AddItems leaves saving to the caller, who can do it once after several lists.
  EXPECT_EQ(Store().saveRequests, 0);
  ItemHelper::SaveData(false);
  EXPECT_EQ(Store().saveRequests, 2);
}

TEST_F(ItemHelperTest, TheRecordReadsAndWritesItsArchiveForm) {
  ItemsData data;
  data.Data.Set(4005001, 12);
  data.Data.Set(110101, 0);
  data.uid = "42";
  // The ordered form keeps the fields in the order written, which makes the comparison as text
  // below possible. Ids become strings, since JSON allows no other keys, and a count of 0 is
  // written out.
  const nlohmann::ordered_json json = data;
  EXPECT_EQ(json.dump(), R"({"Data":{"4005001":12,"110101":0},"uid":"42"})");
  EXPECT_EQ(json.get<ItemsData>().Data, data.Data);

  // Null is accepted for either field and reads as empty.
  const ItemsData empty = nlohmann::json::parse(R"({"Data": null, "uid": null})").get<ItemsData>();
  EXPECT_TRUE(empty.Data.empty());
  // A count too large for an int is held at kMax, just as it is when adding items.
  const ItemsData big = nlohmann::json::parse(R"({"Data": {"1": 99999999999}})").get<ItemsData>();
  EXPECT_EQ(*big.Data.Find(1), kMax);
  // A key that is no number, a count that is no number and a list in place of an object each
  // throw, so a damaged record is not read in part.
  EXPECT_THROW((void)nlohmann::json::parse(R"({"Data": {"abc": 1}})").get<ItemsData>(), nlohmann::json::type_error);
  EXPECT_THROW((void)nlohmann::json::parse(R"({"Data": {"1": "many"}})").get<ItemsData>(), nlohmann::json::type_error);
  EXPECT_THROW((void)nlohmann::json::parse(R"({"Data": [1]})").get<ItemsData>(), nlohmann::json::type_error);
}

}  // namespace
