#pragma once
// Shared pieces of the save-store tests: small records of their own, a file
// layer that can hold or break any step of a write, recording doubles of the
// notices and the cloud, and a fixture over a fresh data folder.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "game/core/seams/Notices.h"
#include "game/core/storage/StorageManager.h"
#include "platform/Engine.h"
#include "tests/support/Waits.h"
#include "tests/support/TempDir.h"

namespace StorageTest {

using namespace ZEL::App::Storage;

inline constexpr const char* kTestPassword = "Test-Archive-Password-0123456789";  // 32 characters

enum class Quality { B = 0, A = 1, S = 2, SS = 3 };

struct Gift {
  int id = 0;
  Quality quality = Quality::B;
  template <class V>
  void VisitFields(V& v) {
    v("id", id);
    v("quality", quality);
  }
  bool operator==(const Gift&) const = default;
};

// Shaped like the inventory's record.
struct TestBag {
  std::map<int, int> Data;
  std::string uid;
  template <class V>
  void VisitFields(V& v) {
    v("Data", Data);
    v("uid", uid);
  }
};

// One field of each kind a record may have.
struct TestProfile {
  int level = 1;
  std::int64_t gold = 0;
  double RefreshDateTime = 0;
  float rate = 0.5f;
  bool vip = false;
  Quality best = Quality::B;
  std::string name;
  std::optional<std::string> motto;
  std::vector<int> plots;
  std::optional<std::vector<int>> EachGamePlots;
  std::map<int, bool> PassedEndingDict;
  std::map<std::string, int> flags;
  std::shared_ptr<Gift> favourite;
  std::vector<Gift> gifts;
  std::unordered_map<int, std::vector<std::string>> notes;
  template <class V>
  void VisitFields(V& v) {
    v("level", level);
    v("gold", gold);
    v("RefreshDateTime", RefreshDateTime);
    v("rate", rate);
    v("vip", vip);
    v("best", best);
    v("name", name);
    v("motto", motto);
    v("plots", plots);
    v("EachGamePlots", EachGamePlots);
    v("PassedEndingDict", PassedEndingDict);
    v("flags", flags);
    v("favourite", favourite);
    v("gifts", gifts);
    v("notes", notes);
  }
};

// Never registered: GetStorageModel refuses it.
struct NotARecord {
  int x = 0;
  template <class V>
  void VisitFields(V& v) {
    v("x", x);
  }
};

inline constexpr const char* kBagType = "Tests.Storage.TestBag";
inline constexpr const char* kProfileType = "Tests.Storage.TestProfile";

inline void RegisterTestRecords() {
  RegisterStorageModel<TestBag>(kBagType);
  RegisterStorageModel<TestProfile>(kProfileType);
}

inline ArchivePassword TestPassword() { return *ArchivePassword::FromText(kTestPassword); }

// The steps of a write, as the file layer sees them.
enum class Op { WriteTemporary, RenameMainToBackup, RenameTemporaryToMain, SyncFolder };

inline const char* OpName(Op op) {
  switch (op) {
    case Op::WriteTemporary: return "write .tmp";
    case Op::RenameMainToBackup: return "rename main to .bak";
    case Op::RenameTemporaryToMain: return "rename .tmp to main";
    case Op::SyncFolder: return "sync folder";
  }
  return "?";
}

// The real files, with a hand on every step: hold the .tmp write until
// released, fail a step, or "crash" after a step (every later operation
// fails, as if the process had died there).
class ControlledFiles : public PosixArchiveFileSystem {
 public:
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::string* error = nullptr) override {
    if (const auto it = unreadable.find(path); it != unreadable.end()) {
      if (error != nullptr) *error = it->second;
      return std::nullopt;
    }
    return PosixArchiveFileSystem::ReadAll(path, error);
  }
  bool WriteVerified(const std::string& path, std::span<const std::uint8_t> bytes) override {
    const bool temporary = EndsWith(path, ".tmp");
    if (temporary) {
      std::unique_lock lock(_m);
      ++_tmpWritesStarted;
      _cv.notify_all();
      _cv.wait(lock, [&] { return !_hold; });
    }
    if (temporary && tornTemporary) {
      // A write that died half way, on a layer without atomic writes.
      crashed = true;
      PosixArchiveFileSystem::WriteVerified(path, bytes.subspan(0, bytes.size() / 2));
      return false;
    }
    if (!Allow(temporary ? std::optional<Op>(Op::WriteTemporary) : std::nullopt)) return false;
    const bool ok = PosixArchiveFileSystem::WriteVerified(path, bytes);
    if (temporary) After(Op::WriteTemporary);
    return ok;
  }
  bool Rename(const std::string& from, const std::string& to) override {
    const Op op = EndsWith(to, ".bak") ? Op::RenameMainToBackup : Op::RenameTemporaryToMain;
    if (!Allow(op)) return false;
    const bool ok = PosixArchiveFileSystem::Rename(from, to);
    After(op);
    return ok;
  }
  bool SyncFolder(const std::string& folder) override {
    if (!Allow(Op::SyncFolder)) return false;
    const bool ok = PosixArchiveFileSystem::SyncFolder(folder);
    After(Op::SyncFolder);
    return ok;
  }

