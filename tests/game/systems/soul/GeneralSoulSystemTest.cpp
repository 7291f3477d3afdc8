/*
 * Checks how held souls become hero attributes, talents, set members, sale money, upgrades and
 * shop offers. Souls() carries out the operations, while SoulModel() keeps the stars of the
 * current life and the levels, which are also stored in the account record. The attributes of held
 * souls reach the hero under one source key, and tempBaseAttrsDict remembers that contribution so
 * that a later refresh can take it back. A test that writes the star dictionary directly must call
 * RefreshBaseAttr() before reading the hero. The second fixture adds more souls so that the offer
 * pools have known sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/common/GameEvents.h"
#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/seams/SystemSeams.h"
#include "game/core/userdata/GlobalUserData.h"
#include "game/systems/common/SystemEvents.h"
#include "tests/game/systems/SystemsFixture.h"
#include "tests/support/game/ScreenFixture.h"

namespace SystemsTest {
namespace {

using App::Runtime::AttrDict;
using App::Runtime::GeneralSoulSystem;
using App::Runtime::ItemHelper;
using App::Runtime::SoulItemData;
using cfg::Role::AttrType;
namespace Key = App::Runtime::AttrSourceKey;

class GeneralSoulSystemTest : public SystemsFixture {
 protected:
  void SetUp() override {
    SystemsFixture::SetUp();
    StartLife();
  }
  // Writes the star straight into the model and skips what AddSoulItem does besides, such as
  // granting talents and joining the set.
  void HoldAtStar(std::int32_t soul, std::int32_t star) { SoulModel().CharacterSoulsDict.Set(soul, star); }
};

TEST_F(GeneralSoulSystemTest, LevelScalingAndStarFactors) {
  // A factor of 1.1, rounded up at each step, gives this row: 10, 11, 12.1 to 13, 14.3 to 15. Each
  // step starts from the rounded value, so the result depends on going level by level.
  const int zlByLevel[] = {10, 11, 13, 15};
  for (int level = 1; level <= 4; ++level) {
    // The level is placed in the account record, and the restart has to rebuild the scaled
    // attributes from it.
    Accounts().souls->SoulLevelDictData = {{kSoulA, level}};
    Restart();
    ASSERT_EQ(SoulModel().getSoulLevel(kSoulA), level);
    EXPECT_EQ(Souls().getSoulCurBaseAttrs(kSoulA)[0].Value(), zlByLevel[level - 1]) << level;
  }
  // The config row is shared by later reads and must keep its 10; scaling works on the system's
  // own list.
  EXPECT_EQ(ZEL::App::Config::ConfigManager::Tables().SoulBase().Get(kSoulA).BaseEffect()[0].Value(), 10);

  // ZL 15 at level 4: star factors 1, 1.2, 1.5, 1.8, 2 with the ceiling.
  const int byStar[] = {15, 15, 18, 23, 27, 30};
  for (int star = 0; star <= 5; ++star) {
    // Star 0 stands for a soul that is not held. It counts with factor 1, the same as star 1, so
    // both give 15.
    if (star == 0) {
      SoulModel().CharacterSoulsDict.Remove(kSoulA);
    } else {
      HoldAtStar(kSoulA, star);
    }
    // The ceiling shows at star 3: 15 * 1.5 = 22.5 becomes 23.
    EXPECT_EQ(App::Runtime::EquipmentAttrRule::ValueOf(Souls().getSoulInsideAttrs(kSoulA), AttrType::ZL), byStar[star])
        << star;
  }
  // A level raised by pieces rescales the list one step at a time.
  Souls().UpSoulLevel(kSoulA, 5, 4);
  // 15 * 1.1 = 16.5, rounded up. Scaling 10 by 1.1 four times and rounding once would give 15
  // instead.
  EXPECT_EQ(Souls().getSoulCurBaseAttrs(kSoulA)[0].Value(), 17);
}

TEST_F(GeneralSoulSystemTest, RefreshUsesTheSoulsStoreAndRepeatsAsOne) {
  HoldAtStar(kSoulA, 1);
  HoldAtStar(kSoulS, 3);
  // A bonus of 50 percent in the souls' own store, not the hero's. It lifts the ZL of 10 to the 15
  // expected below.
  SoulModel().AttrsCtrl.AddValue(AttrType::ZLP, 50, Key::Talent, true);
  Souls().RefreshBaseAttr();
  EXPECT_EQ(HeroUnder(AttrType::ZL, Key::SoulBaseAttr), 15);
  EXPECT_EQ(HeroUnder(AttrType::LY, Key::SoulBaseAttr), 15);
  EXPECT_EQ(HeroUnder(AttrType::ZS, Key::SoulBaseAttr), 30);
  // Copied by value, so the second refresh can be compared with the first. A refresh takes back
  // the earlier contribution before adding the new one; otherwise ZL would reach 30.
  const AttrDict once = Souls().tempBaseAttrsDict;
  Souls().RefreshBaseAttr();
  EXPECT_EQ(Souls().tempBaseAttrsDict, once);
  EXPECT_EQ(Hero().GetAttrValue(AttrType::ZL), 15);

  SoulModel().CharacterSoulsDict.clear();
  Souls().RefreshBaseAttr();
  EXPECT_EQ(Hero().GetAttrValue(AttrType::ZS), 0);
  // With no soul held the remembered contribution has to be empty too, or the next refresh would
  // subtract values the hero no longer has.
  EXPECT_TRUE(Souls().tempBaseAttrsDict.empty());
}

TEST_F(GeneralSoulSystemTest, TalentBrackets) {
  // A level falls to the nearest bracket start at or below it: 1, 5, 10, 15 or 20. Level 0 is
  // raised to 1, and levels above 20 stay in the last bracket.
  const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {4, 1}, {5, 5}, {9, 5}, {10, 10}, {14, 10},
                                       {15, 15}, {19, 15}, {20, 20}, {37, 20}};
  for (auto [level, bracket] : cases) EXPECT_EQ(GeneralSoulSystem::LevelBracket(level), bracket) << level;
  auto rows = Souls().getSoulTalentCfgListByID(kSoulA, 7);
  ASSERT_EQ(rows.size(), 1u);
  // Level 7 falls into bracket 5, so the row of that bracket is the one returned.
  EXPECT_EQ(rows[0]->TalentID(), 9005);
}

TEST_F(GeneralSoulSystemTest, StarsGrantTheirTalentsAndRemovalTakesThemBack) {
  auto& talents = Life().listTalent;
  const int saves = Accounts().saveRequests;
  // The first copy gives star 1, the star's talent, a place in the set and one account save.
  // Further copies of the same soul raise its star and add the next talent.
  Souls().AddSoulItem(kSoulA);
  EXPECT_EQ(SoulModel().getSoulStarById(kSoulA), 1);
  EXPECT_EQ(talents, (std::vector<std::int32_t>{9001}));
  EXPECT_EQ(FetterModel().getCurListByFetterId(1), (std::vector<std::int32_t>{kSoulA}));
  EXPECT_EQ(Accounts().saveRequests, saves + 1);
  Souls().AddSoulItem(kSoulA);
  Souls().AddSoulItem(kSoulA);
  EXPECT_EQ(SoulModel().getSoulStarById(kSoulA), 3);
  EXPECT_EQ(talents, (std::vector<std::int32_t>{9001, 9002, 9003}));
  EXPECT_EQ(FetterModel().getCurListByFetterId(1).size(), 1u);  // still one entry

  // Removal takes the soul away with its three stars at once: the talents of the lower stars, the
  // set entry and the hero's attributes go together.
  Souls().RemoveSoulItem(kSoulA, false);
  EXPECT_TRUE(talents.empty());
  EXPECT_FALSE(SoulModel().IsHasSoulById(kSoulA));
  EXPECT_TRUE(FetterModel().getCurListByFetterId(1).empty());
  EXPECT_EQ(HeroUnder(AttrType::ZL, Key::SoulBaseAttr), 0);
}

TEST_F(GeneralSoulSystemTest, SalePriceByStar) {
  Life().SetStone(0);
  HoldAtStar(kSoulA, 2);
  // The second argument asks for payment. Star 2 is worth 200.
  Souls().RemoveSoulItem(kSoulA, true);
  EXPECT_EQ(Life().stone(), 200);
  HoldAtStar(kSoulA, 4);  // beyond the three prices
  // A passed price of 0 means the price is looked up by star. Star 4 has none, so the stone stays
  // at 200.
  Souls().SellSoulStone(kSoulA, 0);
  EXPECT_EQ(Life().stone(), 200);
  Souls().SellSoulStone(kSoulA, 100);  // the bag's sale passes the first price
  EXPECT_EQ(Life().stone(), 300);
  Pump(2);
  const auto toasts = GameTest::ToastTexts();
  // The sale that brought nothing still shows its toast, with 0 as the amount.
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "出售<color=#9C4BE5>鬼新娘</color>恶灵获得0金币"), toasts.end());
}

TEST_F(GeneralSoulSystemTest, LevelReachableWithHeldPiecesStopsAtTheTopLevel) {
  struct Case {
    int held;
    int level;
    // The level that can be reached and the pieces it takes, or {0, 0} when no level can be
    // gained. From level 1, 35 pieces pay 10 + 20 = 30 and reach level 3; the other 5 are not
    // counted.
    std::pair<int, int> expected;
  };
  // Levels 1 to 6 need 10, 20, ... 60; MaxSoulLevel 5.
  const Case cases[] = {
      {0, 1, {0, 0}},    {9, 1, {0, 0}},     {10, 1, {2, 10}}, {35, 1, {3, 30}},  {100, 1, {5, 100}},
      {1000, 1, {5, 100}}, {40, 4, {5, 40}}, {500, 5, {0, 0}}, {500, 9, {0, 0}},
  };
  for (const auto& c : cases) {
    auto* held = ItemHelper::GetItem(kPiece);
    // Uses up what the case before left in the bag, so that held is the exact number for this
    // case.
    if (held != nullptr) ItemHelper::UseItem(kPiece, held->LeftNum(), false);
    if (c.held > 0) ItemHelper::AddItem(kPiece, c.held, false);
    EXPECT_EQ(Souls().GetCanUpMaxLevel(kPiece, c.level), c.expected) << c.held << " at " << c.level;
  }
  EXPECT_EQ(Souls().getCurLevelNeedNum(3), 30);
  // A level without a row in the table answers -1.
  EXPECT_EQ(Souls().getCurLevelNeedNum(9), -1);
}

TEST_F(GeneralSoulSystemTest, UpgradeAllSpendsWholeLevelsAndNeverPassesTheTop) {
  GameTest::EventRecorder<App::Runtime::SoulRefreshEvent> refreshed;
  GameTest::EventRecorder<App::Runtime::GhostChestEvent> chest;
  ItemHelper::AddItem(kPiece, 45, false);  // two and a half levels
  EXPECT_TRUE(Souls().UpgradeAll());
  EXPECT_EQ(SoulModel().getSoulLevel(kSoulA), 3);
  // Levels 1 and 2 cost 10 + 20 = 30 of the 45 pieces. The 15 left are not enough for the 30 that
  // level 3 asks.
  EXPECT_EQ(ItemHelper::GetItem(kPiece)->LeftNum(), 15);
  EXPECT_EQ(Souls().getSoulCurBaseAttrs(kSoulA)[0].Value(), 13);  // level 3
  EXPECT_EQ(Accounts().souls->SoulLevelDictData[kSoulA], 3);
  // One event for the whole call, although the soul rose by two levels.
  EXPECT_EQ(refreshed.Count(), 1u);
  EXPECT_EQ(chest.Count(), 1u);

  // Too few pieces everywhere: nothing rises, false, the events still go.
  EXPECT_FALSE(Souls().UpgradeAll());
  EXPECT_EQ(refreshed.Count(), 2u);

  // Plenty of pieces: up to MaxSoulLevel and no further.
  ItemHelper::AddItem(kPiece, 10000, false);
  EXPECT_TRUE(Souls().UpgradeAll());
  EXPECT_EQ(SoulModel().getSoulLevel(kSoulA), 5);
  // The 15 left over and the 10000 added make 10015. Going from level 3 to 5 costs 30 + 40 = 70.
  EXPECT_EQ(ItemHelper::GetItem(kPiece)->LeftNum(), 10015 - 70);
  EXPECT_FALSE(Souls().UpgradeAll());
  EXPECT_EQ(SoulModel().getSoulLevel(kSoulA), 5);
}

TEST_F(GeneralSoulSystemTest, UpgradeAllIsFalseWhenTheSpendFails) {
  // A level that costs nothing: the spend of 0 pieces fails and nothing rises.
  ZEL::App::Config::ConfigManager::Tables().SoulUpLevel().Get(1).SetNeedSoul(0);
  Restart();
  ItemHelper::AddItem(kPiece, 1, false);
  // The reachable level is still reported as 2 for 0 pieces, so the false below comes from the
  // spend. The level may rise only once the spend has succeeded.
  ASSERT_EQ(Souls().GetCanUpMaxLevel(kPiece, 1), (std::pair<int, int>{2, 0}));
  EXPECT_FALSE(Souls().UpgradeAll());
  EXPECT_EQ(SoulModel().getSoulLevel(kSoulA), 1);
}

TEST_F(GeneralSoulSystemTest, RefreshPriceAndAdViews) {
  // The price starts at 100 and grows by 10 a year: year 25 gives 100 + 250.
  const std::pair<int, int> prices[] = {{0, 100}, {1, 110}, {25, 350}};
  for (auto [year, price] : prices) {
    Life().SetLifeCurr(year);
    EXPECT_EQ(Souls().GetRefreshPrice(), price) << year;
  }
  struct Case {
    int plotType;
    int year;
    int views;
  };
  // With plot type 1 the number of views grows with the year. Type 2 gives 5 already in year 0,
  // and type 0 gives none even in year 30.
  const Case cases[] = {{1, 0, 1}, {1, 15, 2}, {1, 20, 4}, {2, 0, 5}, {0, 30, 0}};
  for (const auto& c : cases) {
    Systems().plotType = c.plotType;
    EXPECT_EQ(Souls().GetWatchAdNumAboutStone(c.year), c.views) << c.plotType << "/" << c.year;
  }
}

TEST_F(GeneralSoulSystemTest, PagesOfTwenty) {
  auto list = [](int n) {
    std::vector<SoulItemData> l(static_cast<std::size_t>(n));
    // The id equals the position in the list, so the first id on a page shows where that page
    // starts.
    for (int i = 0; i < n; ++i) l[static_cast<std::size_t>(i)].SoulID = i;
    return l;
  };
  struct Case {
    int count;
    int page;
    std::size_t size;
    int first;
    bool more;
  };
  // Pages count from 0, and 45 entries split into 20, 20 and 5. A list shorter than 20 ignores the
  // page number, so page 4 of 19 entries still returns the 19.
  const Case cases[] = {{45, 0, 20, 0, true}, {45, 1, 20, 20, true}, {45, 2, 5, 40, false}, {45, 3, 0, -1, false},
                        {19, 0, 19, 0, false}, {19, 4, 19, 0, false}, {20, 0, 20, 0, false}};
  for (const auto& c : cases) {
    auto [page, more] = GeneralSoulSystem::Page(list(c.count), c.page);
    EXPECT_EQ(page.size(), c.size) << c.count << "/" << c.page;
    // front() must not be called on an empty page, so the case with 0 entries leaves its -1
    // unchecked.
    if (!page.empty()) {
      EXPECT_EQ(page.front().SoulID, c.first);
    }
    EXPECT_EQ(more, c.more) << c.count << "/" << c.page;
  }
}

TEST_F(GeneralSoulSystemTest, SaveAndContinueRestoreTheLastContribution) {
  RunSave();
  Souls().AddSoulItem(kSoulA);
  Souls().AddSoulItem(kSoulA);
  SoulModel().WatchADNum = 2;
  RunSave().SaveData();
  const auto saved = *Records().global;
  SoulModel().AttrsCtrl.AddValue(AttrType::LYP, 10, Key::Talent, true);
  EXPECT_EQ(*Records().global->attrsFaBaoSaveData.AllRoleAttrsDetail[0], *saved.attrsFaBaoSaveData.AllRoleAttrsDetail[0]);

  Restart();
  RunSave().LoadData();
  EXPECT_EQ(SoulModel().getSoulStarById(kSoulA), 2);
  EXPECT_EQ(SoulModel().WatchADNum, 2);
  // Star 2 at level 1 gives 10 * 1.2 = 12.
  EXPECT_EQ(HeroUnder(AttrType::ZL, Key::SoulBaseAttr), 12);
  Souls().RemoveSoulItem(kSoulA, false);
  // The contribution was saved along with the souls. Without it, a removal after loading would not
  // know that 12 has to be taken back.
  EXPECT_EQ(HeroUnder(AttrType::ZL, Key::SoulBaseAttr), 0);
  EXPECT_EQ(Hero().GetAttrValue(AttrType::ZL), 0);
}

TEST_F(GeneralSoulSystemTest, TheGameCoreReachesTheSoulsThroughItsSeam) {
  auto* seam = App::Runtime::Seams::SoulRunState::Get();
  ASSERT_NE(seam, nullptr);
  // Compares addresses: the seam must hand out the model's own store, so that changes made through
  // it reach the souls.
  EXPECT_EQ(seam->SoulAttrsCtrl(), &SoulModel().AttrsCtrl);
  Souls().AddSoulItem(kSoulA);
  seam->ClearLifeSouls();
  EXPECT_TRUE(SoulModel().CharacterSoulsDict.empty());
  // Clearing a life through the seam drops the remembered contribution as well as the souls.
  EXPECT_TRUE(Souls().tempBaseAttrsDict.empty());
}

TEST_F(GeneralSoulSystemTest, QuestionsOfTheShop) {
  EXPECT_EQ(SoulModel().getSoulLevel(777), 1);
  // Asking for the level of an unknown soul answers 1 and also stores an entry for it, so the
  // question is not free of side effects.
  EXPECT_EQ(SoulModel().SoulLevelDict.count(777), 1u);
  EXPECT_EQ(Souls().GetSoulPieceIdToSoulId(kPiece), kSoulA);
  EXPECT_EQ(Souls().GetSoulPieceIdToSoulId(4005001), 0);
  HoldAtStar(kSoulA, 4);
  EXPECT_TRUE(Souls().IsHasUpStarSoul(kSoulA));
  // IsCanSoulUpStar answers true at the top star, 5, and false at star 4, the reverse of
  // IsHasUpStarSoul. Callers must not swap the two.
  EXPECT_FALSE(SoulModel().IsCanSoulUpStar(kSoulA));
  HoldAtStar(kSoulA, 5);
  EXPECT_FALSE(Souls().IsHasUpStarSoul(kSoulA));
  EXPECT_TRUE(SoulModel().IsCanSoulUpStar(kSoulA));
  // Set 1 has a held member: another soul of it would be new to the set.
  FetterModel().AddFetterDict(1, kMirror);
  EXPECT_TRUE(Souls().IsHasFetter({1}, kSoulA));
  EXPECT_FALSE(Souls().IsHasFetter({1}, kMirror));
  // Set 4 has no held member, so no soul counts as an addition to it.
  EXPECT_FALSE(Souls().IsHasFetter({4}, kSoulS));
}

// Offers, over more souls: six B (100201-100206), two S (100301, 100302) and
// one SS (100401), besides the fixture's.
class SoulOffersTest : public SystemsFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    SystemsFixture::BuildConfig(config);
    // Gives the soul and its item the same id; the piece id lies 10000 higher, for example 110201
    // for soul 100201.
    auto add = [&](int id, cfg::TypeQuality q) {
      auto item = GameTest::ItemRow(id, "恶灵" + std::to_string(id), 1, 2);
      item->SetQuality(q);
      config.Add<cfg::item::Item>(item);
      auto row = std::make_shared<cfg::GeneralSoul::SoulBaseCfg>();
      row->SetID(id);
      row->SetItemID(id);
      row->SetPieceID(id + 10000);
      config.Add<cfg::GeneralSoul::SoulBase>(row);
    };
    for (int id = 100201; id <= 100206; ++id) add(id, cfg::TypeQuality::B);
    add(100301, cfg::TypeQuality::S);
    add(100302, cfg::TypeQuality::S);
    add(100401, cfg::TypeQuality::SS);
  }
  void SetUp() override {
    SystemsFixture::SetUp();
    StartLife();
  }
  // Sets the draw weights in the order B, A, S, SS. The values replace those of an earlier call,
  // so a test can change the odds halfway.
  void Weights(int b, int a, int s, int ss) {
    for (auto [type, w] : {std::pair{AttrType::WgtLow, b}, {AttrType::WgtNor, a}, {AttrType::WgtHigh, s},
                           {AttrType::WgtSuper, ss}})
      Hero().SetValue(type, w, Key::Origin, true);
  }
  static cfg::TypeQuality QualityOf(int id) { return ItemHelper::GetItemCfg(id)->Quality(); }
};

TEST_F(SoulOffersTest, OffersAreDistinctAndFollowTheSeed) {
  Weights(50, 0, 50, 0);
  SeedRandom(7);
  const auto first = Souls().getRandomSoulList();
  // The first list used up random numbers, so the seed has to be set again for the second to
  // match.
  SeedRandom(7);
  EXPECT_EQ(Souls().getRandomSoulList(), first);
  // The size is not fixed at four here: the S pool holds three souls, and a pick that empties a
  // pool ends the draw.
  ASSERT_GE(first.size(), 1u);
  EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), first.size());
  for (int id : first) {
    const auto q = QualityOf(id);
    EXPECT_TRUE(q == cfg::TypeQuality::B || q == cfg::TypeQuality::S) << id;
  }
  // Only B weighted: four distinct B souls.
  Weights(1, 0, 0, 0);
  const auto bs = Souls().getRandomSoulList();
  // Seven B souls exist, so the limit of four offers is what stops this draw.
  EXPECT_EQ(bs.size(), 4u);
  for (int id : bs) EXPECT_EQ(QualityOf(id), cfg::TypeQuality::B);
}

TEST_F(SoulOffersTest, TheDrawEndsWhenThePoolItDrewFromIsEmpty) {
  // The SS pool holds two souls (100104 and 100401): the second pick empties it.
  Weights(0, 0, 0, 1);
  EXPECT_EQ(Souls().getRandomSoulList().size(), 2u);
  // One of them held at the top star and the other with five in the bag:
  // nothing can be offered, and the draw stops.
  SoulModel().CharacterSoulsDict.Set(kSoulSS, 5);
  ItemHelper::AddItem(100401, 5, false);
  EXPECT_TRUE(Souls().getRandomSoulList().empty());
  // No weight at all draws from B.
  Weights(0, 0, 0, 0);
  for (int id : Souls().getRandomSoulList()) EXPECT_EQ(QualityOf(id), cfg::TypeQuality::B);
}

TEST_F(SoulOffersTest, ASingleSoulPoolEndsTheDrawWhileOthersAreFull) {
  // Kept as the shop has always done it: SS holds one soul (the other is at
  // the top star) and is drawn first; the six B souls are never reached.
  SoulModel().CharacterSoulsDict.Set(kSoulSS, 5);
  // B has one chance in 1001 on the first pick, so the pick falls on SS in practice.
  Weights(1, 0, 0, 1000);
  EXPECT_EQ(Souls().getRandomSoulList(), (std::vector<std::int32_t>{100401}));
}

TEST_F(SoulOffersTest, OffersOfOneQualityAndTheChances) {
  auto s = Souls().getRandomSoulListByQuality(cfg::TypeQuality::S);
  // The offers come in random order; sorting makes them comparable with a fixed list.
  std::sort(s.begin(), s.end());
  EXPECT_EQ(s, (std::vector<std::int32_t>{kSoulS, 100301, 100302}));
  EXPECT_EQ(Souls().getRandomSoulListByQuality(cfg::TypeQuality::B).size(), 4u);

  // Without weights there is nothing to divide by, and the answer is an empty list rather than
  // four zeros.
  EXPECT_TRUE(Souls().getProbability().empty());
  Weights(1, 1, 2, 0);
  EXPECT_EQ(Souls().getProbability(), (std::vector<float>{0.25f, 0.25f, 0.5f, 0.0f}));
}

TEST_F(SoulOffersTest, ListsSortByLevelThenByHeldCount) {
  SoulModel().SoulLevelDict[100203] = 3;
  SoulModel().SoulLevelDict[100205] = 3;
  ItemHelper::AddItem(100205, 2, false);
  ItemHelper::AddItem(100206, 1, false);
  const auto list = Souls().getSoulListByQuality(cfg::TypeQuality::B);
  // The six B souls added here and the one from the base fixture.
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list[0].SoulID, 100205);
  EXPECT_EQ(list[1].SoulID, 100203);
  // A soul at level 1 with one copy in the bag comes before the other level 1 souls, which have
  // none.
  EXPECT_EQ(list[2].SoulID, 100206);
  EXPECT_EQ(list[0].Level, 3);
  EXPECT_EQ(list[0].Name, "恶灵100205");

  const auto categories = Souls().GetCategoryModel({"全部", "神话", "传说", "史诗", "稀有"});
  // The first label gets no category of its own; the remaining four go with SS, S, A and B in that
  // order.
  ASSERT_EQ(categories.size(), 4u);
  EXPECT_EQ(categories[0]->name, "神话");
  EXPECT_EQ(categories[0]->Count(), 2);
  EXPECT_EQ(categories[3]->name, "稀有");
  EXPECT_EQ(categories[3]->items[0]->soulItemData.SoulID, 100205);
  EXPECT_EQ(categories[3]->items[6]->Id(), 6);

  auto [all, more] = Souls().GetDataListByTabAndTypeQuality(0);
  // Two SS, three S, one A and seven B souls.
  EXPECT_EQ(all.size(), 13u);  // fewer than 20: all of them
  EXPECT_FALSE(more);
  EXPECT_EQ(all.front().Quality, cfg::TypeQuality::SS);
}

}  // namespace
}  // namespace SystemsTest
