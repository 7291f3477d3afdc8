/*
 * Checks what growth registration leaves behind: the architecture's entries, the run save's
 * participants and the storage keys of the four records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/extensions/TypeRegistry.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/storage/StorageModel.h"
#include "game/systems/growth/GrowthRecords.h"
#include "game/systems/growth/ImmortalSystem.h"
#include "tests/game/systems/growth/GrowthFixture.h"

namespace {

using App::Runtime::QXArchitecture;
using ZEL::App::Storage::StorageModelOf;
using ZEL::App::Storage::Type2Key;
using ZEL::Core::Extensions::TypeRegistry;

class GrowthRegistrationTest : public GrowthTest::GrowthFixture {};

TEST_F(GrowthRegistrationTest, ModelsSystemsRecordsAndTheRunSaveTakeTheirPlaces) {
  Arch();
  const auto& entries = QXArchitecture::RegisteredEntries();
  // Compared as a whole list, so the order counts as well as the names, and an extra entry fails
  // too. The models stand before the systems.
  const std::vector<std::string> expected = {
      "PartnerModel",   "ImmortalModel",     "VitalSpiritModel", "TalentTreeModel",  "TalentWelkinModel",
      "ChapterManagerModel", "PartnerSystem",  "ImmortalSystem",    "BattleSystem",     "VitalSpiritSystem",
      "GameStorageSystem", "TalentTreeSystem", "TalentWelkinSystem", "ChapterManagerSystem",
  };
  EXPECT_EQ(entries, expected);

  const auto participants = System<App::Runtime::GameStorageSystem>().Participants();
  ASSERT_EQ(participants.size(), 1u);
  EXPECT_EQ(participants[0].first, "ImmortalSystem");
  // The cast yields the address of the IStorageOperation part, which can differ from that of the
  // whole system, so the two pointers are comparable.
  EXPECT_EQ(participants[0].second, static_cast<App::Runtime::IStorageOperation*>(&System<App::Runtime::ImmortalSystem>()));

  const std::pair<ZEL::Core::Extensions::Type, std::string> records[] = {
      {TypeRegistry::Of<App::Runtime::VitalPresistData>(), "App.Runtime|VitalPresistData"},
      {TypeRegistry::Of<App::Runtime::TalentTreeData>(), "App.Runtime|TalentTreeData"},
      {TypeRegistry::Of<App::Runtime::PartnerData>(), "App.Runtime|PartnerData"},
      {TypeRegistry::Of<App::Runtime::TalentWelkinSaveData>(), "App.Runtime|App.Runtime.Model.TalentWelkinSaveData"},
  };
  // The keys are written out rather than derived from the types, so a renamed type or a changed
  // key shows up here. The TalentWelkinSaveData key has a longer second half than the others.
  for (const auto& [type, key] : records) {
    EXPECT_NE(StorageModelOf(type), nullptr) << key;
    EXPECT_EQ(Type2Key(type), key);
  }
}

}  // namespace
