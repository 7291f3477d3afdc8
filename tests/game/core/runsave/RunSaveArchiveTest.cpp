// The per-run record and the plot history through the real save store:
// written into the sealed archive and read back after a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/core/architecture/QXArchitecture.h"
#include "game/core/common/GameKeys.h"
#include "game/core/runsave/GameStorageSystem.h"
#include "game/core/runsave/StorageRecordStore.h"
#include "game/core/storage/StorageManager.h"
#include "game/core/userdata/UserDataManager.h"
#include "tests/support/game/StorageTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/game/GameFixture.h"

namespace {

using App::Runtime::GameStorageSystem;
using App::Runtime::GlobalStorageSaveData;
using App::Runtime::PlotUserData;
using App::Runtime::QXArchitecture;
using App::Runtime::UserDataManager;
using ZEL::App::Storage::StorageManager;

// Runs the run save against the real store in a temporary folder. StartGame brings up the store
// and the run state, tests save through the storage system, and OnDisk decodes the archive again
// to show what was really written.
class RunSaveArchiveTest : public GameTest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The path and the record store must be set before StartGame, which opens the archive under
    // that path and then reads the records.
    Engine::Application::SetPersistentDataPath(dir.Path().string());
    App::Runtime::IRecordStore::SetCurrent(std::make_shared<App::Runtime::StorageRecordStore>());
    StartGame();
  }
  void TearDown() override {
    Engine::FrameDriver::Reset();
    GameFixture::TearDown();
  }

  // What the game scene's start-up does for the run save.
  void StartGame() {
    StorageManager::SetPassword(StorageTest::TestPassword());
    ::App::Runtime::Seams::StorageNotices::Set(notices);
    auto start = StorageManager::Startup("save", kUser, false, 600);
    // The start-up finishes over several frames, so the wait pumps them until the task completes.
    ASSERT_TRUE(ZelTest::WaitUntil("the store's start-up", [&] { return start.IsCompleted(); }, [this] { Pump(); }));
    ASSERT_TRUE(start.IsSucceeded());
    Life();
    // Both pointers are fetched on each start, because a restart discards the objects they
    // referred to.
    storage = QXArchitecture::Interface().GetSystem<GameStorageSystem>();
    manager = UserDataManager::Instance();
    storage->Register(GameStorageSystem::kUserDataManager, *manager);
    manager->LoadPersistData();
    ASSERT_TRUE(Settle());
  }
  // A restart of the process: the world, the store and the run state go.
  void Restart() {
    // Pending writes must reach the disk before the reset, or the second start would read an older
    // archive.
    ASSERT_TRUE(Settle());
    Engine::FrameDriver::Reset();
    StartGame();
  }
  ::testing::AssertionResult Settle() { return StorageTest::SettleWrites([this] { Pump(); }); }
  // The record of that class in the archive file.
  template <class T>
  std::shared_ptr<T> OnDisk() {
    // Writes are settled first, so the file reflects the latest save. A missing file, a failed
    // decode or an archive without such a record gives null.
    EXPECT_TRUE(Settle());
    ZEL::App::Storage::PosixArchiveFileSystem files;
    const ZEL::App::Storage::ArchivePaths paths{(dir.Path() / StorageManager::kFolderName).string(),
                                               StorageManager::ArchiveFileName("save", kUser)};
    auto bytes = files.ReadAll(paths.Main());
    if (!bytes) return nullptr;
    const ZEL::App::Storage::ArchiveCipher cipher(StorageTest::TestPassword());
    auto archive = ZEL::App::Storage::DecodeArchive(*bytes, cipher, nullptr, false);
    if (!archive) return nullptr;
    // As gives null for a record of another class, so the first match is returned.
    for (const auto& o : archive->archiveObjects)
      if (auto record = o->As<T>()) return record;
    return nullptr;
  }

  // The account id goes into the archive's file name, so StartGame and OnDisk must use the same
  // one.
  static constexpr std::int64_t kUser = 4242;
  // The folder belongs to the fixture and outlives Restart, which is how the second start finds
  // the first one's archive.
  ZelTest::TempDir dir{"runsave"};
  std::shared_ptr<StorageTest::RecordingNotices> notices = std::make_shared<StorageTest::RecordingNotices>();
  GameStorageSystem* storage = nullptr;
  UserDataManager* manager = nullptr;
};

TEST_F(RunSaveArchiveTest, TheFlagAndTheLifeInTheArchive) {
  // Compares addresses: the storage system works on the store's own record, not on a copy.
  EXPECT_EQ(&storage->Record(), StorageManager::GetStorageModel<GlobalStorageSaveData>().get());
  // The record is in the archive right after start-up, before any SaveData, with its flag off.
  ASSERT_NE(OnDisk<GlobalStorageSaveData>(), nullptr);
  EXPECT_FALSE(OnDisk<GlobalStorageSaveData>()->IsHasSave);

  Life().SetStone(88);
  Life().listTalent = {5, 6};
  storage->SaveData();
  auto saved = OnDisk<GlobalStorageSaveData>();
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(saved->IsHasSave);
  EXPECT_EQ(saved->Stone, 88);

  // Deleting turns the flag off and keeps the rest. Stone is still 88 on disk even after the live
  // life is reset.
  storage->DeleteData();
  Life().ResetValue();
  saved = OnDisk<GlobalStorageSaveData>();
  ASSERT_NE(saved, nullptr);
  EXPECT_FALSE(saved->IsHasSave);
  EXPECT_EQ(saved->Stone, 88);  // the last life's fields stay
  EXPECT_EQ(saved->listTalent, (std::vector<int>{5, 6}));

  Restart();
  EXPECT_FALSE(storage->IsHasData());  // nothing to continue
}

TEST_F(RunSaveArchiveTest, AStoredLifeAndThePlotHistorySurviveARestart) {
  manager->plotUserData->plots = {1001, 1002};
  manager->plotUserData->EachGamePlots = {1002};
  // The plot history has its own save call, apart from SaveData for the life.
  manager->SavePlotUserData();
  Life().SetStone(321);
  Life().ChapterId = 2;
  Life().AllAttrsCtrl.AddValue(cfg::Role::AttrType::LY, 12, App::Runtime::AttrSourceKey::Origin, true);
  storage->SaveData();

  Restart();
  ASSERT_TRUE(storage->IsHasData());
  // The history is back already, since StartGame loads it; the life's fields return with LoadData
  // below.
  EXPECT_EQ(manager->plotUserData->plots, (std::vector<int>{1001, 1002}));
  EXPECT_EQ(manager->plotUserData.get(), StorageManager::GetStorageModel<PlotUserData>().get());
  storage->LoadData();
  EXPECT_EQ(Life().stone(), 321);
  EXPECT_EQ(Life().ChapterId, 2);
  EXPECT_EQ(Life().AllAttrsCtrl.GetFinalAttrValue(cfg::Role::AttrType::LY), 12);
}

}  // namespace
