/*
 * Checks how the equipment models and systems are wired into the architecture, the per-run save
 * hub and the storage tables. The first test compares registration order, once among the
 * architecture's entries and once among the save participants. The second looks up the account
 * records by their type texts, then drives the JSON writer and reader directly, including an
 * unknown key and a value of the wrong shape.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/storage/RecordJson.h"
#include "game/core/storage/StorageModel.h"
#include "tests/game/systems/SystemsFixture.h"

namespace SystemsTest {
namespace {

using App::Runtime::GameStorageSystem;
using App::Runtime::QXArchitecture;

class RegistrationTest : public SystemsFixture {};

TEST_F(RegistrationTest, ModelsAndSystemsTakeTheirPlacesInTheTables) {
  StartArchitecture();
  const auto& entries = QXArchitecture::RegisteredEntries();
  const std::vector<std::string> ours = {"GeneralSoulModel", "TreasureModel",  "FetterModel",    "ZhenFaModel",
                                         "FuLuModel",        "ConsumableModel", "GeneralSoulSystem", "FetterSystem",
                                         "TreasureSystem",   "ItemBagSystem",  "ZhenFaSystem",   "FuLuSystem",
                                         "ConsumableSystem"};
  // Walks the entries in their own order and keeps the listed names, so other entries may stand
  // between them, while a missing, repeated or moved name fails the comparison.
  std::vector<std::string> seen;
  for (const auto& e : entries)
    if (std::find(ours.begin(), ours.end(), e) != ours.end()) seen.push_back(e);
  EXPECT_EQ(seen, ours);  // the tables' order

  // RunSave appends the run state when it is not yet registered, which is why kUserDataManager is
  // expected last, after the six models.
  std::vector<std::string_view> participants;
  for (const auto& [name, participant] : RunSave().Participants()) participants.push_back(name);
  EXPECT_EQ(participants, (std::vector<std::string_view>{GameStorageSystem::kGeneralSoulModel, GameStorageSystem::kFetterModel,
                                                         GameStorageSystem::kTreasureModel, GameStorageSystem::kZhenFaModel,
                                                         GameStorageSystem::kFuLuModel, GameStorageSystem::kConsumableModel,
                                                         GameStorageSystem::kUserDataManager}));
}

TEST_F(RegistrationTest, AccountRecordsAreStorageRecordsUnderTheirTypeTexts) {
  using ZEL::App::Storage::FindStorageModel;
  using ZEL::App::Storage::kGameModuleIdentity;
  EXPECT_TRUE(FindStorageModel(kGameModuleIdentity, "WeaponsData"));
  // A nested record is looked up under its outer type's name, a plus sign and its own name.
  EXPECT_TRUE(FindStorageModel(kGameModuleIdentity, "GeneralSoulModel+GeneralSoulData"));

  App::Runtime::WeaponsData weapons;
  weapons.LevelDict = {{200101, 3}};
  weapons.UnlockList = {200101, 200102};
  std::string text;
  ZEL::App::Storage::JsonWriter w(text);
  ZEL::App::Storage::WriteRecord(w, weapons);
  // Integer dictionary keys become quoted strings, while list elements stay plain numbers.
  EXPECT_EQ(text, R"({"LevelDict":{"200101":3},"UnlockList":[200101,200102]})");
  App::Runtime::GeneralSoulData souls;
  // The unknown key Other is skipped without an error.
  ZEL::App::Storage::ReadRecord(nlohmann::json::parse(R"({"SoulLevelDictData":{"100101":4},"Other":1})"), souls);
  EXPECT_EQ(souls.SoulLevelDictData, (std::map<std::int32_t, std::int32_t>{{100101, 4}}));
  // An array where a dictionary belongs is refused with an exception instead of being read as
  // empty.
  EXPECT_THROW(ZEL::App::Storage::ReadRecord(nlohmann::json::parse(R"({"SoulLevelDictData":[1]})"), souls),
               ZEL::App::Storage::RecordJsonError);
}

}  // namespace
}  // namespace SystemsTest
