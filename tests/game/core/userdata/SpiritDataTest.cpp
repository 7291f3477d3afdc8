// The account's vital-essence record in the real save store: an archive
// from before the record existed loads with a fresh one, bound by the user
// data manager and marked with the account; credits reach the next archive
// and survive a restart; nothing is credited for 0 or less, and the count
// stops at its largest.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "game/core/helpers/StaticHelper.h"
#include "game/core/runsave/IRecordStore.h"
#include "game/core/runsave/StorageRecordStore.h"
#include "game/core/userdata/SpiritData.h"
#include "game/core/userdata/UserDataManager.h"
#include "tests/support/game/StorageTestSupport.h"

namespace StorageTest {
namespace {

namespace fs = std::filesystem;
using App::Runtime::IRecordStore;
using App::Runtime::SpiritData;
using App::Runtime::UserDataManager;

class SpiritDataTest : public StoreFixture {
 protected:
  void TearDown() override {
    IRecordStore::SetCurrent(nullptr);
    App::Runtime::StaticHelper::uid = _uid;
    StoreFixture::TearDown();
  }
  // The store started and bound, as the game scene's start does it.
  UserDataManager& StartAndBind() {
    EXPECT_TRUE(Start().IsSucceeded());
    IRecordStore::SetCurrent(std::make_shared<App::Runtime::StorageRecordStore>());
    UserDataManager& users = *UserDataManager::Instance();
    users.LoadPersistData();
    return users;
  }
  std::string _uid = App::Runtime::StaticHelper::uid;
};

TEST_F(SpiritDataTest, AnOlderArchiveLoadsWithAFreshRecordAndCreditsReachTheNextArchive) {
  // An archive of the account written before the record existed.
  ArchiveContainer old;
  old.progress = 4;
  old.userId = kUser;
  auto bag = ArchiveObject::Create(ZEL::Core::Extensions::TypeRegistry::Of<TestBag>());
  bag->As<TestBag>()->Data[5] = 50;
  old.archiveObjects.push_back(bag);
  const auto sealed = ArchiveCipher(TestPassword()).Seal(ArchiveToJson(old));
  fs::create_directories(Paths().folder);
  std::ofstream(Paths().Main(), std::ios::binary).write(reinterpret_cast<const char*>(sealed.data()), sealed.size());

  App::Runtime::StaticHelper::uid = std::to_string(kUser);
  UserDataManager& users = StartAndBind();
  EXPECT_EQ(StorageManager::Progress(), 4);
  EXPECT_EQ(Bag()->Data.at(5), 50) << "the older records are read as they were";
  const auto record = StorageManager::GetStorageModel<SpiritData>();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(users.spiritData.get(), record.get()) << "the manager holds the very record the store writes";
  EXPECT_EQ(record->SpiritPoint, 0);
  EXPECT_EQ(record->uid, std::to_string(kUser));

  EXPECT_EQ(users.AddSpiritPoint(50), 50);
  EXPECT_EQ(users.AddSpiritPoint(0), 0);
  EXPECT_EQ(users.AddSpiritPoint(-7), 0);
  EXPECT_EQ(record->SpiritPoint, 50);
  ASSERT_TRUE(Settle());
  const auto written = RecordOnDisk<SpiritData>();
  ASSERT_NE(written, nullptr) << "the credit asked for a write";
  EXPECT_EQ(written->SpiritPoint, 50);
  EXPECT_EQ(written->uid, std::to_string(kUser));

  // After a restart: the record as written, up to the largest count.
  Restart();
  UserDataManager& again = StartAndBind();
  ASSERT_EQ(again.spiritData->SpiritPoint, 50);
  EXPECT_EQ(again.AddSpiritPoint(std::numeric_limits<std::int32_t>::max()), std::numeric_limits<std::int32_t>::max() - 50);
  EXPECT_EQ(again.spiritData->SpiritPoint, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(again.AddSpiritPoint(1), 0);
  EXPECT_EQ(again.spiritData->SpiritPoint, std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace StorageTest
