/*
 * Checks what a life leaves in the save record and what comes back from it, using the fixture's
 * recording store instead of files. Tests fill the live run state, save it through the storage
 * system and compare the record as JSON. Loading goes the other way and depends on the record's
 * IsHasSave flag. The last two tests need no game world and cover the record's own JSON form:
 * field order, defaults, null values and wrong types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameKeys.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/userdata/UserDataManager.h"
#include "tests/support/game/GameFixture.h"
#include "tests/support/game/RunRows.h"

namespace {

using App::Runtime::AttrSourceKey::Origin;
using App::Runtime::GameDifficult;
using App::Runtime::GameStorageSystem;
using App::Runtime::GlobalStorageSaveData;
using App::Runtime::QXArchitecture;
using App::Runtime::UserDataManager;
using cfg::Role::AttrType;
using GameTest::Attr;
using GameTest::PeriodRow;
using json = nlohmann::ordered_json;

// Registers the user data manager with the storage system, so the character id and the plot
// history take part in saving, loading and clearing.
class RunSaveTest : public GameTest::GameFixture {
 protected:
  void BuildConfig(GameTest::TestConfig& config) override {
    config.Add<cfg::Period>(PeriodRow(1001, 1, 1, {Attr(AttrType::LY, 10)}));
    // The two periods give LY 10 and 20, which add up, and 1002 also gives WL 3 while it is held.
    config.Add<cfg::Period>(PeriodRow(1002, 1, 2, {Attr(AttrType::LY, 20)}, {Attr(AttrType::WL, 3)}));
  }
  void SetUp() override {
    GameFixture::SetUp();
    Life();
    storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
    ASSERT_NE(storage, nullptr);
    manager = UserDataManager::Instance();
    storage->Register(GameStorageSystem::kUserDataManager, *manager);
  }

  // A life in progress with something in every field the run state saves.
  void PlayALife() {
    // Ends with LY at 10 + 20 from the periods and 7 from Origin, 37 in all, and WL at 3.
    auto& life = Life();
    life.SetStone(120);
    life.listTalent = {11, 12};
    life.listSoulFetter = {7};
    life.gameDifficult = GameDifficult::HARD;
    life.ChapterId = 3;
    life.AsignAttrList = {4, 0, 6};
    life.RolePlace = 1003;
    // The life is born in 1001 and then upgraded, so the period grants of both rows end up in the
    // save.
    life.PromotionCtrl().SetBirthPeriod(1001, true);
    life.PromotionCtrl().Upgrade(1002);
    life.AllAttrsCtrl.AddValue(AttrType::LY, 7, Origin, true);
    manager->idCharacter = 1002;
  }
  // Returns a copy, so a value kept by a test does not follow later changes; call it again for the
  // current state.
  json Saved() { return Records().Archive()["GlobalStorageSaveData"]; }

  GameStorageSystem* storage = nullptr;
  UserDataManager* manager = nullptr;
};

TEST_F(RunSaveTest, ANewAccountHasNoStoredLife) {
  EXPECT_FALSE(storage->IsHasData());
  Life().SetStone(5);
  // With the flag off LoadData does nothing, and the 5 set just before survives.
  storage->LoadData();
  EXPECT_EQ(Life().stone(), 5);
  EXPECT_EQ(&storage->Record(), Records().global.get());  // the store's own record
}

TEST_F(RunSaveTest, SaveThenDeleteKeepsTheLifeButNotTheFlag) {
  PlayALife();
  storage->SaveData();
  // The whole life goes out in one save request, and saving asks for no upload.
  EXPECT_EQ(Records().saveRequests, 1);
  EXPECT_EQ(Records().uploadRequests, 0);
  json saved = Saved();
  EXPECT_TRUE(saved["IsHasSave"].get<bool>());
  EXPECT_EQ(saved["Version"], 1);
  EXPECT_EQ(saved["Stone"], 120);
  EXPECT_EQ(saved["listTalent"], json::array({11, 12}));
  EXPECT_EQ(saved["listSoulFetter"], json::array({7}));
  // The difficulty is stored as a number; HARD is 2.
  EXPECT_EQ(saved["SelectDifficult"], 2);
  EXPECT_EQ(saved["ChapterId"], 3);
  EXPECT_EQ(saved["PeriodID"], 1002);
  EXPECT_EQ(saved["idCharacter"], 1002);
  EXPECT_EQ(saved["AsignAttrList"], json::array({4, 0, 6}));
  EXPECT_EQ(saved["RolePlace"], 1003);
  EXPECT_FALSE(saved["IsDead"].get<bool>());
  const json& attrs = saved["attrsSaveData"];
  const auto keys = attrs["AllRoleAttrsKey"].get<std::vector<int>>();
  // Keys and details are parallel arrays, so the position of LY among the keys selects its entry
  // among the details.
  const auto ly = std::find(keys.begin(), keys.end(), static_cast<int>(AttrType::LY)) - keys.begin();
  // The amounts are stored per source: 10 + 20 from the two periods, and 7 from Origin.
  EXPECT_EQ(attrs["AllRoleAttrsDetail"][ly], json({{"Period", 30}, {"origin", 7}}));

  // The live life moves on: the record keeps the life as it was saved.
  Life().listTalent.push_back(13);
  Life().AllAttrsCtrl.AddValue(AttrType::LY, 100, Origin, true);
  EXPECT_EQ(Saved()["listTalent"], json::array({11, 12}));
  EXPECT_EQ(Saved()["attrsSaveData"]["AllRoleAttrsDetail"][ly]["origin"], 7);

  // Deleting is itself a save, which raises the request count from 1 to 2, and it changes the flag
  // but not the life's fields.
  storage->DeleteData();
  EXPECT_EQ(Records().saveRequests, 2);
  EXPECT_FALSE(storage->IsHasData());
  Life().ResetValue();  // the life ends
  saved = Saved();
  EXPECT_FALSE(saved["IsHasSave"].get<bool>());
  EXPECT_EQ(saved["Stone"], 120);
  EXPECT_EQ(saved["PeriodID"], 1002);
  EXPECT_EQ(saved["attrsSaveData"]["AllRoleAttrsDetail"][ly]["origin"], 7);
  storage->LoadData();  // nothing to resume
  // The reset left 0, and the 120 still in the record is not brought back.
  EXPECT_EQ(Life().stone(), 0);
}

TEST_F(RunSaveTest, AStoredLifeComesBackFromTheArchiveText) {
  PlayALife();
  // Taken while the life is whole: 37 for LY and 3 for WL.
  const int lyBefore = Life().AllAttrsCtrl.GetFinalAttrValue(AttrType::LY);
  const int wlBefore = Life().AllAttrsCtrl.GetFinalAttrValue(AttrType::WL);
  storage->SaveData();
  const json text = Saved();

  // Another start of the game: the run state is cleared, the record read
  // back from the archive's text.
  Life().ResetValue();
  // Differs from the saved 1002, so the value found after loading must come from the record.
  manager->idCharacter = 1001;
  // Record gives a reference, so this fills the record that LoadData reads.
  storage->Record() = text.get<GlobalStorageSaveData>();
  int changes = 0;
  int upgrades = 0;
  // Registered after the life was played, so the counters see just what loading does.
  Life().PromotionCtrl().periodChangeEvent.Register([&] { ++changes; });
  Life().PromotionCtrl().periodUpgradeEvent.Register([&] { ++upgrades; });
  ASSERT_TRUE(storage->IsHasData());
  storage->LoadData();

  auto& life = Life();
  EXPECT_EQ(life.stone(), 120);
  EXPECT_EQ(life.listTalent, (std::vector<int>{11, 12}));
  EXPECT_EQ(life.listSoulFetter, (std::vector<int>{7}));
  EXPECT_EQ(life.gameDifficult, GameDifficult::HARD);
  EXPECT_EQ(life.ChapterId, 3);
  EXPECT_EQ(life.AsignAttrList, (std::vector<int>{4, 0, 6}));
  EXPECT_EQ(life.RolePlace, 1003);
  EXPECT_EQ(manager->idCharacter, 1002);
  ASSERT_NE(life.PromotionCtrl().CurPeriodDefine(), nullptr);
  EXPECT_EQ(life.PromotionCtrl().CurPeriodDefine()->ID(), 1002);
  // Loading announces the restored period once, but it is no upgrade.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(upgrades, 0);
  // The attributes come from the save, not from entering the period again.
  EXPECT_EQ(life.AllAttrsCtrl.GetFinalAttrValue(AttrType::LY), lyBefore);
  EXPECT_EQ(life.AllAttrsCtrl.GetFinalAttrValue(AttrType::WL), wlBefore);
  EXPECT_EQ(life.LifeCurr(), 0);  // the plot engine restores the years

  // The resumed store works on its own maps: the record stays as read.
  life.AllAttrsCtrl.AddValue(AttrType::LY, 50, Origin, true);
  // The 50 added to the live life must not show up here, so loading has to copy the maps and not
  // share them.
  EXPECT_EQ(Saved()["attrsSaveData"], text["attrsSaveData"]);
}

TEST_F(RunSaveTest, ClearDataForgetsEveryPartOfTheLife) {
  manager->plotUserData->EachGamePlots = {101, 102};
  manager->plotUserData->plots = {101, 102, 90};
  // Saving first turns the flag on; otherwise the check after ClearData would pass without it
  // doing anything.
  storage->SaveData();
  storage->ClearData();
  EXPECT_FALSE(storage->IsHasData());
  // The plots of the current game go, while the overall history keeps its three entries.
  EXPECT_TRUE(manager->plotUserData->EachGamePlots.empty());
  EXPECT_EQ(manager->plotUserData->plots.size(), 3u);
}

// An ordered JSON type keeps members in the order they were written, so the first four names and
// the last one can be checked by position.
TEST(GlobalStorageSaveDataTest, ANewRecordHasEveryFieldInOrder) {
  const json j = GlobalStorageSaveData{};
  ASSERT_EQ(j.size(), 62u);
  const std::vector<std::string> some = {"InitTotalArr", "fetterDict", "fetterPercentageDict", "Version"};
  auto it = j.begin();
  for (const auto& name : some) EXPECT_EQ((it++).key(), name);
  EXPECT_EQ(std::prev(j.end()).key(), "PlotType");
  for (const char* attrs : {"attrsSaveData", "attrsFaBaoSaveData", "attrsGongFaSaveData", "attrsZhenFaSaveData",
                            "attrsFuLuSaveData", "attrsDanYaoSaveData"}) {
    // An empty attribute store is written as two empty arrays, not as null.
    EXPECT_EQ(j[attrs], json({{"AllRoleAttrsKey", json::array()}, {"AllRoleAttrsDetail", json::array()}})) << attrs;
  }
  // A new record has an empty array here, whereas the fields below start without a value and are
  // written as null.
  EXPECT_EQ(j["Gains"], json::array());
  for (const char* none : {"fetterDict", "listTalent", "battleDatas", "PlotDefineStr", "PlotCountFilterDict", "ParaStr"})
    EXPECT_TRUE(j[none].is_null()) << none;
  EXPECT_EQ(j["BirthYear"], 0);
  EXPECT_EQ(j["isMulti"], false);
}

TEST(GlobalStorageSaveDataTest, ReadsWhatItWritesAndKeepsDefaultsForMissingMembers) {
  GlobalStorageSaveData d;
  // JSON member names are text, so the integer key 3 is written as "3" and must turn into a number
  // again on reading.
  d.fetterDict = std::map<int, std::vector<int>>{{3, {100101, 100102}}};
  d.PlotCountFilterDict = std::map<std::string, int>{{"鬼屋", 2}};
  App::Runtime::BattleData round;
  round.realFinalHurt = 42;
  // 0.25 is exact in binary, so comparing the rounds for equality after the trip through JSON is
  // sound.
  round.teshuRadio = 0.25f;
  d.battleDatas = std::vector<App::Runtime::BattleData>{round};
  d.ParaStr = "参数";
  d.CharacterTreasureDict = std::map<int, int>{{0, -1}, {1, 200101}};
  const json j = d;
  EXPECT_EQ(j["fetterDict"], json({{"3", {100101, 100102}}}));
  const auto back = j.get<GlobalStorageSaveData>();
  EXPECT_EQ(back.fetterDict, d.fetterDict);
  EXPECT_EQ(back.PlotCountFilterDict, d.PlotCountFilterDict);
  EXPECT_EQ(back.battleDatas, d.battleDatas);
  EXPECT_EQ(back.ParaStr, d.ParaStr);
  EXPECT_EQ(back.CharacterTreasureDict, d.CharacterTreasureDict);

  // An older archive: missing members keep their defaults, unknown ones are
  // skipped, null empties a list.
  const auto old = json::parse(R"({"Stone": 9, "Gains": null, "Extra": 1, "IsHasSave": true})").get<GlobalStorageSaveData>();
  EXPECT_EQ(old.Stone, 9);
  EXPECT_EQ(old.PlotType, 0);
  EXPECT_TRUE(old.IsHasSave);
  // An explicit null removes the value, while a missing Gains would have kept the default empty
  // array.
  EXPECT_FALSE(old.Gains.has_value());
  EXPECT_EQ(old.attrsSaveData.AllRoleAttrsKey.size(), 0u);

  // A member of the wrong kind is refused with its name.
  try {
    (void)json::parse(R"({"listTalent": [1, "x"]})").get<GlobalStorageSaveData>();
    // Reached if no exception comes; the second list element is text where a number is required.
    FAIL() << "read a text as a number";
  } catch (const nlohmann::json::type_error& e) {
    // The message must name both the record and the member, so a bad archive can be traced to its
    // field.
    EXPECT_NE(std::string(e.what()).find("GlobalStorageSaveData.listTalent"), std::string::npos) << e.what();
  }
}

}  // namespace
