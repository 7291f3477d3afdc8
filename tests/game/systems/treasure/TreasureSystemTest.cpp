/*
 * Checks equipping, levelling, selling, saving and listing of treasures. Treasures() works on
 * TreasureModel(), which keeps the five slots of the current life and gives direct access to the
 * level record of the account. Equipping adds a treasure's base attributes to the hero under one
 * source key, may add a percentage to the souls' store, and can complete a set. Selling reverses
 * this from the remembered contribution, which therefore has to survive a save and a load. The
 * second fixture adds more S treasures to test the sort order of the collection.
 */
#include <gtest/gtest.h>

#include "game/core/common/GameKeys.h"
#include "game/core/items/ItemHelper.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/userdata/GlobalUserData.h"
#include "game/systems/common/SystemEvents.h"
#include "tests/game/systems/SystemsFixture.h"
#include "tests/support/game/ScreenFixture.h"

namespace SystemsTest {
namespace {

using App::Runtime::AttrDict;
using App::Runtime::ItemHelper;
using cfg::Role::AttrType;
namespace Key = App::Runtime::AttrSourceKey;

class TreasureSystemTest : public SystemsFixture {
 protected:
  void SetUp() override {
    SystemsFixture::SetUp();
    StartLife();
  }
};

TEST_F(TreasureSystemTest, FirstStartCompletesTheRecordAndSavesItOnce) {
  const auto& record = *Accounts().weapons;
  // Start-up adds a level of 0 for treasures missing from the record and unlocks those whose row
  // says so; kChain stays locked.
  EXPECT_EQ(record.LevelDict, (std::map<std::int32_t, std::int32_t>{{kMirror, 0}, {kSword, 0}, {kChain, 0}}));
  EXPECT_EQ(record.UnlockList, (std::vector<std::int32_t>{kMirror, kSword}));
  EXPECT_EQ(Accounts().saveRequests, 2);  // this record and the souls' one
  EXPECT_EQ(&TreasureModel().LevelDict(), &Accounts().weapons->LevelDict);  // the record's own container

  const int before = Accounts().saveRequests;
  TreasureModel().AddUnLockById(kChain);
  TreasureModel().AddUnLockById(kChain);
  EXPECT_EQ(record.UnlockList, (std::vector<std::int32_t>{kMirror, kSword, kChain}));
  // Unlocking the same treasure twice adds one entry and asks for one save.
  EXPECT_EQ(Accounts().saveRequests, before + 1);
  // An id without a config row is never at its top level.
  EXPECT_FALSE(TreasureModel().IsMaxLevelById(999));
}

TEST_F(TreasureSystemTest, CurrentAttributesGrowWithTheStoredLevel) {
  // 999 has no config row. It must neither break the start nor be dropped from the account record.
  Accounts().weapons->LevelDict = {{kMirror, 3}, {kSword, 1}, {999, 4}};
  Restart();
  const auto& mirror = Treasures().GetCurAttrs(kMirror);
  ASSERT_EQ(mirror.size(), 1u);
  EXPECT_EQ(mirror[0].Value(), 15);  // 10 -> 11 -> 13 -> 15
  EXPECT_EQ(Treasures().GetCurAttrs(kSword)[0].Value(), 8);  // 7 * 1.1 = 7.7 -> 8
  EXPECT_EQ(Treasures().getTreasCfgById(kMirror)->AddAttr()[0].Value(), 10);  // the row is left as loaded
  EXPECT_TRUE(Treasures().GetCurAttrs(999).empty());
  EXPECT_EQ(Accounts().weapons->LevelDict.count(999), 1u);  // kept in the record

  // A level raised later grows the current attributes one step.
  EXPECT_TRUE(Treasures().UpLevelById(kMirror));
  // 15 * 1.1 = 16.5, rounded up, so a raise during play grows the value the same way as loading
  // does.
  EXPECT_EQ(Treasures().GetCurAttrs(kMirror)[0].Value(), 17);
  EXPECT_EQ(Accounts().weapons->LevelDict[kMirror], 4);
  EXPECT_TRUE(Treasures().UpLevelById(kMirror));
  EXPECT_FALSE(Treasures().UpLevelById(kMirror));  // WeaponsMaxLevel 5
  // Two raises took the mirror from 3 to 5; the third was refused.
  EXPECT_TRUE(TreasureModel().IsMaxLevelById(kMirror));
}

TEST_F(TreasureSystemTest, EquipsOnlyIntoAnEmptySlotOfTheFive) {
  auto& slots = TreasureModel().CharacterTreasureDict;
  ASSERT_EQ(slots.size(), 5u);
  // Slots run from 0 to 4, so 5 and -1 lie just outside on either side, and both calls leave the
  // treasure unequipped.
  Treasures().AddTreasure(kMirror, 5);
  Treasures().AddTreasure(kMirror, -1);
  EXPECT_FALSE(Treasures().checkHasTreasure(kMirror));

  Treasures().AddTreasure(kMirror, 2);
  EXPECT_EQ(slots.Get(2), kMirror);
  EXPECT_EQ(HeroUnder(AttrType::ZL, Key::GongFaBaseAttr), 10);
  // The mirror also carries a percentage, which goes into the souls' store rather than the hero's.
  EXPECT_EQ(SoulModel().AttrsCtrl.GetAttrValue(AttrType::ZLP), 10);

  // An occupied slot is left alone.
  Treasures().AddTreasure(kSword, 2);
  EXPECT_EQ(slots.Get(2), kMirror);
  EXPECT_FALSE(Treasures().checkHasTreasure(kSword));

  // Already equipped: one into the bag (and the life saved), slots unchanged.
  const int saves = Records().saveRequests;
  Treasures().AddTreasure(kMirror, 0);
  // -1 marks an empty slot. Slot 0 was free, yet a second mirror is not equipped there.
  EXPECT_EQ(slots.Get(0), -1);
  EXPECT_EQ(Bag().GetItemBagNumById(kMirror), 1);
  EXPECT_EQ(Records().saveRequests, saves + 1);
  Pump(2);
  EXPECT_EQ(GameTest::ToastTexts(), (std::vector<std::string>{"灵异物品已放入背包"}));
}

TEST_F(TreasureSystemTest, OwnStoreRaisesTheBaseAndRefreshesRepeatAsOne) {
  // 50 percent in the treasures' own store turns the mirror's 10 into 15. The sword gives WL,
  // which this percentage does not touch, and stays at 7.
  TreasureModel().AttrsCtrl.AddValue(AttrType::ZLP, 50, "TT_7", true);
  Treasures().AddTreasure(kMirror, 0);
  Treasures().AddTreasure(kSword, 1);
  EXPECT_EQ(HeroUnder(AttrType::ZL, Key::GongFaBaseAttr), 15);
  EXPECT_EQ(HeroUnder(AttrType::WL, Key::GongFaBaseAttr), 7);
  const int zl = Hero().GetAttrValue(AttrType::ZL);
  Treasures().RefreshBaseAttr();
  Treasures().RefreshBaseAttr();
  // Each refresh takes back the last contribution before adding it again, so two more calls leave
  // the hero unchanged.
  EXPECT_EQ(Hero().GetAttrValue(AttrType::ZL), zl);
  EXPECT_EQ(TreasureModel().tempBaseAttrsDict, (AttrDict{{AttrType::ZL, 15}, {AttrType::WL, 7}}));
}

TEST_F(TreasureSystemTest, SellingPaysTheBuyPriceAndTakesEverythingBack) {
  Treasures().AddTreasure(kMirror, 0);
  Treasures().AddTreasure(kSword, 1);
  // Mirror and sword together complete set 2, which adds 5 WL under a key of its own.
  ASSERT_EQ(Life().listSoulFetter, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(HeroUnder(AttrType::WL, Key::FetterAttr), 5);
  Life().SetStone(10);

  Treasures().RemoveTreasure(kSword);
  // The sword pays 120 on top of the 10 already there.
  EXPECT_EQ(Life().stone(), 130);
  EXPECT_EQ(TreasureModel().CharacterTreasureDict.Get(1), -1);
  // Selling one of the pair breaks the set, so its bonus has to leave the hero together with the
  // sword's own attributes.
  EXPECT_TRUE(Life().listSoulFetter.empty());
  EXPECT_EQ(HeroUnder(AttrType::WL, Key::FetterAttr), 0);
  EXPECT_EQ(HeroUnder(AttrType::WL, Key::GongFaBaseAttr), 0);
  EXPECT_EQ(Bag().GetItemBagNumById(kSword), 0);  // sold, not put into the bag
  Pump(2);
  EXPECT_EQ(GameTest::ToastTexts(), (std::vector<std::string>{"出售<color=#459DD0>桃木剑</color>灵异物品获得120金币"}));

  Treasures().RemoveTreasure(kSword);  // not equipped: nothing
  EXPECT_EQ(Life().stone(), 130);
  Treasures().RemoveTreasure(kMirror);
  // The percentage that the mirror gave to the souls' store leaves with it.
  EXPECT_EQ(SoulModel().AttrsCtrl.GetAttrValue(AttrType::ZLP), 0);
  EXPECT_EQ(Life().stone(), 190);
}

TEST_F(TreasureSystemTest, SaveContinueSellTakesBackExactlyWhatWasSaved) {
  TreasureModel().AttrsCtrl.AddValue(AttrType::ZLP, 50, "TT_7", true);
  Treasures().AddTreasure(kMirror, 0);
  Treasures().AddTreasure(kSword, 3);
  RunSave().SaveData();
  const auto saved = *Records().global;

  // Later changes of the live state leave the saved record alone...
  TreasureModel().AttrsCtrl.AddValue(AttrType::ZLP, 50, "TT_7", true);
  TreasureModel().CharacterTreasureDict.Set(4, kChain);
  // The slots were copied into the record when saving, so the chain put into slot 4 afterwards
  // must not show up there.
  EXPECT_EQ(Records().global->CharacterTreasureDict, saved.CharacterTreasureDict);
  EXPECT_EQ(*Records().global->attrsGongFaSaveData.AllRoleAttrsDetail[0],
            *saved.attrsGongFaSaveData.AllRoleAttrsDetail[0]);

  // ...and continuing restores the life as saved (the hero's store comes back
  // with the run state).
  Restart();
  RunSave().LoadData();
  EXPECT_EQ(TreasureModel().CharacterTreasureDict.Get(0), kMirror);
  EXPECT_EQ(TreasureModel().CharacterTreasureDict.Get(4), -1);
  EXPECT_EQ(HeroUnder(AttrType::ZL, Key::GongFaBaseAttr), 15);
  // 50 and not 100, as the second bonus was added after the save.
  EXPECT_EQ(TreasureModel().AttrsCtrl.GetAttrValue(AttrType::ZLP), 50);

  Treasures().RemoveTreasure(kSword);
  // Taking back the sword leaves the mirror's 15 alone. This relies on the contribution having
  // been restored on load.
  EXPECT_EQ(HeroUnder(AttrType::ZL, Key::GongFaBaseAttr), 15);
  EXPECT_EQ(HeroUnder(AttrType::WL, Key::GongFaBaseAttr), 0);
  EXPECT_EQ(Hero().GetAttrValue(AttrType::WL), 0);
}

TEST_F(TreasureSystemTest, CollectionListsByQuality) {
  using Q = cfg::TypeQuality;
  TreasureModel().LevelDict()[kSword] = 1;
  // Tab 0 asks for all qualities. The labels start with one for the whole list, so quality number
  // i goes with label i + 1.
  auto list = Treasures().GetWeaponsList(0, {"全部", "神话", "传说", "史诗", "稀有"}, {Q::SS, Q::S, Q::A, Q::B});
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0]->name, "神话");
  // A quality without treasures still gets its category, with a count of 0.
  EXPECT_EQ(list[0]->Count(), 0);
  ASSERT_EQ(list[1]->Count(), 1);
  EXPECT_EQ(list[1]->items[0]->WeaponsId, kChain);
  EXPECT_EQ(list[3]->items[0]->WeaponsId, kSword);
  // A cell points back to the category that holds it.
  EXPECT_EQ(list[3]->items[0]->ParentCategory(), list[3]);

