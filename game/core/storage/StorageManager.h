#pragma once
// The save store: every account-level record of the game, written together
// as one sealed archive in the "UserData" folder of the persistent data
// folder.
//
//   co_await StorageManager::Startup(filename, userId, true, 600);
//   auto items = StorageManager::GetStorageModel<ItemsData>();   // the very record written
//   items->Data[1001] += 5;
//   StorageManager::SaveData();                                   // written in a later frame
//
// Records are registered classes (StorageModel.h): the game core's own are
// registered by Startup (StorageRegistration.h); those of the systems above
// it by their start-up code before Startup runs. Start-up loads the newest
// copy of the player's archive (main, temporary or backup file), lets the
// cloud hook offer its copy, and creates every registered record the archive
// lacks. From then on a loop checks once a frame for a save request; many
// requests in one frame give one write, and requests made during a write
// give exactly one more write after it. Each write raises the progress
// counter by one, copies the records on the main thread (a snapshot of the
// records as they are), and builds the archive's text, seals and stores it
// on a worker thread (ArchiveFiles.h). Failed writes are retried; after
// repeated failures the player is told. The progress counter never passes
// its largest value: from there on nothing is written, and the player is
// told.
//
// Files of the archive that read and are damaged (cut, not an archive) are
// kept aside as "<name>.corrupt" and the player is told; the newest whole
// copy is used, or the game starts afresh. A file that cannot be read at all
// (its permissions, an I/O error) is no damage: the game stops with a
// blocking alert naming the file and the error, and the file stays where it
// is. So it does when the password opens none of the files.
//
// Each account has its own file: the start-up's file name, followed by "_"
// and the user id unless the name is the user id's decimal text. An archive
// left under the bare name by the same account is taken over; one of
// another account is left alone. A file of the account's own name that
// belongs to someone else is refused with the blocking cheat alert.
//
// Pausing or losing focus requests a write with immediate upload (written at
// once unless a write runs, else right after it); quitting waits for the
// running write and writes once more, on the spot.
//
// Main thread only. The store's state is process-wide; FrameDriver::Reset
// clears it (tests).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/singleton/MonoSingleton.h"
#include "game/core/storage/Archive.h"
#include "game/core/storage/ArchiveCipher.h"
#include "game/core/storage/ArchiveFiles.h"
#include "platform/core/Log.h"
#include "platform/tasks/Task.h"

namespace ZEL::App::Storage {

// The cloud copy of the archive (filled in by the online services).
class IArchiveCloud {
 public:
  virtual ~IArchiveCloud() = default;
  // Run while loading, after the local files were read: the cloud copy, or
  // none. The store prefers it when it has no local archive, or when its
  // progress is above 0 and above the local one.
  virtual Engine::Task<std::shared_ptr<ArchiveContainer>> DownloadFile() = 0;
  // Run after each completed local write with the bytes written; true when
  // nothing needed sending or the upload succeeded (the store ignores it).
  virtual Engine::Task<bool> UploadFile(bool uploadToCloud, int progress, std::vector<std::uint8_t> bytes,
                                        bool uploadNow) = 0;
  // After DownloadFile: the progress of a cloud copy that could not be
  // opened (0: none). The store's writes count on from at least there, so
  // an upload can replace that copy.
  virtual int ProgressToOutrank() const { return 0; }
};

// The records by module identity + "|" + full name, in insertion order
// (the order of writing). Setting a key that is there replaces its record
// in place.
class StorageModelDictionary {
 public:
  using Entry = std::pair<std::string, std::shared_ptr<ArchiveObject>>;
  std::shared_ptr<ArchiveObject> Find(const std::string& key) const;
  bool Contains(const std::string& key) const { return _index.count(key) > 0; }
  void Set(const std::string& key, std::shared_ptr<ArchiveObject> object);
  void Clear();
  std::size_t size() const { return _entries.size(); }
  std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
  std::vector<Entry>::const_iterator end() const { return _entries.end(); }

 private:
  std::vector<Entry> _entries;
  std::unordered_map<std::string, std::size_t> _index;
};

class StorageManager : public ZEL::Singleton::MonoSingleton<StorageManager> {
 public:
  StorageManager() = default;
  StorageManager(const StorageManager& other) : MonoSingleton(other) {}

  // Consecutive failed writes after which the player is told.
  static constexpr int kFailuresBeforeAlert = 3;
  // Seconds (real time) before a failed write is tried again.
  static constexpr double kRetrySeconds = 5.0;
  static constexpr const char* kFolderName = "UserData";
  // The local archive is kept under its name with this suffix when the
  // cloud copy replaces it.
  static constexpr const char* kLocalBeforeCloudSuffix = ".local";

