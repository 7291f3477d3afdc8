/*
 * Runs the save store against real files in a test folder and checks what it holds in memory
 * against what can be decoded from disk. A test starts the store through the fixture, changes
 * records in place, asks for a save and steps frames until the write has landed. The fixture's
 * `files` can hold, fail or tear a write at a chosen step, and its recorders collect notices and
 * uploads. Progress, one higher for each write attempt, ties a loaded state to the write that made
 * it. Restart() drops the store but leaves the folder, so tests that need an empty disk delete it
 * themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <fstream>
#include <functional>
#include <thread>

#include "framework/extensions/ArgumentErrors.h"
#include "tests/support/game/StorageTestSupport.h"

namespace StorageTest {
namespace {

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogType;

class StorageManagerTest : public StoreFixture {};

// Bad arguments do not throw out of Startup itself: the call returns a task that has already
// faulted, without a frame being stepped, and the error comes out of Result(). A blank name counts
// as missing just as an empty one does, and a user id has to be above zero.
TEST_F(StorageManagerTest, StartupChecksItsArguments) {
  struct Case {
    std::string filename;
    std::int64_t userId;
    std::string message;
  };
  const Case cases[] = {
      {"", 1, "请提供有效的 filename"},
      {"  \t", 1, "请提供有效的 filename"},
      {"save", 0, "请提供有效的 userId"},
      {"save", -7, "请提供有效的 userId"},
  };
  for (const auto& c : cases) {
    auto task = StorageManager::Startup(c.filename, c.userId, false, 600);
    ASSERT_TRUE(task.IsFaulted()) << c.filename << " " << c.userId;
    try {
      // Result() rethrows what the task holds. An exception of another type is not caught here and
      // so fails the test.
      task.Result();
    } catch (const ZEL::Core::Extensions::ArgumentError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // A refused start leaves the store unstarted, so asking for a record gives null instead of a
  // freshly made one.
  EXPECT_FALSE(StorageManager::IsStarted());
  EXPECT_EQ(StorageManager::GetStorageModel<TestBag>(), nullptr);
}

// With no file to load, progress begins at 0 and the first write, which start-up asks for by
// itself, raises it to 1. No SaveData() call is needed for that.
TEST_F(StorageManagerTest, FirstStartCreatesEveryRecordAndWritesProgressOne) {
  auto start = Start();
  ASSERT_TRUE(start.IsSucceeded());
  ASSERT_NE(Bag(), nullptr);
  ASSERT_NE(Profile(), nullptr);
  EXPECT_EQ(Profile()->level, 1);  // as constructed
  // Every registered record is there, keyed by module and type name.
  for (Type t : AllStorageModels()) EXPECT_TRUE(StorageManager::StorageModels().Contains(Type2Key(t))) << t->FullName();
  EXPECT_EQ(StorageManager::Type2Key<TestBag>(), std::string(kGameModuleIdentity) + "|" + kBagType);
  EXPECT_TRUE(StorageManager::UploadNowPending());  // the first write uploads at once

  ASSERT_TRUE(Settle());
  const auto archive = Decode(Paths().Main());
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->progress, 1);
  EXPECT_EQ(archive->userId, kUser);
  // The archive holds one object per record in the store, including those that nothing has changed
  // since they were made.
  EXPECT_EQ(archive->archiveObjects.size(), StorageManager::StorageModels().size());
  EXPECT_EQ(StorageManager::LastWrittenProgress(), 1);
  EXPECT_FALSE(fs::exists(Paths().Temporary()));  // renamed into place
}

TEST_F(StorageManagerTest, GetStorageModelRefusesClassesThatAreNoRecords) {
  ASSERT_TRUE(Start().IsSucceeded());
  // Created before the call it watches, since only messages logged during its lifetime can be
  // expected in it.
  LogCapture log;
  EXPECT_EQ(StorageManager::GetStorageModel<NotARecord>(), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "存档数据类型需 'StorageModelAttribute' 特性进行标记"));
  // The record handed out is the one written: changes in place reach the file.
  Bag()->Data[1001] = 7;
  // Both lookups have to give the same object. If a copy were handed out, edits made through it
  // would be missing from the next snapshot.
  EXPECT_EQ(Bag().get(), StorageManager::GetStorageModel<TestBag>().get());
}

// Fills the record with one value of each awkward kind (64-bit, fractional, enum, non-ASCII text,
// nested containers, shared pointer) and compares the JSON before and after a restart, so a field
// that is lost or altered shows up without a check of its own.
TEST_F(StorageManagerTest, RecordsSurviveARestart) {
  ASSERT_TRUE(Start().IsSucceeded());
  auto p = Profile();
  p->level = 37;
  // Beyond the range of 32 bits (about 4.29 billion unsigned), so a narrowing anywhere on the way
  // to disk and back would change it.
  p->gold = 9'000'000'000LL;
  // The fraction .25 is exact in binary, so the value can come back identical and the text
  // comparison needs no tolerance.
  p->RefreshDateTime = 1718000000.25;
  p->vip = true;
  p->best = Quality::SS;
  p->name = "青云子";
  p->motto = "道法自然";
  p->plots = {1, 2, 30001};
  p->EachGamePlots = std::vector<int>{5};
  p->PassedEndingDict = {{1, true}, {3, false}};
  p->flags = {{"money", 3}};
  p->favourite = std::make_shared<Gift>(Gift{8, Quality::A});
  p->gifts = {{1, Quality::S}, {2, Quality::B}};
  p->notes[7] = {"a", "b"};
  Bag()->Data = {{1001, 5}, {2002, 1}};
  Bag()->uid = "4242";
  // No frame has run since start-up finished, so this request joins the start-up's own write. The
  // whole first run therefore writes once, with progress 1, which is what the second run loads.
  StorageManager::SaveData();
  ASSERT_TRUE(Settle());
  const std::string before = RecordToJson(*p);

  Restart();
  ASSERT_TRUE(Start().IsSucceeded());
  EXPECT_EQ(RecordToJson(*Profile()), before);
  EXPECT_EQ(Bag()->Data, (std::map<int, int>{{1001, 5}, {2002, 1}}));
  EXPECT_EQ(StorageManager::Progress(), 1);  // loaded; the first write of this run makes it 2
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Decode(Paths().Main())->progress, 2);
}

// Requests made before a write starts merge into that write, and requests made while it runs merge
// into a single follow-up. Both halves are checked by counting how many temporary copies were
// begun.
TEST_F(StorageManagerTest, ManyRequestsInAFrameGiveOneWriteAndRequestsDuringAWriteGiveOneMore) {
  ASSERT_TRUE(Start().IsSucceeded());
  ASSERT_TRUE(Settle());
  const int base = files->TmpWritesStarted();
  const int progress = StorageManager::Progress();

  // Held before the requests are made, so the write cannot finish early and the later requests are
  // sure to arrive while it is running.
  files->Hold();
  for (int i = 0; i < 5; ++i) StorageManager::SaveData();
  Step();  // the loop starts the write
  ASSERT_TRUE(StepUntil([&] { return files->TmpWritesStarted() == base + 1; }));
  EXPECT_TRUE(StorageManager::IsSaving());
  // Progress goes up when a write starts, not when it lands: here the write is still held and the
  // number has already moved.
  EXPECT_EQ(StorageManager::Progress(), progress + 1);
  // Requests while it runs: counted, not started.
  StorageManager::SaveData();
  StorageManager::SaveData(true);
  StorageManager::SaveData();
  // Three requests are counted but only one more write results, because its snapshot covers them
  // all. The upload wish among them is kept apart from this count.
  EXPECT_EQ(StorageManager::RequestsDuringSaving(), 3);
  Step(5);
  EXPECT_EQ(files->TmpWritesStarted(), base + 1);  // still one write: the held one
  files->Release();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(files->TmpWritesStarted(), base + 2);  // exactly one follow-up
  EXPECT_EQ(StorageManager::Progress(), progress + 2);
  EXPECT_EQ(Decode(Paths().Main())->progress, progress + 2);
  // Extra frames show that the count was cleared by the follow-up. If it were not, the store would
  // go on writing.
  Step(10);
  EXPECT_EQ(files->TmpWritesStarted(), base + 2);  // and nothing more
}

// Start-up writes progress 1, the held write takes level 10 as progress 2, and the follow-up takes
// level 11 as progress 3. A change made while a write runs must not leak into that write.
TEST_F(StorageManagerTest, TheSnapshotIsTakenWhenTheWriteStarts) {
  ASSERT_TRUE(Start().IsSucceeded());
  ASSERT_TRUE(Settle());
  files->Hold();
  Profile()->level = 10;
  StorageManager::SaveData();
  Step();
  ASSERT_TRUE(StepUntil([] { return StorageManager::IsSaving(); }));
  Profile()->level = 11;  // after the snapshot: belongs to the next write
  StorageManager::SaveData();
  files->Release();
  // Waits for exactly write 2, so that main can be decoded before Settle() lets the follow-up
  // replace it.
  ASSERT_TRUE(StepUntil([] { return StorageManager::LastWrittenProgress() == 2; }));
  const auto first = Decode(Paths().Main());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->progress, 2);
  EXPECT_EQ(Profile()->level, 11);
  ASSERT_TRUE(Settle());
  const auto second = Decode(Paths().Main());
  EXPECT_EQ(second->progress, 3);
  for (const auto& o : second->archiveObjects)
    if (o->type == kProfileType) {
      EXPECT_EQ(o->As<TestProfile>()->level, 11);
    }
  // The follow-up renamed write 2 to the backup, so the older snapshot can still be inspected.
  // Level 10 here proves that the change to 11 did not reach the write that was already running.
  const auto backup = Decode(Paths().Backup());
  ASSERT_NE(backup, nullptr);
  for (const auto& o : backup->archiveObjects)
    if (o->type == kProfileType) {
      EXPECT_EQ(o->As<TestProfile>()->level, 10);
    }
}

TEST_F(StorageManagerTest, UploadWishesReachTheCloudHook) {
  auto cloud = std::make_shared<RecordingCloud>();
  // The cloud has to be set before Startup, which asks it for a copy while loading when the third
  // argument is true.
  StorageManager::SetCloud(cloud);
  auto start = StorageManager::Startup("save", kUser, true, 600);
  ASSERT_TRUE(StepUntil([&] { return start.IsCompleted(); }));
  EXPECT_EQ(cloud->downloads, 1);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(cloud->uploads.size(), 1u);
  EXPECT_TRUE(cloud->uploads[0].uploadNow);  // the first write after start-up
  EXPECT_EQ(cloud->uploads[0].progress, 1);
  // The size handed to the cloud is that of the sealed file on disk, not of the JSON inside it.
  EXPECT_EQ(cloud->uploads[0].size, fs::file_size(Paths().Main()));

  StorageManager::SaveData();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(cloud->uploads.size(), 2u);
  EXPECT_FALSE(cloud->uploads[1].uploadNow);

  // A wish for an upload made during a write goes with the follow-up.
  files->Hold();
  StorageManager::SaveData();
  Step();
  ASSERT_TRUE(StepUntil([] { return StorageManager::IsSaving(); }));
  StorageManager::SaveData(true);
  StorageManager::SaveData(false);  // does not clear it
  files->Release();
  ASSERT_TRUE(Settle());
  // Uploads by index: 0 is the start-up's write, 1 the plain save, 2 the held write and 3 its
  // follow-up. Write 2 had started before the wish was made, so the wish belongs to write 3.
  ASSERT_EQ(cloud->uploads.size(), 4u);
  EXPECT_FALSE(cloud->uploads[2].uploadNow);
  EXPECT_TRUE(cloud->uploads[3].uploadNow);
}

// The cloud copy has to be strictly ahead to replace a local archive. Without a local file any
// copy is taken, even one with progress 0.
TEST_F(StorageManagerTest, TheCloudCopyWinsOnlyWhenItIsAhead) {
  struct Case {
    const char* name;
    std::optional<int> local;  // progress of the local archive, none: no file
    std::optional<int> cloud;
    bool cloudWins;
  };
  const Case cases[] = {
      {"no local archive, cloud copy with progress 0", std::nullopt, 0, true},
      {"cloud ahead", 5, 6, true},
      {"equal progress: local stays", 5, 5, false},
      {"cloud behind", 5, 4, false},
      {"cloud progress 0", 5, 0, false},
      {"no cloud copy", 5, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Restart() keeps the files, so the archive of the case before would otherwise still be there
    // and take part in the choice.
    fs::remove_all(dir.Path() / StorageManager::kFolderName);
    if (c.local) {
      ArchiveContainer local;
      // This local archive has no records in it, so the bag comes up with an empty uid and cannot
      // be mistaken for the cloud's.
      local.progress = *c.local;
      local.userId = kUser;
      const ArchiveCipher cipher(TestPassword());
      fs::create_directories(Paths().folder);
      std::ofstream(Paths().Main(), std::ios::binary) << [&] {
        const auto b = StorageManager::EncodeData(local, &cipher);
        return std::string(b.begin(), b.end());
      }();
    }
    auto cloud = std::make_shared<RecordingCloud>();
    if (c.cloud) {
      cloud->remote = std::make_shared<ArchiveContainer>();
      cloud->remote->progress = *c.cloud;
      cloud->remote->userId = kUser;
      auto bag = ArchiveObject::Create(ZEL::Core::Extensions::TypeRegistry::Of<TestBag>());
      // Marks where the bag came from: after start-up a uid of "cloud" means that the cloud's
      // records were taken.
      bag->As<TestBag>()->uid = "cloud";
      cloud->remote->archiveObjects.push_back(bag);
    }
    StorageManager::SetCloud(cloud);
    auto start = StorageManager::Startup("save", kUser, true, 600);
    ASSERT_TRUE(StepUntil([&] { return start.IsCompleted(); }));
    EXPECT_EQ(Bag()->uid == "cloud", c.cloudWins);
    // Cloud 6 over local 5 gives 6, cloud 4 under local 5 gives 5, and with neither winning nor a
    // file it would be 0. Checked right after loading, because the first write of the run adds
    // one.
    const int expected = c.cloudWins ? *c.cloud : c.local.value_or(0);
    EXPECT_EQ(StorageManager::Progress(), expected);
  }
}

TEST_F(StorageManagerTest, CorruptOrMissingCopiesFallBackToTheNewestGoodOne) {
  // Three writes leave main (progress 3) and backup (progress 2).
  ASSERT_TRUE(Start().IsSucceeded());
  ASSERT_TRUE(Settle());
  for (int i = 0; i < 2; ++i) {
    // The start-up's write holds level 1 as progress 1; the loop then writes level 100 as progress
    // 2 and level 101 as progress 3. The level in the cases below thus tells which copy was
    // loaded.
    Profile()->level = 100 + i;
    StorageManager::SaveData();
    ASSERT_TRUE(Settle());
  }
  const auto p = Paths();
  ASSERT_EQ(Decode(p.Main())->progress, 3);
  ASSERT_EQ(Decode(p.Backup())->progress, 2);
  // Kept in memory because each case goes on to write, which replaces the files. The cases lay out
  // the folder again from these bytes.
  const std::string goodMain = ZelTest::ReadFile(p.Main());
  const std::string goodBackup = ZelTest::ReadFile(p.Backup());

  struct Case {
    const char* name;
    std::function<void()> arrange;
    int progress;
    int level;
  };
  auto put = [](const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; };
  const Case cases[] = {
      {"main damaged: the backup", [&] { put(p.Main(), goodMain.substr(0, 100)); put(p.Backup(), goodBackup); }, 2, 100},
      {"main missing: the backup", [&] { fs::remove(p.Main()); put(p.Backup(), goodBackup); }, 2, 100},
      {"a newer temporary copy wins", [&] { put(p.Main(), goodBackup); put(p.Temporary(), goodMain); fs::remove(p.Backup()); }, 3, 101},
      {"a damaged temporary copy is ignored", [&] { put(p.Main(), goodMain); put(p.Temporary(), "garbage"); }, 3, 101},
      {"all damaged: new records", [&] { put(p.Main(), "x"); put(p.Backup(), goodBackup.substr(5)); fs::remove(p.Temporary()); }, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Arranged after Restart(), so that the store of the case before is gone before its files are
    // changed.
    c.arrange();
    ASSERT_TRUE(Start().IsSucceeded());
    EXPECT_EQ(StorageManager::Progress(), c.progress);
    EXPECT_EQ(Profile()->level, c.level);
    if (c.progress > 0) {
      // The copy in use is the main file again, before any write.
      const auto main = Decode(p.Main());
      ASSERT_NE(main, nullptr);
      EXPECT_EQ(main->progress, c.progress);
    }
    ASSERT_TRUE(Settle());
    // The first write counts on from the copy that was loaded: a backup with progress 2 gives 3,
    // and new records with progress 0 give 1.
    EXPECT_EQ(Decode(p.Main())->progress, c.progress + 1);
    // A case that says nothing of the temporary copy has to start without one, since a newer one
    // left here would win over its main file.
    fs::remove(p.Temporary());
  }
}

TEST_F(StorageManagerTest, AnArchiveOfAnotherAccountUnderItsOwnNameIsRefused) {
  ASSERT_TRUE(Start("save", 777).IsSucceeded());
  ASSERT_TRUE(Settle());
  // Someone puts that account's file in place of this account's.
  fs::create_directories(Paths().folder);
  // The copied file decodes with the right password, so only the user id inside it tells that it
  // belongs to account 777.
  fs::copy_file(Paths("save", 777).Main(), Paths().Main());
  const std::string planted = ZelTest::ReadFile(Paths().Main());

  Restart();
  // Called directly and stepped for a fixed number of frames, because this task is expected to
  // stay incomplete and waiting for its end would not return a success.
  auto start = StorageManager::Startup("save", kUser, false, 600);
  Step(20);
  EXPECT_FALSE(start.IsCompleted());  // loading never goes on
  EXPECT_EQ(notices->cheatAlerts, 1);
  EXPECT_EQ(Bag(), nullptr);
  // A request, hiding the game and quitting are separate ways into a write, and each has to be
  // closed after a refusal. One left open would replace the planted file.
  StorageManager::SaveData();
  StorageManager::OnHide();
  StorageManager::WriteOnQuit();
  Step(20);
  EXPECT_EQ(ZelTest::ReadFile(Paths().Main()), planted);  // nothing written
}

// An archive of another account is treated by where it lies: under the account's own name it is
// refused with an alert, while under the shared bare name it is simply passed over.
TEST_F(StorageManagerTest, EachAccountHasItsOwnFile) {
  // The name the user id gives is used as it is; another name gets the id.
  EXPECT_EQ(StorageManager::ArchiveFileName("4242", 4242), "4242");
  EXPECT_EQ(StorageManager::ArchiveFileName("save", 4242), "save_4242");

  // An archive under the bare name from before: its own account takes it
  // over, another account starts afresh without a cheat alert.
  ASSERT_TRUE(Start("save", 777).IsSucceeded());
  Bag()->uid = "seven";
  StorageManager::SaveData();
  ASSERT_TRUE(Settle());
  const auto folder = dir.Path() / StorageManager::kFolderName;
  // Renaming the file to the bare name recreates the layout without ids. The backup goes too, so
  // the bare file is the only place from which account 777 can get its progress.
  fs::rename(Paths("save", 777).Main(), folder / "save");
  fs::remove(Paths("save", 777).Backup());
  const std::string legacy = ZelTest::ReadFile(folder / "save");

  Restart();
  ASSERT_TRUE(Start("save", kUser).IsSucceeded());
  EXPECT_EQ(notices->cheatAlerts, 0);
  EXPECT_EQ(Bag()->uid, "");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ZelTest::ReadFile(folder / "save"), legacy);  // left alone

  Restart();
  ASSERT_TRUE(Start("save", 777).IsSucceeded());
  EXPECT_EQ(Bag()->uid, "seven");
  // Taking the archive over does not count as a write: it keeps progress 1 under its new name, and
  // the first write of this run makes it 2.
  EXPECT_EQ(StorageManager::Progress(), 1);
  EXPECT_EQ(Decode(Paths("save", 777).Main())->progress, 1);  // under the account's own name now
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Decode(Paths("save", 777).Main())->progress, 2);
}

TEST_F(StorageManagerTest, UnknownRecordTypesAreSkippedAndTheRestIsRead) {
  ArchiveContainer c;
  c.progress = 9;
  c.userId = kUser;
  // The one good record. Its value 50 has to survive although two unusable elements are placed
  // before it in the file.
  auto bag = ArchiveObject::Create(ZEL::Core::Extensions::TypeRegistry::Of<TestBag>());
  bag->As<TestBag>()->Data[5] = 50;
  c.archiveObjects.push_back(bag);
  const ArchiveCipher cipher(TestPassword());
  std::string text = ArchiveToJson(c);
  // An element of a class that no longer exists, and one whose data does not fit.
  const std::string gone = R"({"data":{"a":1},"assembly":"App.Runtime","type":"RemovedData"},)";
  const std::string unfit = R"({"data":{"level":"high"},"assembly":"App.Runtime","type":"Tests.Storage.TestProfile"},)";
  // Index of "[{" plus one is the place just after the bracket, so both elements go in front of
  // the existing first one. That is why each of them ends with a comma.
  text.insert(text.find("[{") + 1, gone + unfit);
  // Sealed after the edit, so the file opens normally and only the two elements are at fault, not
  // the archive as a whole.
  const auto sealed = cipher.Seal(text);
  fs::create_directories(Paths().folder);
  std::ofstream(Paths().Main(), std::ios::binary).write(reinterpret_cast<const char*>(sealed.data()), sealed.size());

  LogCapture log;
  // Bad elements do not make the file count as damaged: start-up succeeds and carries on from
  // progress 9 rather than from 0.
  ASSERT_TRUE(Start().IsSucceeded());
  EXPECT_TRUE(log.Contains(LogType::Error, "RemovedData存档数据存在错误："));
  EXPECT_TRUE(log.Contains(LogType::Error, "Tests.Storage.TestProfile存档数据存在错误："));
  EXPECT_EQ(StorageManager::Progress(), 9);
  EXPECT_EQ(Bag()->Data.at(5), 50);
  ASSERT_NE(Profile(), nullptr);  // made anew from its constructor
  EXPECT_EQ(Profile()->level, 1);
  EXPECT_FALSE(StorageManager::StorageModels().Contains("App.Runtime|RemovedData"));
}

TEST_F(StorageManagerTest, HidingGoesThroughTheRequestsAndKeepsTheUploadWish) {
  auto cloud = std::make_shared<RecordingCloud>();
  StorageManager::SetCloud(cloud);
  auto start = StorageManager::Startup("save", kUser, true, 600);
  ASSERT_TRUE(StepUntil([&] { return start.IsCompleted(); }));
  ASSERT_TRUE(Settle());
  // Cleared so that the indices below start with the pause: 0 is the write made by pausing, 1 the
  // held save and 2 the follow-up caused by losing focus.
  cloud->uploads.clear();

  // Idle: the write starts at once, not a frame later.
  Engine::Application::NotifyPause(true);
  // Checked without stepping a frame. A game being hidden may get no further frame, so the write
  // cannot be left to the loop.
  EXPECT_TRUE(StorageManager::IsSaving());
  ASSERT_TRUE(Settle());
  ASSERT_EQ(cloud->uploads.size(), 1u);
  EXPECT_TRUE(cloud->uploads[0].uploadNow);

  // During a write: one more write afterwards, still uploaded at once.
  files->Hold();
  StorageManager::SaveData();
  Step();
  ASSERT_TRUE(StepUntil([] { return StorageManager::IsSaving(); }));
  Engine::Application::NotifyFocus(false);
  // The running write took its snapshot without the wish, so the wish has to stay pending until
  // the follow-up picks it up.
  EXPECT_TRUE(StorageManager::UploadNowPending());
  files->Release();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(cloud->uploads.size(), 3u);
  EXPECT_FALSE(cloud->uploads[1].uploadNow);
  EXPECT_TRUE(cloud->uploads[2].uploadNow);
}

// Start-up writes progress 1, the held write carries level 5 as 2, and quitting adds level 6 as 3.
// Quitting must wait for write 2 first, or the two would work on the same file names at once.
TEST_F(StorageManagerTest, QuittingWaitsForTheRunningWriteAndWritesAgain) {
  ASSERT_TRUE(Start().IsSucceeded());
  ASSERT_TRUE(Settle());
  files->Hold();
  Profile()->level = 5;
  StorageManager::SaveData();
  Step();
  ASSERT_TRUE(StepUntil([&] { return files->TmpWritesStarted() == 2; }));
  Profile()->level = 6;  // made after that write's snapshot
  // Quit() blocks this thread until the held write is done, so the release has to come from
  // another one. Without it the test would hang. The delay gives Quit() time to begin waiting.
  std::thread release([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    files->Release();
  });
  Engine::Application::Quit();  // the store writes on the spot
  // Joined before the checks and before the thread object goes out of scope, as destroying a
  // joinable std::thread ends the program.
  release.join();
  const auto main = Decode(Paths().Main());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->progress, 3);
  for (const auto& o : main->archiveObjects)
    if (o->type == kProfileType) {
      EXPECT_EQ(o->As<TestProfile>()->level, 6);
    }
  EXPECT_EQ(Decode(Paths().Backup())->progress, 2);
}

TEST_F(StorageManagerTest, RepeatedFailuresTellThePlayerAndTheStoreKeepsTrying) {
  ASSERT_TRUE(Start().IsSucceeded());
  ASSERT_TRUE(Settle());
  // Stays in force for every write until it is reset, so the store's own retries fail too.
  files->failAlways = Op::WriteTemporary;  // the disk is full
  LogCapture log;
  StorageManager::SaveData();
  ASSERT_TRUE(StepUntil([] { return StorageManager::ConsecutiveFailures() == 1; }));
  EXPECT_TRUE(log.Contains(LogType::Error, "archive: the archive write 2 failed while writing the temporary copy"));
  EXPECT_EQ(notices->saveFailedAlerts, 0);
  // No further request: the store tries again by itself.
  ASSERT_TRUE(StepUntil([] { return StorageManager::ConsecutiveFailures() == StorageManager::kFailuresBeforeAlert; }));
  EXPECT_EQ(notices->saveFailedAlerts, 1);
  ASSERT_TRUE(StepUntil([] { return StorageManager::ConsecutiveFailures() == 4; }));
  EXPECT_EQ(notices->saveFailedAlerts, 1);  // once per spell of failures
  // The previous archive is untouched; progress went up with each attempt.
  EXPECT_EQ(Decode(Paths().Main())->progress, 1);
  files->failAlways.reset();
  ASSERT_TRUE(StepUntil([] { return StorageManager::LastWrittenProgress() > 1; }));
  EXPECT_EQ(StorageManager::ConsecutiveFailures(), 0);
  EXPECT_EQ(Decode(Paths().Main())->progress, StorageManager::LastWrittenProgress());
  // Each failed attempt used up a number: start-up wrote 1, the four failures took 2 to 5, and the
  // first success is 6. Gaps in progress are therefore normal.
  EXPECT_EQ(StorageManager::LastWrittenProgress(), 6);
}

// Writing the temporary copy comes before any rename, so a failure there leaves main and backup
// byte for byte as they were. Writes 1 and 2 landed, 3 is lost with the failure, and the next to
// land is 4.
TEST_F(StorageManagerTest, AFailedWriteLeavesTheFilesAndTheNextWriteIsTwoHigher) {
  ASSERT_TRUE(Start().IsSucceeded());
  ASSERT_TRUE(Settle());
  StorageManager::SaveData();
  ASSERT_TRUE(Settle());
  const std::string main = ZelTest::ReadFile(Paths().Main());
  const std::string backup = ZelTest::ReadFile(Paths().Backup());
  files->failAlways = Op::WriteTemporary;
  StorageManager::SaveData();
  ASSERT_TRUE(StepUntil([] { return StorageManager::ConsecutiveFailures() == 1; }));
  EXPECT_EQ(ZelTest::ReadFile(Paths().Main()), main);
  EXPECT_EQ(ZelTest::ReadFile(Paths().Backup()), backup);
  files->failAlways.reset();
  StorageManager::SaveData();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Decode(Paths().Main())->progress, 2 + 2);
}

// A write that fails or dies at any of its steps never loses the state of
// the write before it; what loads is that state or the new one.
TEST_F(StorageManagerTest, AWriteBrokenAtAnyStepKeepsThePreviousState) {
  struct Case {
    const char* name;
    std::function<void(ControlledFiles&)> arm;
  };
  // The cases follow the order of a write: temporary copy written, main renamed to backup,
  // temporary renamed to main, folder synced. Between the two renames there is no main file, so a
  // crash there leaves only the temporary copy and the backup to load from.
  const Case cases[] = {
      {"write of .tmp fails", [](ControlledFiles& f) { f.failAlways = Op::WriteTemporary; }},
      {"torn .tmp", [](ControlledFiles& f) { f.tornTemporary = true; }},
      {"crash after .tmp", [](ControlledFiles& f) { f.crashAfter = Op::WriteTemporary; }},
      {"backup rename fails", [](ControlledFiles& f) { f.failAlways = Op::RenameMainToBackup; }},
      {"crash after the backup rename", [](ControlledFiles& f) { f.crashAfter = Op::RenameMainToBackup; }},
      {"crash in the rename to main", [](ControlledFiles& f) { f.crashBefore = Op::RenameTemporaryToMain; }},
      {"rename to main fails", [](ControlledFiles& f) { f.failAlways = Op::RenameTemporaryToMain; }},
      {"crash before the folder sync", [](ControlledFiles& f) { f.crashBefore = Op::SyncFolder; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    fs::remove_all(dir.Path() / StorageManager::kFolderName);
    ASSERT_TRUE(Start().IsSucceeded());
    ASSERT_TRUE(Settle());
    Profile()->level = 50;
    StorageManager::SaveData();
    ASSERT_TRUE(Settle());
    // This is 2: start-up wrote 1 and the save of level 50 wrote 2. The broken attempt below gets
    // number 3.
    const int committed = StorageManager::LastWrittenProgress();  // level 50 is on disk

    c.arm(*files);
    Profile()->level = 51;
    StorageManager::SaveData();
    // A simulated crash also shows up as a failed write, so this one condition serves for all the
    // cases.
    ASSERT_TRUE(StepUntil([] { return StorageManager::ConsecutiveFailures() == 1; }));

    Restart();  // as after a crash: a new process, the real files
    ASSERT_TRUE(Start().IsSucceeded());
    EXPECT_GE(StorageManager::Progress(), committed);
    EXPECT_TRUE(Profile()->level == 50 || Profile()->level == 51) << Profile()->level;
    // A higher number means that attempt 3 was loaded, and then its record must have come with it.
    // Progress 3 with level 50 would be a mix of two writes.
    if (StorageManager::Progress() > committed) {
      EXPECT_EQ(Profile()->level, 51);
    }
    // Every copy left behind is whole, and the next write goes through.
    const auto p = Paths();
    // The torn case is left out because a damaged temporary copy is just what it produces.
    for (const auto& path : {p.Main(), p.Temporary(), p.Backup()})
      if (fs::exists(path) && c.name != std::string("torn .tmp")) {
        EXPECT_NE(Decode(path), nullptr) << path;
      }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Decode(p.Main())->progress, StorageManager::Progress());
  }
}

// Sealed bytes of an archive of the tests' records, in the game's own form.
std::vector<std::uint8_t> SealedArchive(int progress, std::int64_t userId, int level,
                                        const ArchiveCipher& cipher = ArchiveCipher(TestPassword())) {
  // Only the profile is stored. Many callers pass the same number for progress and level, so that
  // the level loaded names the copy it came from.
  ArchiveContainer c;
  c.progress = progress;
  c.userId = userId;
  auto profile = ArchiveObject::Create(ZEL::Core::Extensions::TypeRegistry::Of<TestProfile>());
  profile->As<TestProfile>()->level = level;
  c.archiveObjects.push_back(profile);
  return cipher.Seal(ArchiveToCheckedJson(c));
}

void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Tests call this before the first start or after deleting the folder, when an output stream
  // could not create the file.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}
// Goes by the string's length, so zero bytes within sealed data are kept.
void Put(const std::string& path, const std::string& text) { Put(path, std::vector<std::uint8_t>(text.begin(), text.end())); }

// A file there that cannot be read is never replaced: it is kept aside
// under ".corrupt" (as it was, byte for byte), the player is told, and the
// newest whole copy is used, or the game starts afresh.
TEST_F(StorageManagerTest, UnreadableFilesAreKeptAsideAndNeverOverwritten) {
  const auto p = Paths();
  auto damaged = SealedArchive(30, kUser, 30);
  damaged[40] ^= 1;  // one bit of the IV: the text's first block changes
  std::string emptyArchive;
  {
    const ArchiveCipher cipher(TestPassword());
    // Sealed with the right password, so it opens, but it holds no progress and no records. It has
    // to count as unreadable rather than as a valid empty save.
    const auto sealed = cipher.Seal("{}");
    emptyArchive.assign(sealed.begin(), sealed.end());
  }
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::map<std::string, std::string> keptAside;  // name after -> name before
    int progress;
    int level;
  };
  const std::string main = p.name, bak = p.name + ".bak";
  const Case cases[] = {
      {"damaged main, whole backup", [&] { Put(p.Main(), damaged); Put(p.Backup(), SealedArchive(29, kUser, 29)); },
       {{main + ".corrupt", main}}, 29, 29},
      {"main and backup damaged", [&] { Put(p.Main(), damaged); Put(p.Backup(), std::string(200, 'x')); },
       {{main + ".corrupt", main}, {bak + ".corrupt", bak}}, 0, 1},
      {"an archive without its records", [&] { Put(p.Main(), emptyArchive); }, {{main + ".corrupt", main}}, 0, 1},
      {"a second damage keeps the first aside too",
       [&] { Put(p.Main() + ".corrupt", std::string("earlier")); Put(p.Main(), damaged); },
       {{main + ".corrupt", main + ".corrupt"}, {main + ".corrupt.1", main}}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    fs::remove_all(p.folder);
    c.arrange();
    // Taken after arrange() and before the start, as the start is what renames the files.
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(p.folder))
      before[e.path().filename().string()] = ZelTest::ReadFile(e.path());
    ASSERT_TRUE(Start().IsSucceeded());
    EXPECT_EQ(StorageManager::Progress(), c.progress);
    EXPECT_EQ(Profile()->level, c.level);
    // One notice per start, also when both main and backup are set aside.
    EXPECT_EQ(notices->keptAside.size(), 1u);
    for (int i = 0; i < 3; ++i) {
      StorageManager::SaveData();
      ASSERT_TRUE(Settle());
    }
    // Three writes in all, so a backup loaded with progress 29 ends at 32.
    EXPECT_EQ(Decode(p.Main())->progress, c.progress + 3);  // the first request joins the start-up's write
    std::map<std::string, std::string> kept;
    for (const auto& e : fs::directory_iterator(p.folder)) {
      const std::string name = e.path().filename().string();
      if (name.find(".corrupt") != std::string::npos) kept[name] = ZelTest::ReadFile(e.path());
    }
    std::map<std::string, std::string> expected;
    // Looks up each kept name's content under the name it had before. In the last case ".corrupt"
    // still holds "earlier" and the new damage goes to ".corrupt.1", so an older kept file is not
    // replaced.
    for (const auto& [after, was] : c.keptAside) expected[after] = before[was];
    // Comparing whole maps also catches a file set aside that should not have been.
    EXPECT_EQ(kept, expected);  // byte for byte what was there
  }
}

// Whole archives sealed with another password are told apart from damaged ones: nothing is set
// aside and no new game begins, because the right password could still open them.
TEST_F(StorageManagerTest, APasswordThatOpensNoneOfTheFilesStopsTheGameAndTouchesNothing) {
  const auto p = Paths();
  const ArchiveCipher other(*ArchivePassword::FromText("Other-Archive-Password-987654321"));
  Put(p.Main(), SealedArchive(40, kUser, 40, other));
  Put(p.Backup(), SealedArchive(39, kUser, 39, other));
  const std::string main = ZelTest::ReadFile(p.Main());
  const std::string backup = ZelTest::ReadFile(p.Backup());
  auto start = StorageManager::Startup("save", kUser, false, 600);
  Step(20);
  EXPECT_FALSE(start.IsCompleted());  // the game does not start over
  EXPECT_EQ(notices->unusable, 1);
  EXPECT_EQ(Bag(), nullptr);
  StorageManager::SaveData();
  StorageManager::OnHide();
  StorageManager::WriteOnQuit();
  Step(20);
  EXPECT_EQ(ZelTest::ReadFile(p.Main()), main);
  EXPECT_EQ(ZelTest::ReadFile(p.Backup()), backup);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(p.folder)) ++files;
  // Just main and backup, so neither a temporary copy nor a ".corrupt" name was made.
  EXPECT_EQ(files, 2u);
}

// A file that is there and cannot be read (its permissions, an I/O error)
// is no damage: the game stops with the file and the error named, nothing is
// moved, renamed or written, and once the file reads again its progress is
// taken up.
TEST_F(StorageManagerTest, AFileThatCannotBeReadStopsTheGameAndStaysWhereItIs) {
  const auto p = Paths();
  const ArchivePaths bare{p.folder, "save"};  // the name from before each account had its own
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string unreadable;
    int progressAfter;  // once it reads again
  };
  // Each case has 56 as its newest state, and that is the file that cannot be read. Falling back
  // to the readable 55 would lose progress, so the store has to stop even when another whole copy
  // is there.
  const Case cases[] = {
      {"the only file", [&] { Put(p.Main(), SealedArchive(56, kUser, 56)); }, p.Main(), 56},
      {"the main file, a backup there",
       [&] { Put(p.Main(), SealedArchive(56, kUser, 56)); Put(p.Backup(), SealedArchive(55, kUser, 55)); }, p.Main(), 56},
      {"the temporary copy, a main file there",
       [&] { Put(p.Main(), SealedArchive(55, kUser, 55)); Put(p.Temporary(), SealedArchive(56, kUser, 56)); },
       p.Temporary(), 56},
      {"an archive under the earlier bare name", [&] { Put(bare.Main(), SealedArchive(56, kUser, 56)); }, bare.Main(), 56},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    fs::remove_all(p.folder);
    c.arrange();
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(p.folder)) before[e.path().filename().string()] = ZelTest::ReadFile(e.path());
    // Keyed by path, with the error text as the value. The same text has to reach the player's
    // notice unchanged.
    files->unreadable[c.unreadable] = "cannot be opened: Permission denied";
    {
      auto start = StorageManager::Startup("save", kUser, false, 600);
      Step(20);
      EXPECT_FALSE(start.IsCompleted()) << "the game does not start over";
    }
    ASSERT_EQ(notices->unreadable.size(), 1u);
    EXPECT_EQ(notices->unreadable[0].first, c.unreadable);
    EXPECT_EQ(notices->unreadable[0].second, "cannot be opened: Permission denied");
    EXPECT_TRUE(notices->keptAside.empty());
    StorageManager::SaveData();
    StorageManager::OnHide();
    StorageManager::WriteOnQuit();
    Step(20);
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(p.folder)) after[e.path().filename().string()] = ZelTest::ReadFile(e.path());
    EXPECT_EQ(after, before) << "nothing moved, renamed or written";

    Restart();  // the permission mended
    // The fault is not reset by hand: after Restart() no injected fault is in force, and the same
    // files load normally.
    ASSERT_TRUE(Start().IsSucceeded());
    EXPECT_EQ(StorageManager::Progress(), c.progressAfter);
    EXPECT_EQ(Profile()->level, 56);
  }
}

// Links in the folder are names like any other: replaced, never written
// through; what they point to stays as it was, and the archive's files are
// the owner's alone.
TEST_F(StorageManagerTest, LinksAreReplacedNeverWrittenThroughAndFilesAreOwnerOnly) {
  const auto p = Paths();
  fs::create_directories(p.folder);
  const fs::path decoys = dir.Path() / "outside";
  fs::create_directories(decoys);
  const std::string decoyText = "not an archive: a file of someone else's";
  for (const char* n : {"main", "tmp", "bak"}) Put((decoys / n).string(), decoyText);
  fs::create_symlink(decoys / "main", p.Main());      // does not decode
  fs::create_symlink(decoys / "tmp", p.Temporary());  // does not decode
  Put(p.Backup(), SealedArchive(12, kUser, 12));
  ASSERT_TRUE(Start().IsSucceeded());
  // Neither link leads to an archive, so level 12 can only have come from the backup.
  EXPECT_EQ(Profile()->level, 12);
  // Several writes, so that each name passes through the renames: the temporary copy becomes main,
  // and main becomes the backup.
  for (int i = 0; i < 3; ++i) {
    StorageManager::SaveData();
    ASSERT_TRUE(Settle());
  }
  // The backup a link at last: replaced as a name too.
  fs::remove(p.Backup());
  fs::create_symlink(decoys / "bak", p.Backup());
  StorageManager::SaveData();
  ASSERT_TRUE(Settle());
  for (const char* n : {"main", "tmp", "bak"}) EXPECT_EQ(ZelTest::ReadFile(decoys / n), decoyText) << n;
  std::size_t outside = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(decoys)) ++outside;
  EXPECT_EQ(outside, 3u);  // nothing new beside them
  for (const auto& path : {p.Main(), p.Backup()}) {
    // Must come first, because fs::status follows links and would report the permissions of the
    // target.
    ASSERT_FALSE(fs::is_symlink(path)) << path;
    // The mask keeps only the read, write and execute bits, which have to be 0600: no access for
    // group or others.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << path;
  }
  EXPECT_EQ(Decode(p.Main())->progress, StorageManager::Progress());
}

// The loaded archive is one below the limit, so the start-up's write takes the last number and
// still succeeds. Later writes are refused. Wrapping round to a negative number would make the
// newest save look like the oldest when copies are compared.
TEST_F(StorageManagerTest, ProgressStopsAtItsLargestWithAMessage) {
  const auto p = Paths();
  const int largest = std::numeric_limits<int>::max();
  Put(p.Main(), SealedArchive(largest - 1, kUser, 5));
  ASSERT_TRUE(Start().IsSucceeded());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Decode(p.Main())->progress, largest);
  EXPECT_FALSE(StorageManager::WritesFailing());
  LogCapture log;
  StorageManager::SaveData();
  ASSERT_TRUE(Settle());
  StorageManager::SaveData();
  ASSERT_TRUE(Settle());
  StorageManager::WriteOnQuit();
  EXPECT_EQ(StorageManager::Progress(), largest);  // never wraps
  EXPECT_EQ(Decode(p.Main())->progress, largest);
  EXPECT_TRUE(StorageManager::WritesFailing());
  // One notice for three refused attempts: two requests and the quit.
  EXPECT_EQ(notices->progressLimit, 1);
  EXPECT_TRUE(log.Contains(LogType::Error, "progress is at its largest"));
}

// A loaded archive counts as being on disk, so the value is 8 before this run has written
// anything. A failed attempt raises Progress() but leaves this one alone.
TEST_F(StorageManagerTest, ProgressOnDiskIsTheLastWriteThatReachedIt) {
  Put(Paths().Main(), SealedArchive(8, kUser, 8));
  ASSERT_TRUE(Start().IsSucceeded());
  EXPECT_EQ(StorageManager::ProgressOnDisk(), 8);
  files->failAlways = Op::WriteTemporary;
  // No save is requested here: the write that fails is the one start-up makes by itself.
  ASSERT_TRUE(StepUntil([] { return StorageManager::ConsecutiveFailures() == 1; }));
  EXPECT_TRUE(StorageManager::WritesFailing());
  EXPECT_EQ(StorageManager::ProgressOnDisk(), 8);
  files->failAlways.reset();
  // LastWrittenProgress() covers this run only and stays 0 until a write lands, although an
  // archive with progress 8 was loaded.
  ASSERT_TRUE(StepUntil([] { return StorageManager::LastWrittenProgress() > 0; }));
  EXPECT_FALSE(StorageManager::WritesFailing());
  EXPECT_EQ(StorageManager::ProgressOnDisk(), StorageManager::LastWrittenProgress());
}

}  // namespace
}  // namespace StorageTest