  auto second = Treasures().GetWeaponsList(2, {"全部", "神话", "传说"}, {Q::SS, Q::S, Q::A, Q::B});
  // Another tab gives a single category: tab 2 takes label 2 and the second quality, S.
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]->name, "传说");
  EXPECT_EQ(second[0]->items[0]->WeaponsId, kChain);
}

}  // namespace
}  // namespace SystemsTest

namespace SystemsTest {
namespace {

class TreasureCollectionTest : public SystemsFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    SystemsFixture::BuildConfig(config);
    for (int id : {200104, 200105, 200106}) {
      auto item = GameTest::ItemRow(id, "藏品" + std::to_string(id), 2, 2);
      item->SetQuality(cfg::TypeQuality::S);
      config.Add<cfg::item::Item>(item);
      auto row = std::make_shared<cfg::item::ItemTreasureCfg>();
      row->SetID(id);
      row->SetItemID(id);
      // 0 leaves 200106 locked at the start; the other two begin unlocked.
      row->SetLockStatus(id == 200106 ? 0 : 1);
      config.Add<cfg::item::Treasure>(row);
    }
  }
};

TEST_F(TreasureCollectionTest, UnlockedFirstThenTheHigherLevel) {
  // 200103 locked level 2, 200104 unlocked level 1, 200105 unlocked level 3,
  // 200106 locked level 0.
  TreasureModel().LevelDict()[kChain] = 2;
  // Levels are written into the record directly, without UpLevelById, so a locked treasure can
  // have a level too.
  TreasureModel().LevelDict()[200104] = 1;
  TreasureModel().LevelDict()[200105] = 3;
  // The lock is compared before the level: kChain at level 2 comes after 200104 at level 1 because
  // it is locked.
  EXPECT_EQ(Treasures().GetWeaponsIdListByQuality(cfg::TypeQuality::S),
            (std::vector<std::int32_t>{200105, 200104, kChain, 200106}));
  auto category = Treasures().GetWeaponsModelsByQuality(cfg::TypeQuality::S, "传说");
  ASSERT_EQ(category.size(), 1u);
  ASSERT_EQ(category[0]->Count(), 4);
  // The cell's id is its position in the category, not the id of the treasure.
  EXPECT_EQ(category[0]->items[3]->Id(), 3);
  EXPECT_EQ(category[0]->items[3]->Type(), ZEL::Core::UI::Widgets::CellType::VALID);
}

}  // namespace
}  // namespace SystemsTest