  void Hold() {
    std::lock_guard lock(_m);
    _hold = true;
  }
  void Release() {
    std::lock_guard lock(_m);
    _hold = false;
    _cv.notify_all();
  }
  int TmpWritesStarted() {
    std::lock_guard lock(_m);
    return _tmpWritesStarted;
  }

  // Files whose reads fail, with the error each gives (set before start-up).
  std::map<std::string, std::string> unreadable;
  std::atomic<bool> crashed{false};
  std::optional<Op> failAlways;
  std::optional<Op> crashAfter;
  std::optional<Op> crashBefore;
  bool tornTemporary = false;

 private:
  static bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }
  bool Allow(std::optional<Op> op) {
    if (crashed) return false;
    if (op && crashBefore == op) {
      crashed = true;
      return false;
    }
    return !(op && failAlways == op);
  }
  void After(Op op) {
    if (crashAfter == op) crashed = true;
  }
  std::mutex _m;
  std::condition_variable _cv;
  bool _hold = false;
  int _tmpWritesStarted = 0;
};

class RecordingNotices : public ::App::Runtime::Seams::IStorageNotices {
 public:
  void ShowCheatAlert() override { ++cheatAlerts; }
  void ShowSaveFailedAlert() override { ++saveFailedAlerts; }
  void ShowArchiveKeptAside(const std::vector<std::string>& keptAs, bool) override { keptAside.push_back(keptAs); }
  void ShowArchiveUnusable(const std::string&) override { ++unusable; }
  void ShowArchiveUnreadable(const std::string& path, const std::string& error) override {
    unreadable.emplace_back(path, error);
  }
  void ShowProgressLimit() override { ++progressLimit; }
  int cheatAlerts = 0;
  int saveFailedAlerts = 0;
  std::vector<std::vector<std::string>> keptAside;
  int unusable = 0;
  std::vector<std::pair<std::string, std::string>> unreadable;  // file, error
  int progressLimit = 0;
};

class RecordingCloud : public IArchiveCloud {
 public:
  Engine::Task<std::shared_ptr<ArchiveContainer>> DownloadFile() override {
    ++downloads;
    return Engine::Tasks::FromResult(remote);
  }
  Engine::Task<bool> UploadFile(bool uploadToCloud, int progress, std::vector<std::uint8_t> bytes,
                                bool uploadNow) override {
    uploads.push_back({uploadToCloud, progress, uploadNow, bytes.size()});
    return Engine::Tasks::FromResult(true);
  }
  struct Upload {
    bool uploadToCloud;
    int progress;
    bool uploadNow;
    std::size_t size;
  };
  std::shared_ptr<ArchiveContainer> remote;
  int downloads = 0;
  std::vector<Upload> uploads;
};

