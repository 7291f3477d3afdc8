/*
 * Checks the attribute store through its public calls: signed contributions are written per source
 * key, summed into a total that is capped where the table sets a maximum, and turned into a final
 * value by a percentage companion attribute. The update flag on a write decides whether the total
 * is recomputed and the callbacks run, or the contribution just waits. The fixture holds one store
 * built from the whole attribute table, and tests that need other rows or a fresh start build
 * their own. Later tests cover callbacks, Init, Reset and a save record taken through JSON into a
 * second store.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "App/Config/ConfigManager.h"
#include "game/core/attrs/AllAttrsCtrl.h"
#include "game/core/common/GameKeys.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::AllAttrsCtrl;
using App::Runtime::AttrsSaveData;
using App::Runtime::AttrSourceMap;
using App::Runtime::AttrType;
using ZEL::App::Config::ConfigManager;
namespace Key = App::Runtime::AttrSourceKey;

class AllAttrsCtrlTest : public GameTest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    attrs.Init(ConfigManager::Tables().Attr().DataList());
  }

  // A store over only some rows of table Attr.
  static void InitWith(AllAttrsCtrl& store, const std::vector<AttrType>& types) {
    std::vector<App::Runtime::AttrCfgPtr> rows;
    // The table is the outer loop, so the rows keep table order whatever order the types are
    // listed in. InitTakesTheRowsOnceInTheirOrder relies on this when it asks for TS before ZL and
    // expects ZL first.
    for (const auto& row : ConfigManager::Tables().Attr().DataList())
      for (AttrType t : types)
        if (row->Key() == t) rows.push_back(row);
    store.Init(rows);
  }

  AllAttrsCtrl attrs;
};

// One write to a source, from a given starting contribution.
struct WriteCase {
  const char* name;
  std::vector<int> before;  // contributions made first under the key (AddValue each)
  char op;                  // 'a' AddValue, 'r' ReduceValue, 's' SetValue
  int amount;
  int contribution;         // under the key afterwards
  int total;                // of the attribute afterwards (another source holds 10)
};

TEST_F(AllAttrsCtrlTest, WritesKeepSignedContributionsPerSource) {
  // In the last row the amount is negated with saturation before it is added: the lowest int
  // becomes max, and -1 + max gives max - 1. Exact arithmetic would have reached max. The other
  // source's 10 then pushes the total past the range, so it stops at max.
  const std::vector<WriteCase> cases = {
      {"add to a new key", {}, 'a', 7, 7, 17},
      {"negative to a new key is kept", {}, 'a', -5, -5, 5},
      {"three minus five stays minus two", {3}, 'a', -5, -2, 8},
      {"reduce a new key", {}, 'r', 4, -4, 6},
      {"reduce below zero and give back", {3, -5}, 'a', 5, 3, 13},
      {"set replaces", {3}, 's', 9, 9, 19},
      {"set a negative", {3}, 's', -2, -2, 8},
      {"add saturates at the 32-bit range", {std::numeric_limits<int>::max()}, 'a', 5,
       std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
      {"reduce the lowest value saturates", {-1}, 'r', std::numeric_limits<int>::min(),
       std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases) {
    AllAttrsCtrl store;
    InitWith(store, {AttrType::LY});
    // The starting values are written without an update, so the tested write has to recompute the
    // total from both sources, not just add its own amount to an older total.
    store.AddValue(AttrType::LY, 10, Key::Period, false);
    for (int v : c.before) store.AddValue(AttrType::LY, v, Key::Origin, false);
    if (c.op == 'a') store.AddValue(AttrType::LY, c.amount, Key::Origin, true);
    if (c.op == 'r') store.ReduceValue(AttrType::LY, c.amount, Key::Origin, true);
    if (c.op == 's') store.SetValue(AttrType::LY, c.amount, Key::Origin, true);
    // The stored contribution and the total are checked apart, because a floor or clamp in one of
    // them could be hidden by the other source's 10.
    EXPECT_EQ(store.GetAttrCtrl(AttrType::LY)->Attrs().Get(Key::Origin), c.contribution) << c.name;
    EXPECT_EQ(store.GetAttrValue(AttrType::LY), c.total) << c.name;
  }
}

TEST_F(AllAttrsCtrlTest, AWriterTakesBackExactlyWhatItGave) {
  // A talent gives 3 and is lost (-5 net would floor at 0 per source and
  // leave +2 when the 5 came back): the value returns to where it was.
  attrs.AddValue(AttrType::WL, 20, Key::Origin, true);
  attrs.AddValue(AttrType::WL, 3, Key::Talent, true);
  // The contribution under Talent goes from 3 to -2, so the total is 20 - 2 = 18. Keeping the sign
  // is what lets the next two writes end at 0 under this key.
  attrs.ReduceValue(AttrType::WL, 5, Key::Talent, true);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::WL), 18);
  attrs.AddValue(AttrType::WL, 5, Key::Talent, true);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::WL), 23);
  attrs.ReduceValue(AttrType::WL, 3, Key::Talent, true);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::WL), 20);
}

TEST_F(AllAttrsCtrlTest, ListsApplyEachEntryInOrder) {
  // LY appears twice on purpose: the entries must add up to 10 + 4 = 14 and must not replace each
  // other. LYP 50 then makes the final value 14 x 1.5 = 21.
  const std::vector<cfg::Role::AddAttr> gains = {GameTest::Attr(AttrType::LY, 10), GameTest::Attr(AttrType::LYP, 50),
                                                 GameTest::Attr(AttrType::LY, 4)};
  attrs.AddValueByList(gains, Key::Period, true);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::LY), 14);
  EXPECT_EQ(attrs.GetFinalAttrValue(AttrType::LY), 21);
  // Reducing by the same list under the same key undoes the gains exactly, the repeated entry
  // included.
  attrs.ReduceValueByList(gains, Key::Period, true);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::LY), 0);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::LYP), 0);
  // With set, a repeated type is overwritten by the later entry, so 2 remains and not 8.
  attrs.SetValueByList({GameTest::Attr(AttrType::ZS, 6), GameTest::Attr(AttrType::ZS, 2)}, Key::TalentTree(7), true);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::ZS), 2);
}

TEST_F(AllAttrsCtrlTest, WithoutUpdateTheTotalWaitsForTheNextRecompute) {
  int calls = 0;
  attrs.RegisterOnValueChanged(AttrType::ZL, [&] { ++calls; });
  // The 5 is stored under its key, but the total stays at 0 until some later write recomputes it.
  attrs.AddValue(AttrType::ZL, 5, Key::Origin, false);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::ZL), 0);
  EXPECT_EQ(calls, 0);
  attrs.AddValue(AttrType::ZL, 0, Key::Origin, true);  // adding 0 still recomputes and calls back
  EXPECT_EQ(attrs.GetAttrValue(AttrType::ZL), 5);
  EXPECT_EQ(calls, 1);
  // Setting the value a key already holds returns early, unlike adding 0, so a listener can't
  // count on a call for every SetValue.
  attrs.SetValue(AttrType::ZL, 5, Key::Origin, true);  // already held: nothing at all
  EXPECT_EQ(calls, 1);
  attrs.SetValue(AttrType::ZL, 6, Key::Origin, true);
  EXPECT_EQ(calls, 2);
}

TEST_F(AllAttrsCtrlTest, ResetValueZeroesTheKeyEverywhereAndRecomputesAll) {
  attrs.AddValue(AttrType::ZL, 5, Key::TalentTree(3), true);
  attrs.AddValue(AttrType::LY, 8, Key::TalentTree(3), true);
  attrs.AddValue(AttrType::LY, 2, Key::Origin, true);
  std::vector<std::string> called;
  // TS is registered before ZS but is expected last, so the order of calls across attributes
  // follows the recompute and not the registration.
  attrs.RegisterOnValueChanged(AttrType::TS, [&] { called.push_back("TS"); });
  attrs.RegisterOnValueChanged(AttrType::ZS, [&] { called.push_back("ZS"); });

  // The contributions become 0 here, but LY still shows the old 8 + 2 until a recompute.
  attrs.ResetValue(Key::TalentTree(3), false);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::LY), 10);  // not recomputed yet
  EXPECT_TRUE(called.empty());

  // The key already holds 0 everywhere, yet the update flag still recomputes every total and runs
  // the callbacks.
  attrs.ResetValue(Key::TalentTree(3), true);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::ZL), 0);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::LY), 2);
  // The key stays in the map with the value 0 where it had been written, and is not created in
  // attributes that never had it.
  EXPECT_TRUE(attrs.GetAttrCtrl(AttrType::ZL)->Attrs().Contains(Key::TalentTree(3)));
  EXPECT_FALSE(attrs.GetAttrCtrl(AttrType::TS)->Attrs().Contains(Key::TalentTree(3)));
  // Attributes without the key are recomputed too (ZS also through its companion ZSP).
  EXPECT_EQ(called, (std::vector<std::string>{"ZS", "ZS", "TS"}));
}

TEST_F(AllAttrsCtrlTest, TheCapHoldsTheTotalAndThereIsNoFloor) {
  struct Case {
    AttrType type;
    std::vector<int> adds;
    int total;
  };
  const std::vector<Case> cases = {
      {AttrType::TS, {50, 50}, 80},      // capped at MaxValue 80
      {AttrType::TS, {100, -30}, 70},    // the cap applies to the sum, not per source
      {AttrType::ZL, {5000, 5000}, 10000},  // MaxValue 0: no cap
      {AttrType::ZL, {-30}, -30},        // no lower bound
  };
  for (const auto& c : cases) {
    AllAttrsCtrl store;
    store.Init(ConfigManager::Tables().Attr().DataList());
    int n = 0;
    // Each amount gets its own key, so the cap is tested on a sum of sources. For 100 and -30 the
    // total is 80 after the first write and 70 after the second; had the capped 80 been carried
    // on, it would be 50.
    for (int v : c.adds) store.AddValue(c.type, v, Key::TalentTree(n++), true);
    EXPECT_EQ(store.GetAttrValue(c.type), c.total);
  }
}

TEST_F(AllAttrsCtrlTest, FinalValueAppliesTheCompanionInSinglePrecision) {
  struct Case {
    int value;
    int percent;
    int final;
  };
  // The result is rounded up, not to the nearest: 3 with 33% is 3.99 and gives 4, and -10.5 goes
  // up to -10.
  const std::vector<Case> cases = {
      {7, 50, 11},     // ceil(1.5 x 7)
      {7, -100, 0},
      {10, 10, 11},    // 1.1f x 10 rounds to 11 in float (12 in double)
      {100, 0, 100},
      {3, 33, 4},
      {-7, 50, -10},   // ceil(-10.5)
      {0, 500, 0},
  };
  for (const auto& c : cases) {
    AllAttrsCtrl store;
    store.Init(ConfigManager::Tables().Attr().DataList());
    store.AddValue(AttrType::LY, c.value, Key::Origin, true);
    store.AddValue(AttrType::LYP, c.percent, Key::Origin, true);
    EXPECT_EQ(store.GetFinalAttrValue(AttrType::LY), c.final) << c.value << " with " << c.percent << "%";
  }
  // No companion: the total; the companion's own value is its total.
  attrs.AddValue(AttrType::TS, 30, Key::Origin, true);
  EXPECT_EQ(attrs.GetFinalAttrValue(AttrType::TS), 30);
  attrs.AddValue(AttrType::LYP, 40, Key::Origin, true);
  EXPECT_EQ(attrs.GetFinalAttrValue(AttrType::LYP), 40);
  // A store without the companion counts it as 0; a type the store lacks reads 0.
  AllAttrsCtrl partial;
  // With LY alone in the store the percentage counts as 0, so 9 x 1.0 stays 9.
  InitWith(partial, {AttrType::LY});
  partial.AddValue(AttrType::LY, 9, Key::Origin, true);
  EXPECT_EQ(partial.GetFinalAttrValue(AttrType::LY), 9);
  EXPECT_EQ(partial.GetFinalAttrValue(AttrType::ZS), 0);
  EXPECT_EQ(partial.GetAttrValue(AttrType::ZS), 0);
}

TEST_F(AllAttrsCtrlTest, CheckValueByListComparesFinalValues) {
  attrs.AddValue(AttrType::LY, 10, Key::Origin, true);
  // 10 x 1.5 = 15, so a requirement of 15 passes and 16 fails. Comparing plain totals would
  // wrongly refuse 15.
  attrs.AddValue(AttrType::LYP, 50, Key::Origin, true);  // final 15
  EXPECT_TRUE(attrs.CheckValueByList({}));
  EXPECT_TRUE(attrs.CheckValueByList({GameTest::Attr(AttrType::LY, 15)}));
  EXPECT_FALSE(attrs.CheckValueByList({GameTest::Attr(AttrType::LY, 16)}));
  // LY meets its requirement but ZS is 0, so the check fails: one unmet entry is enough.
  EXPECT_FALSE(attrs.CheckValueByList({GameTest::Attr(AttrType::LY, 1), GameTest::Attr(AttrType::ZS, 1)}));
}

TEST_F(AllAttrsCtrlTest, CallbacksRunInRegistrationOrderAndFollowTheCompanion) {
  std::vector<int> order;
  struct Listener {
    std::vector<int>* order;
    int id;
    void OnChange() { order->push_back(id); }
  };
  Listener a{&order, 1}, b{&order, 2}, c{&order, 3};
  // An object and method pair can be compared with another one, which is how
  // UnRegisterOnValueChanged finds its entry again.
  attrs.RegisterOnValueChanged(AttrType::LY, {&a, &Listener::OnChange});
  attrs.RegisterOnValueChanged(AttrType::LY, {&b, &Listener::OnChange});
  attrs.RegisterOnValueChanged(AttrType::LY, {&c, &Listener::OnChange});
  attrs.RegisterOnValueChanged(AttrType::LY, {&a, &Listener::OnChange});  // twice: runs twice

  attrs.AddValue(AttrType::LY, 1, Key::Origin, true);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1}));

  order.clear();
  attrs.AddValue(AttrType::LYP, 1, Key::Origin, true);  // the companion's change reaches LY's listeners
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1}));

  order.clear();
  // Listener a is held at the first and last place. Removing the last leaves 1, 2, 3; removing the
  // first would leave 2, 3, 1.
  attrs.UnRegisterOnValueChanged(AttrType::LY, {&a, &Listener::OnChange});  // the latest equal one
  attrs.AddValue(AttrType::LY, 1, Key::Origin, true);
  attrs.AddValue(AttrType::LYP, 1, Key::Origin, true);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2, 3}));

  order.clear();
  attrs.AddValue(AttrType::ZS, 1, Key::Origin, true);  // other attributes: no call
  attrs.RegisterOnValueChanged(AttrType::NU, {&a, &Listener::OnChange});  // not in the store: nothing
  EXPECT_TRUE(order.empty());
}

TEST_F(AllAttrsCtrlTest, ACallbackMayWriteToTheStore) {
  // A run talent that watches LY adds its own contribution to ZS.
  attrs.RegisterOnValueChanged(AttrType::LY, [this] {
    // The total of LY must already be updated when the callback runs, since it reads 4 here and
    // writes 8 to ZS from inside the outer AddValue.
    attrs.SetValue(AttrType::ZS, attrs.GetAttrValue(AttrType::LY) * 2, Key::Talent, true);
  });
  attrs.AddValue(AttrType::LY, 4, Key::Origin, true);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::ZS), 8);
}

TEST_F(AllAttrsCtrlTest, ResetClearsTotalsContributionsAndCallbacks) {
  int calls = 0;
  attrs.RegisterOnValueChanged(AttrType::ZL, [&] { ++calls; });
  attrs.AddValue(AttrType::ZL, 5, Key::Origin, true);
  // The later check that calls is still 1 means something only if the callback did run before
  // Reset.
  ASSERT_EQ(calls, 1);
  attrs.Reset();
  EXPECT_EQ(attrs.GetAttrValue(AttrType::ZL), 0);
  // Reset empties the map, whereas ResetValue leaves its key behind with 0. The attribute entries
  // themselves survive, so the store needs no new Init.
  EXPECT_TRUE(attrs.GetAttrCtrl(AttrType::ZL)->Attrs().empty());
  attrs.AddValue(AttrType::ZL, 2, Key::Origin, true);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(attrs.GetAttrValue(AttrType::ZL), 2);
  EXPECT_TRUE(attrs.IsInit());
  EXPECT_EQ(attrs.AllAttrs().size(), ConfigManager::Tables().Attr().DataList().size());
}

TEST_F(AllAttrsCtrlTest, InitTakesTheRowsOnceInTheirOrder) {
  AllAttrsCtrl store;
  // An empty row list leaves the store uninitialised, so the Init that follows can still take
  // effect.
  store.Init({});
  EXPECT_FALSE(store.IsInit());
  InitWith(store, {AttrType::TS, AttrType::ZL});
  ASSERT_TRUE(store.IsInit());
  InitWith(store, {AttrType::LY});  // already initialised: ignored
  // The size must hold before the two entries are indexed.
  ASSERT_EQ(store.AllAttrs().size(), 2u);
  EXPECT_EQ(store.AllAttrs()[0].Type, AttrType::ZL);  // table order
  EXPECT_EQ(store.AllAttrs()[1].Type, AttrType::TS);
  EXPECT_EQ(store.GetAttrName(AttrType::TS), "天煞减免");
  EXPECT_EQ(store.GetAttrKeyName(AttrType::TS), "天煞");
  EXPECT_EQ(store.GetAttrDesc(AttrType::ZL), "智力的说明");
  EXPECT_EQ(store.GetAttrName(AttrType::LY), "");
  // A type without a row gives a null controller, so callers have to check it before using
  // Attrs().
  EXPECT_EQ(store.GetAttrCtrl(AttrType::LY), nullptr);
  store.AddValue(AttrType::LY, 5, Key::Origin, true);  // a type the store lacks: nothing
  EXPECT_EQ(store.GetAttrValue(AttrType::LY), 0);
}

TEST_F(AllAttrsCtrlTest, SaveAndLoadGiveTheSameTotalsAndContributions) {
  attrs.AddValue(AttrType::LY, 10, Key::Origin, true);
  attrs.AddValue(AttrType::LY, -3, Key::Talent, true);
  attrs.AddValue(AttrType::LYP, 50, Key::Period, true);
  // The contribution of 120 is kept whole while the total stops at 80. The record must carry the
  // 120, and the restored store must cap it again.
  attrs.AddValue(AttrType::TS, 120, Key::FetterAttr, true);

  AttrsSaveData record;
  attrs.ToSaveData(record);
  ASSERT_EQ(record.AllRoleAttrsKey.size(), attrs.AllAttrs().size());
  EXPECT_EQ(record.AllRoleAttrsKey.front(), static_cast<int>(AttrType::ZL));

  // The record holds the store's own maps: a write after ToSaveData is in it.
  attrs.AddValue(AttrType::LY, 1, Key::Origin, true);
  // The ordered JSON type keeps members in the order they were written, which the text comparison
  // at the end needs.
  const nlohmann::ordered_json json = record;
  AttrsSaveData loaded = json.get<AttrsSaveData>();

  AllAttrsCtrl restored;
  restored.Init(ConfigManager::Tables().Attr().DataList());
  // ZL has no contributions in the saved store, but its empty map is in the record, so loading
  // must remove this 4 and not merge with it.
  restored.AddValue(AttrType::ZL, 4, Key::Origin, true);  // named in the record: replaced
  restored.UseSaveData(&loaded);
  for (const auto& e : attrs.AllAttrs()) {
    EXPECT_EQ(restored.GetAttrValue(e.Type), attrs.GetAttrValue(e.Type)) << static_cast<int>(e.Type);
    EXPECT_EQ(restored.GetAttrCtrl(e.Type)->Attrs(), e.Ctrl->Attrs()) << static_cast<int>(e.Type);
  }
  // The origin value is 10 + 1 after the late write, so the total is 11 - 3 = 8 and the final
  // value 8 x 1.5 = 12.
  EXPECT_EQ(restored.GetAttrValue(AttrType::LY), 8);
  EXPECT_EQ(restored.GetFinalAttrValue(AttrType::LY), 12);
  EXPECT_EQ(restored.GetAttrValue(AttrType::TS), 80);
  EXPECT_EQ(restored.GetAttrValue(AttrType::ZL), 0);
  EXPECT_EQ(json.dump().substr(0, 36), R"({"AllRoleAttrsKey":[1,3,15,19,16,24,)");
}

TEST_F(AllAttrsCtrlTest, LoadingSkipsWhatTheStoreLacksAndKeepsWhatTheRecordLacks) {
  AllAttrsCtrl store;
  InitWith(store, {AttrType::LY, AttrType::ZS});
  store.AddValue(AttrType::ZS, 6, Key::Origin, true);
  // Key 17 is LY and gets 5 + 2 = 7. Key 999 and key 1 have no attribute in this store and are
  // passed over, a null detail included.
  const auto json = nlohmann::json::parse(R"({
      "AllRoleAttrsKey": [17, 999, 1],
      "AllRoleAttrsDetail": [{"origin": 5, "Period": 2}, {"origin": 1}, null],
      "unknown": true})");
  const AttrsSaveData record = json.get<AttrsSaveData>();
  store.UseSaveData(&record);
  store.UseSaveData(nullptr);
  EXPECT_EQ(store.GetAttrValue(AttrType::LY), 7);
  EXPECT_EQ(store.GetAttrValue(AttrType::ZS), 6);

  // Lists of unequal length: only the common part.
  const AttrsSaveData uneven = nlohmann::json::parse(R"({"AllRoleAttrsKey": [17, 15], "AllRoleAttrsDetail": [{"a": 1}]})");
  // The earlier contributions of LY are replaced, giving 1 and not 8. Key 15 has no matching
  // detail, so ZS keeps 6.
  store.UseSaveData(&uneven);
  EXPECT_EQ(store.GetAttrValue(AttrType::LY), 1);
  EXPECT_EQ(store.GetAttrValue(AttrType::ZS), 6);

  // Missing members read as empty; wrong kinds fail with a type error naming the member.
  EXPECT_TRUE(nlohmann::json::parse("{}").get<AttrsSaveData>().AllRoleAttrsKey.empty());
  // The exception is caught by hand because its text is checked as well as its type.
  try {
    (void)nlohmann::json::parse(R"({"AllRoleAttrsKey": ["17"]})").get<AttrsSaveData>();
    FAIL() << "a text key was accepted";
  } catch (const nlohmann::json::type_error& e) {
    EXPECT_NE(std::string(e.what()).find("AttrsSaveData.AllRoleAttrsKey"), std::string::npos) << e.what();
  }
  EXPECT_THROW((void)nlohmann::json::parse(R"({"AllRoleAttrsDetail": [{"origin": "x"}]})").get<AttrsSaveData>(),
               nlohmann::json::type_error);
}

TEST_F(AllAttrsCtrlTest, InfoListsTheSources) {
  attrs.AddValue(AttrType::WL, 5, Key::Origin, true);
  attrs.AddValue(AttrType::WL, -2, Key::PartnerFavour, true);
  // Each source is one line of key text and signed value, with no newline after the last.
  EXPECT_EQ(attrs.GetAttrCtrl(AttrType::WL)->Info(), "origin: 5\npartner: -2");
}

}  // namespace