  // Checks the arguments (ArgumentError "请提供有效的 filename" for a blank
  // name, "请提供有效的 userId" for a user id <= 0), loads the archive and
  // starts the loop; completes once every record exists. The archive
  // password must be available (std::runtime_error otherwise). Never
  // completes for an archive of another account (the cheat alert is up).
  static Engine::Task<void> Startup(std::string filename, std::int64_t userId, bool autoSyncCloud = true,
                                    float uploadInterval = 600.0f);

  // The record of class T, the very object that is written; none before
  // start-up, and for a class that is no registered storage record (logged
  // as an error).
  template <class T>
  static std::shared_ptr<T> GetStorageModel() {
    Type type = ZEL::Core::Extensions::TypeRegistry::Of<T>();
    if (StorageModelOf(type) == nullptr) {
      Engine::Debug::LogError("archive: 存档数据类型需 'StorageModelAttribute' 特性进行标记");
      return nullptr;
    }
    auto object = StorageModels().Find(Type2Key(type));
    return object ? object->As<T>() : nullptr;
  }

  // Asks for a write in a later frame; uploadNow asks for the upload
  // without waiting for the upload interval (kept until a write takes it).
  static void SaveData(bool uploadNow = false);

  static const StorageModelDictionary& StorageModels();
  static std::string Type2Key(Type type) { return ZEL::App::Storage::Type2Key(type); }
  template <class T>
  static std::string Type2Key() {
    return Type2Key(ZEL::Core::Extensions::TypeRegistry::Of<T>());
  }

  // Paths in the "UserData" folder (made when missing).
  static std::string GetFullPath(const std::string& fileName);
  static bool FileExists(const std::string& fileName);
  static void Delete(const std::string& fileName);
  static std::string GetNewFilename(const std::string& fileName) { return fileName + ".tmp"; }
  static std::string GetBackupFilename(const std::string& fileName) { return fileName + ".bak"; }
  // Moves the file over the destination atomically; false on any failure.
  static bool RenameFile(const std::string& sourcePath, const std::string& destinationPath);
  // The file name of an account's archive.
  static std::string ArchiveFileName(const std::string& filename, std::int64_t userId);

  // The two halves of the file format; without a cipher they use the one of
  // the running store, else one made from the configured password.
  static std::vector<std::uint8_t> EncodeData(const ArchiveContainer& container, const ArchiveCipher* cipher = nullptr);
  static std::shared_ptr<ArchiveContainer> DecodeData(std::span<const std::uint8_t> bytes,
                                                      const ArchiveCipher* cipher = nullptr);

  // State, for the cloud hook, tools and tests.
  static bool IsStarted();
  static int Progress();
  static std::int64_t UserId();
  static const std::string& Filename();
  static bool AutoSyncCloud();
  static float UploadInterval();
  static bool IsSaving();
  static bool HasSaveRequest();
  static bool UploadNowPending();
  static int RequestsDuringSaving();
  // Every SaveData call since the store's start (benchmarks count them).
  static std::uint64_t SaveRequests();
  // The progress of the last write that reached the disk (0: none yet).
  static int LastWrittenProgress();
  // The progress of the archive on the disk: the last write's, else that of
  // the local file the store started from (0: none).
  static int ProgressOnDisk();
  // The last write failed (and is to be tried again), or the progress
  // counter is at its largest and nothing more is written.
  static bool WritesFailing();
  static int ConsecutiveFailures();
  static ArchivePaths Paths();

  // Set before Startup. None restores the default: no cloud, the real
  // files, the password of the settings. What the store tells the player
  // goes through the notices seam (Seams::StorageNotices, Notices.h).
  static void SetCloud(std::shared_ptr<IArchiveCloud> cloud);
  static void SetFileSystem(std::shared_ptr<IArchiveFileSystem> files);
  static void SetPassword(std::optional<ArchivePassword> password);

  // Pause or loss of focus: a write with immediate upload.
  static void OnHide();
  static void OnShow() {}
  // Waits for the running write and writes the records once more on this
  // thread (the application is quitting and no frame follows).
  static void WriteOnQuit();

 protected:
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

 private:
  static Engine::Task<void> RegisterAllStorageModel(std::uint64_t generation);
  static Engine::Task<std::shared_ptr<ArchiveContainer>> LoadData(std::uint64_t generation);
  static Engine::Task<void> Loop(std::uint64_t generation);
  static Engine::Task<void> WriteData(bool uploadNow);
  static void StartPendingWrite();
  // The container of the records as they are (`copy`: copies that share
  // nothing with them, so a worker may read them while the game goes on;
  // one write runs at a time, so each write reuses the last one's copies).
  static std::shared_ptr<ArchiveContainer> Snapshot(int progress, bool pooled, bool copy);
  static void Recycle(std::shared_ptr<ArchiveContainer> container);
  static bool RefuseAtProgressLimit();
};

}  // namespace ZEL::App::Storage