// Runs `frame` until the store has no write running nor asked for, waiting
// for the worker between frames; a cap of real time, named on failure.
template <class Frame>
::testing::AssertionResult SettleWrites(Frame&& frame) {
  return ZelTest::WaitUntil(
      "the archive writes to finish", [] { return !StorageManager::IsSaving() && !StorageManager::HasSaveRequest(); },
      std::forward<Frame>(frame));
}

// The record of type T in the store's main archive file as it is on the
// disk (sealed with the tests' password); none when there is no such file,
// it does not decode or holds no such record.
template <class T>
std::shared_ptr<T> RecordOnDisk() {
  PosixArchiveFileSystem files;
  const auto bytes = files.ReadAll(StorageManager::Paths().Main());
  if (!bytes) return nullptr;
  const ArchiveCipher cipher(TestPassword());
  const auto archive = DecodeArchive(*bytes, cipher, nullptr, false);
  if (!archive) return nullptr;
  for (const auto& o : archive->archiveObjects)
    if (auto record = o->As<T>()) return record;
  return nullptr;
}

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::FrameDriver::Reset();
    Engine::Application::ResetQuit();
    Engine::Application::SetPersistentDataPath(dir.Path().string());
    RegisterTestRecords();
    Configure();
  }
  void TearDown() override {
    files->Release();
    Engine::FrameDriver::Reset();
    Engine::Application::ResetQuit();
  }
  // The hooks of a fresh store (after a reset, as after a restart).
  void Configure(std::shared_ptr<IArchiveFileSystem> fileLayer = nullptr) {
    StorageManager::SetPassword(TestPassword());
    ::App::Runtime::Seams::StorageNotices::Set(notices);
    StorageManager::SetFileSystem(fileLayer ? fileLayer : files);
  }
  // A process restart: the store forgets everything; the files stay.
  void Restart(std::shared_ptr<IArchiveFileSystem> fileLayer = nullptr) {
    files->Release();
    Engine::FrameDriver::Reset();
    notices = std::make_shared<RecordingNotices>();
    files = std::make_shared<ControlledFiles>();
    Configure(std::move(fileLayer));
  }

  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine::FrameDriver::Step(0.02f);
  }
  // Steps frames until the condition holds, waiting between frames for the
  // writes in flight; the cap is real time (a synced write on a busy
  // machine's disk may take seconds).
  template <class F>
  static ::testing::AssertionResult StepUntil(F condition, const std::string& what = "the store's condition") {
    return ZelTest::WaitUntil(what, condition);
  }
  // Starts the store and steps until it has started (or gives up, saying so).
  Engine::Task<void> Start(const std::string& filename = "save", std::int64_t userId = kUser) {
    auto task = StorageManager::Startup(filename, userId, false, 600);
    EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }, "the store's start-up"));
    return task;
  }
  // Steps until no write runs nor is asked for.
  static ::testing::AssertionResult Settle() { return SettleWrites([] { Engine::FrameDriver::Step(0.02f); }); }

  ArchivePaths Paths(const std::string& filename = "save", std::int64_t userId = kUser) const {
    return ArchivePaths{(dir.Path() / StorageManager::kFolderName).string(),
                        StorageManager::ArchiveFileName(filename, userId)};
  }
  std::shared_ptr<ArchiveContainer> Decode(const std::string& path) const {
    PosixArchiveFileSystem fs;
    auto bytes = fs.ReadAll(path);
    if (!bytes) return nullptr;
    const ArchiveCipher cipher(TestPassword());
    return DecodeArchive(*bytes, cipher, nullptr, false);
  }
  static std::shared_ptr<TestProfile> Profile() { return StorageManager::GetStorageModel<TestProfile>(); }
  static std::shared_ptr<TestBag> Bag() { return StorageManager::GetStorageModel<TestBag>(); }

  static constexpr std::int64_t kUser = 4242;
  ZelTest::TempDir dir{"storage"};
  std::shared_ptr<ControlledFiles> files = std::make_shared<ControlledFiles>();
  std::shared_ptr<RecordingNotices> notices = std::make_shared<RecordingNotices>();
};

}  // namespace StorageTest
