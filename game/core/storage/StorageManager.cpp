/*
 * Keeps one process-wide State on the main thread and turns save requests into numbered archive
 * writes. Startup takes a new generation, loads the records through LoadData into the dictionary,
 * adds the missing ones and then starts Loop. SaveData only sets flags; Loop, or OnHide directly,
 * passes them on to WriteData, which snapshots the records and has a worker write them under the
 * WriteGate. Coroutines compare their generation with the State's after a wait, so leftovers of an
 * earlier start-up or reset end without touching the new state. WriteOnQuit does the same work on
 * the calling thread, under the same gate.
 */
#include "game/core/storage/StorageManager.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <mutex>

#include <openssl/crypto.h>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/extensions/StringExtension.h"
#include "framework/pool/ObjectPoolManager.h"
#include "game/core/seams/Notices.h"
#include "game/core/storage/StorageRegistration.h"
#include "platform/core/Application.h"
#include "platform/core/FrameDriver.h"

namespace ZEL::App::Storage {

namespace fs = std::filesystem;
using ZEL::Core::Extensions::ArgumentError;
using ZEL::Core::Extensions::StringExtension;

// ---- the record dictionary ----

std::shared_ptr<ArchiveObject> StorageModelDictionary::Find(const std::string& key) const {
  const auto it = _index.find(key);
  return it == _index.end() ? nullptr : _entries[it->second].second;
}

// Replacing leaves the entry at its position, so the order of writing stays stable: with A, B, C
// stored, setting B again still gives A, B, C. The positions in _index stay valid because entries
// are never removed singly.
void StorageModelDictionary::Set(const std::string& key, std::shared_ptr<ArchiveObject> object) {
  const auto it = _index.find(key);
  if (it != _index.end()) {
    _entries[it->second].second = std::move(object);
    return;
  }
  // The size before the append is the new entry's position (two entries give 2), so this has to
  // come before emplace_back.
  _index.emplace(key, _entries.size());
  _entries.emplace_back(key, std::move(object));
}

void StorageModelDictionary::Clear() {
  _entries.clear();
  _index.clear();
}

// ---- state ----

namespace {

// Orders the disk writes of one store: the highest progress handed to the
// disk so far, under the lock that every write holds while it runs.
struct WriteGate {
  std::mutex mutex;
  // Raised before the write is tried, so a failed attempt uses up its number too; the retry comes
  // with a higher one.
  int newest = 0;
};

// Touched on the main thread only. The worker gets none of it: WriteData hands it local copies of
// the shared pointers and paths.
struct State {
  // The number of the current start-up or reset. A coroutine that finds another number here after
  // a wait belongs to an earlier one and must end.
  std::uint64_t generation = 0;
  bool started = false;  // records in place: writes may happen
  bool blocked = false;  // another account's archive: nothing goes on
  int progress = 0;
  std::int64_t userId = 0;
  std::string filename;
  bool autoSyncCloud = false;
  float uploadInterval = 600.0f;
  // Stays set until Loop or StartPendingWrite takes it; WriteData sets it again when the write
  // that carried it fails.
  bool uploadNow = false;
  StorageModelDictionary models;
  bool isSaving = false;
  bool hasSaveReq = false;
  // Only zero or not zero matters to the writer; the count itself is for RequestsDuringSaving.
  int reqCountDuringSaving = 0;
  std::uint64_t saveRequests = 0;
  int lastWritten = 0;
  int loadedProgress = 0;    // of the local file the store started from
  bool progressFull = false;  // the counter is at its largest: no more writes
  int failures = 0;
  bool failureAlertShown = false;
  // Time at which a failed write becomes a request again; negative means that no retry is waiting.
  double retryAt = -1;
  std::size_t lastTextSize = 0;
  // The copies the last write was built from, by record key: the next
  // snapshot copies into them (no new objects for an unchanged shape).
  std::unordered_map<std::string, std::shared_ptr<ArchiveObject>> copies;
  ArchivePaths paths;
  std::shared_ptr<const ArchiveCipher> cipher;
  // Shared, because a write under way keeps its own gate when Startup puts a new one here.
  std::shared_ptr<WriteGate> gate = std::make_shared<WriteGate>();
  std::shared_ptr<ArchiveContainer> remoteData;

  // Hooks.
  std::shared_ptr<IArchiveCloud> cloud;
  std::shared_ptr<IArchiveFileSystem> files;
  std::optional<ArchivePassword> password;
};

// Kept outside State because a reset replaces the whole State; a counter inside it would restart
// and could repeat a number that an old coroutine still holds.
std::uint64_t g_generations = 0;

State& S() {
  static State state;
  // A static initialiser, so the reset listener is added once, on the first use of the state.
  static const bool hooked = [] {
    Engine::FrameDriver::AddResetListener([] {
      // This drops the hooks as well (cloud, file system, password), so they have to be set again
      // after a reset.
      state = State();
      state.generation = ++g_generations;
    });
    return true;
  }();
  (void)hooked;
  return state;
}

IArchiveFileSystem& Files() {
  auto& s = S();
  if (!s.files) s.files = std::make_shared<PosixArchiveFileSystem>();
  return *s.files;
}

// The notices seam's slot, else the view manager's alerts.
::App::Runtime::Seams::IStorageNotices& Notices() { return *::App::Runtime::Seams::StorageNotices::Get(); }

std::shared_ptr<const ArchiveCipher> ConfiguredCipher() {
  auto& s = S();
  // A password given by SetPassword wins, and the settings file is then not read at all.
  if (s.password) return std::make_shared<const ArchiveCipher>(*s.password);
  auto load = LoadArchivePassword(DefaultStorageSettingsFile());
  if (!load.password) throw std::runtime_error("No archive password: " + load.error);
  return std::make_shared<const ArchiveCipher>(std::move(*load.password));
}

struct WriteOutcome {
  bool superseded = false;  // a newer write reached the disk first
  ArchiveWriteStep failed = ArchiveWriteStep::None;
  std::string error;
  std::vector<std::uint8_t> bytes;
  // A superseded write is not ok, yet no failure either; WriteData tells the two apart.
  bool ok() const { return !superseded && failed == ArchiveWriteStep::None && error.empty(); }
};

// Builds the text of the records given, seals it and replaces the files;
// runs on a worker.
WriteOutcome SerialiseSealAndWrite(WriteGate& gate, IArchiveFileSystem& files, const ArchiveCipher& cipher,
                                   const ArchivePaths& paths, const ArchiveContainer& records,
                                   std::size_t sizeHint, std::size_t& textSize) {
  WriteOutcome out;
  std::lock_guard lock(gate.mutex);
  // The lock alone gives no order. If the quitting write has stored 8 while a worker with 7 was
  // still waiting for the lock, 7 must be dropped here or older records would replace newer ones.
  if (records.progress <= gate.newest) {
    out.superseded = true;
    return out;
  }
  gate.newest = records.progress;
  // An exception from building, sealing or storing becomes text in the outcome, so callers handle
  // it like a failed step.
  try {
    const std::string text = ArchiveToCheckedJson(records, sizeHint);
    textSize = text.size();
    out.bytes = cipher.Seal(text);
    out.failed = WriteArchiveFiles(files, paths, out.bytes);
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  return out;
}

std::string FailureText(int progress, const WriteOutcome& outcome) {
  std::string text = "archive: the archive write " + std::to_string(progress) + " failed";
  if (outcome.failed != ArchiveWriteStep::None) text += std::string(" while ") + ArchiveWriteStepName(outcome.failed);
  if (!outcome.error.empty()) text += ": " + outcome.error;
  return text;
}

}  // namespace

// ---- start-up and loading ----

namespace {

// A file that cannot be read is no damage: what it holds is unknown, and
// starting without it would let the next write replace it. The game stops
// with the file and the error named; the file stays as it is.
Engine::Task<void> StopForUnreadable(std::pair<std::string, std::string> file) {
  // Since started is still false here, WriteData, OnHide and WriteOnQuit all return early and
  // nothing can replace the file.
  S().blocked = true;
  Notices().ShowArchiveUnreadable(file.first, file.second);
  co_await Engine::Tasks::WaitUntil([] { return false; });  // loading never goes on
}

}  // namespace

Engine::Task<void> StorageManager::Startup(std::string filename, std::int64_t userId, bool autoSyncCloud,
                                           float uploadInterval) {
  if (StringExtension::IsNullOrEmptyOrWhiteSpace(filename)) throw ArgumentError("请提供有效的 filename");
  if (userId <= 0) throw ArgumentError("请提供有效的 userId");

  auto& s = S();
  // Has to run before the fields below change: it still needs the previous cipher, paths, progress
  // and gate.
  if (s.started) WriteOnQuit();  // a second start-up: the last changes reach the disk first
  // From here on the previous Loop and any unfinished load or write see a foreign generation and
  // end at their next check.
  const std::uint64_t generation = ++g_generations;
  s.generation = generation;
  s.started = false;
  s.blocked = false;
  s.isSaving = false;
  s.hasSaveReq = false;
  s.uploadNow = false;
  s.reqCountDuringSaving = 0;
  s.failures = 0;
  s.failureAlertShown = false;
  s.retryAt = -1;
  s.lastWritten = 0;
  s.loadedProgress = 0;
  s.progressFull = false;
  s.progress = 0;
  // A fresh gate starts again from 0. With the old one at 500, an account whose archive stands at
  // 20 would have its write 21 dropped as superseded.
  s.gate = std::make_shared<WriteGate>();

  Instance();  // the scene object that hears pause, focus and quit
  // Must come before the records are created, since RegisterAllStorageModel walks the registered
  // classes.
  RegisterStorageModels();
  s.cipher = ConfiguredCipher();
  s.filename = filename;
  s.userId = userId;
  s.autoSyncCloud = autoSyncCloud;
  s.uploadInterval = uploadInterval;
  // GetFullPath also makes the folder; parent_path then cuts the file name off again, because
  // ArchivePaths wants folder and name apart.
  s.paths = ArchivePaths{fs::path(GetFullPath(ArchiveFileName(filename, userId))).parent_path().string(),
                         ArchiveFileName(filename, userId)};

  co_await RegisterAllStorageModel(generation);
  if (S().generation != generation) co_return;
  // Set only once all records exist. An earlier write would store an incomplete set over the
  // archive.
  S().started = true;
  Loop(generation).Forget();
  // Gets newly created records, or those taken from the cloud, onto the disk without waiting for
  // the game to ask. Loop waits a frame before its first check.
  SaveData(true);
}

Engine::Task<void> StorageManager::RegisterAllStorageModel(std::uint64_t generation) {
  S().models.Clear();
  auto archive = co_await LoadData(generation);
  auto& s = S();
  if (s.generation != generation) co_return;
  if (archive) {
    s.progress = archive->progress;
    // The key must have the form Type2Key gives, or the Contains test below would miss the record
    // and add an empty one beside it. If two objects share a key, the later one wins.
    for (const auto& o : archive->archiveObjects) s.models.Set(o->assembly + "|" + o->type, o);
  }
  // Comes after LoadData because the hook knows this number only once DownloadFile has run. With a
  // local progress of 5 and 9 to outrank, the next write is number 10.
  if (s.autoSyncCloud && s.cloud) s.progress = std::max(s.progress, s.cloud->ProgressToOutrank());
  for (Type t : AllStorageModels()) {
    const std::string key = Type2Key(t);
    if (!s.models.Contains(key)) s.models.Set(key, ArchiveObject::Create(t));
  }
}

Engine::Task<std::shared_ptr<ArchiveContainer>> StorageManager::LoadData(std::uint64_t generation) {
  auto& s = S();
  IArchiveFileSystem& files = Files();
  ArchiveLoad load = ReadNewestArchive(files, s.paths, *s.cipher, s.userId);

  // Checked before anything is moved or written, so a start that stops here leaves the files as
  // they were.
  if (!load.unreadable.empty()) {
    auto stop = StopForUnreadable(load.unreadable.front());
    co_await stop;
  }

  if (load.passwordOpensNone) {
    // Starting afresh would overwrite them: the files stay, the game stops.
    std::string detail = "the archive password opens none of its files (";
    for (std::size_t i = 0; i < load.broken.size(); ++i) detail += (i == 0 ? "" : ", ") + load.broken[i];
    Engine::Debug::LogError("archive: " + detail + ")");
    s.blocked = true;
    Notices().ShowArchiveUnusable(detail + ")");
    co_await Engine::Tasks::WaitUntil([] { return false; });  // loading never goes on
  }

  // Files are not renamed when one belongs to another account; that case stops further down.
  if (!load.foreign && !load.broken.empty()) {
    // Files that cannot be read are kept as they are, under other names.
    std::vector<std::string> kept;
    std::string failed;
    for (const auto& path : load.broken) {
      if (auto aside = files.KeepAside(path)) {
        Engine::Debug::LogWarning("archive: the archive file '" + path + "' is kept aside as '" + *aside + "'");
        kept.push_back(fs::path(*aside).filename().string());
      } else {
        failed = path;
      }
    }
    // A damaged file still in place would be overwritten by a later write, so one failure is
    // enough to stop.
    if (!failed.empty()) {
      s.blocked = true;
      Notices().ShowArchiveUnusable("the unreadable archive file '" + failed + "' could not be kept aside");
      co_await Engine::Tasks::WaitUntil([] { return false; });
    }
    Notices().ShowArchiveKeptAside(kept, load.archive != nullptr);
  }

  if (load.foreign) {
    // A file of this account's own name that another account wrote.
    Engine::Debug::LogError("archive: the archive '" + s.paths.name + "' belongs to another account (" +
                            std::to_string(load.foreignUserId) + ")");
    s.blocked = true;
    Notices().ShowCheatAlert();
    co_await Engine::Tasks::WaitUntil([] { return false; });  // loading never goes on
  }

  // When the file name is the user id's text, both names are equal and that file has already been
  // read above.
  if (!load.archive && s.paths.name != s.filename) {
    // An archive under the bare name, from before each account had its own.
    const ArchivePaths shared{s.paths.folder, s.filename};
    ArchiveLoad old = ReadNewestArchive(files, shared, *s.cipher, s.userId);
    if (!old.unreadable.empty()) {
      auto stop = StopForUnreadable(old.unreadable.front());
      co_await stop;
    }
    if (old.archive) {
      Engine::Debug::Log("archive: the archive '" + s.filename + "' becomes '" + s.paths.name + "'");
      // The bytes and path come along so that the step below sees a path other than the main file
      // and writes the archive under the account's name. The old file is not removed here.
      load.archive = std::move(old.archive);
      load.bytes = std::move(old.bytes);
      load.path = old.path;
    } else if (old.foreign) {
      Engine::Debug::LogWarning("archive: the archive '" + s.filename + "' belongs to another account and is left as it is");
    }
  }

  if (load.archive && load.path != s.paths.Main()) {
    // The newest copy becomes the main file again.
    if (!files.WriteVerified(s.paths.Main(), load.bytes) || !files.SyncFolder(s.paths.folder))
      Engine::Debug::LogWarning("archive: the archive could not be restored from '" + load.path + "'");
  }
  // Taken before the cloud step, so ProgressOnDisk reports the local file even if the cloud copy
  // is then chosen.
  if (load.archive) s.loadedProgress = load.archive->progress;

  // The cloud step.
  std::shared_ptr<ArchiveContainer> archive = load.archive;
  s.remoteData.reset();
  if (s.autoSyncCloud && s.cloud) {
    auto cloud = s.cloud;
    auto remote = co_await cloud->DownloadFile();
    if (S().generation != generation) co_return nullptr;
    if (remote && remote->userId != S().userId) {
      // The owner check holds for the server's copy too.
      Engine::Debug::LogWarning("archive: the cloud archive belongs to another account (" + std::to_string(remote->userId) +
                                ") and is not used");
      remote.reset();
    }
    S().remoteData = remote;
    // With local progress 12, a remote 15 wins, while a remote 12 leaves the local archive in use.
    // A remote copy at 0 counts only when there is no local archive.
    if (remote && (!archive || (remote->progress > 0 && archive->progress < remote->progress))) {
      if (archive && !load.bytes.empty()) {
        // The local archive stays beside the one that replaces it.
        const std::string keep = S().paths.Main() + kLocalBeforeCloudSuffix;
        if (!Files().WriteVerified(keep, load.bytes) || !Files().SyncFolder(S().paths.folder))
          Engine::Debug::LogWarning("archive: the local archive could not be kept as '" + keep + "'");
      }
      archive = remote;
    }
  }
  co_return archive;
}

// ---- requests, loop and writes ----

void StorageManager::SaveData(bool uploadNow) {
  auto& s = S();
  ++s.saveRequests;
  // The running write already has its snapshot and may lack the change behind this request, so the
  // request is counted and WriteData asks for another write at its end.
  if (s.isSaving) {
    ++s.reqCountDuringSaving;
  } else {
    s.hasSaveReq = true;
    s.reqCountDuringSaving = 0;
  }
  // Only ever raised here: a later SaveData(false) does not cancel an upload already asked for.
  if (uploadNow) s.uploadNow = true;
}

Engine::Task<void> StorageManager::Loop(std::uint64_t generation) {
  for (;;) {
    co_await Engine::Tasks::NextFrame();
    auto& s = S();
    if (s.generation != generation || !s.started) co_return;
    // The retry turns into an ordinary request, which the check below picks up in the same frame.
    if (s.retryAt >= 0 && Engine::Time::unscaledTimeAsDouble() >= s.retryAt) {
      s.retryAt = -1;
      s.hasSaveReq = true;
    }
    if (s.hasSaveReq && !s.isSaving) {
      const bool uploadNow = s.uploadNow;
      // Both flags are taken before the wait; clearing them afterwards would lose requests made
      // while the write runs.
      s.hasSaveReq = false;
      s.uploadNow = false;
      co_await WriteData(uploadNow);
    }
  }
}

// The same handover as in Loop, but without waiting for a frame, as none may come soon once the
// game is hidden.
void StorageManager::StartPendingWrite() {
  auto& s = S();
  const bool uploadNow = s.uploadNow;
  s.hasSaveReq = false;
  s.uploadNow = false;
  WriteData(uploadNow).Forget();
}

std::shared_ptr<ArchiveContainer> StorageManager::Snapshot(int progress, bool pooled, bool copy) {
  auto& s = S();
  auto* pools = pooled ? ZEL::ObjectPool::ObjectPoolManager::Instance() : nullptr;
  auto container = pools != nullptr ? pools->Spawn<ArchiveContainer>() : std::make_shared<ArchiveContainer>();
  // A pooled container may come back with contents from its last use.
  container->archiveObjects.clear();
  container->archiveObjects.reserve(s.models.size());
  for (const auto& [key, object] : s.models) {
    // Without a codec the object itself goes into the container. That is the case for all records
    // when copy is false, and for records whose class is not registered.
    const auto* codec = copy ? StorageModelOf(object->recordType) : nullptr;
    if (codec == nullptr || object->data == nullptr) {
      container->archiveObjects.push_back(object);
      continue;
    }
    // A reference into the map: a key seen for the first time yields an empty pointer, and the
    // branch below stores the new copy in it for the next write.
    auto& copied = s.copies[key];
    if (copied && copied->recordType == object->recordType && copied->data != nullptr) {
      codec->Assign(copied->data.get(), object->data.get());
      copied->assembly = object->assembly;
      copied->type = object->type;
    } else {
      copied = std::make_shared<ArchiveObject>(*object);
      // Copying the ArchiveObject copies only the pointer to its data, so the data needs a copy of
      // its own or the worker would read the live record.
      copied->data = codec->Copy(object->data.get());
    }
    container->archiveObjects.push_back(copied);
  }
  container->progress = progress;
  container->userId = s.userId;
  return container;
}

void StorageManager::Recycle(std::shared_ptr<ArchiveContainer> container) {
  // Emptied first, so that a container resting in the pool keeps no records alive.
  container->archiveObjects.clear();
  if (auto* pools = ZEL::ObjectPool::ObjectPoolManager::Instance()) pools->Recycle(std::move(container));
}

bool StorageManager::RefuseAtProgressLimit() {
  auto& s = S();
  // Guards the ++ in the callers, as signed overflow is undefined. At 2147483646 one more write is
  // allowed, and it uses the last number.
  if (s.progress < std::numeric_limits<int>::max()) return false;
  if (!s.progressFull) {
    s.progressFull = true;
    Engine::Debug::LogError("archive: the archive's progress is at its largest (" + std::to_string(s.progress) +
                            "): nothing more is saved");
    Notices().ShowProgressLimit();
  }
  return true;
}

Engine::Task<void> StorageManager::WriteData(bool uploadNow) {
  auto& s = S();
  // The limit is tested last, so the player hears of it only when a write would otherwise have
  // begun.
  if (s.isSaving || !s.started || RefuseAtProgressLimit()) co_return;
  const std::uint64_t generation = s.generation;
  // Set before the first wait, so that OnHide or a second call cannot start another write, which
  // would reuse the copies the worker is reading.
  s.isSaving = true;
  const int progress = ++s.progress;

  // A copy of the records as they are now (later changes go into a later
  // write); its text is built, sealed and written on a worker.
  auto records = Snapshot(progress, true, true);
  auto gate = s.gate;
  // Creates the default file system if none is set, so that the pointer copied next is not empty.
  Files();
  auto files = s.files;
  auto cipher = s.cipher;
  const ArchivePaths paths = s.paths;
  // Leaves room for growth: a last text of 8000 bytes gives 8000 + 1000 + 256 = 9256, and the
  // first write gets 256.
  const std::size_t sizeHint = s.lastTextSize + s.lastTextSize / 8 + 256;
  std::size_t textSize = 0;

  WriteOutcome outcome;
  try {
    // Capturing by reference works because these locals live in the coroutine's frame, which stays
    // suspended until the worker is done.
    outcome = co_await Engine::Tasks::RunOnThreadPool([&] {
      WriteOutcome result = SerialiseSealAndWrite(*gate, *files, *cipher, paths, *records, sizeHint, textSize);
      // The worker outlives the cipher library's own clean-up at exit:
      // hand back its per-thread state now, or it is lost then.
      OPENSSL_thread_stop();
      return result;
    });
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
  Recycle(std::move(records));
  // After a new start-up the fields belong to that one, isSaving included, so nothing more may be
  // changed here.
  if (S().generation != generation) co_return;
  // Still 0 when the write was superseded or its text could not be built; the earlier hint is then
  // kept.
  if (textSize > 0) s.lastTextSize = textSize;

  if (outcome.ok()) {
    s.lastWritten = progress;
    s.failures = 0;
    s.failureAlertShown = false;
    s.retryAt = -1;
    if (s.autoSyncCloud && s.cloud) {
      auto cloud = s.cloud;
      try {
        // isSaving stays true during the upload, so requests made meanwhile are counted too. An
        // upload that throws is logged but does not count as a failed write.
        co_await cloud->UploadFile(s.autoSyncCloud, progress, std::move(outcome.bytes), uploadNow);
      } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
      }
      if (S().generation != generation) co_return;
    }
  } else if (!outcome.superseded) {
    Engine::Debug::LogError(FailureText(progress, outcome));
    ++s.failures;
    if (uploadNow) s.uploadNow = true;  // the retry still uploads at once
    // Unscaled time, so the retry also comes due while game time is slowed or stopped.
    s.retryAt = Engine::Time::unscaledTimeAsDouble() + kRetrySeconds;
    // Shown at the third failure in a row and not again until a write succeeds, which clears the
    // flag.
    if (s.failures >= kFailuresBeforeAlert && !s.failureAlertShown) {
      s.failureAlertShown = true;
      Notices().ShowSaveFailedAlert();
    }
  }

  s.isSaving = false;
  if (s.reqCountDuringSaving > 0) {
    s.reqCountDuringSaving = 0;
    s.hasSaveReq = true;  // exactly one more write, in a later frame
  }
}

void StorageManager::OnHide() {
  auto& s = S();
  if (!s.started) return;
  SaveData(true);
  // If a write is running, SaveData has just counted the request, and the end of that write asks
  // for the next one.
  if (!s.isSaving) StartPendingWrite();
}

void StorageManager::WriteOnQuit() {
  auto& s = S();
  if (!s.started || !s.cipher || RefuseAtProgressLimit()) return;
  auto gate = s.gate;
  // A worker that has not reached the lock yet finds its lower number superseded afterwards, so it
  // cannot overwrite this write.
  std::lock_guard lock(gate->mutex);  // waits for the running write
  const int progress = ++s.progress;
  gate->newest = progress;
  WriteOutcome outcome;
  try {
    // No copies and no pooled objects while quitting: the records are read
    // where they are.
    outcome.bytes = s.cipher->Seal(ArchiveToCheckedJson(*Snapshot(progress, false, false), s.lastTextSize + 256));
    outcome.failed = WriteArchiveFiles(Files(), s.paths, outcome.bytes);
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
  if (outcome.ok()) {
    s.lastWritten = progress;
    s.failures = 0;
    s.retryAt = -1;
  } else {
    Engine::Debug::LogError(FailureText(progress, outcome));
    ++s.failures;
  }
  s.hasSaveReq = false;
  s.reqCountDuringSaving = 0;
}

void StorageManager::OnApplicationPause(bool paused) {
  if (paused) OnHide();
  else OnShow();
}

void StorageManager::OnApplicationFocus(bool focused) {
  if (!focused) OnHide();
  else OnShow();
}

void StorageManager::OnApplicationQuit() {
  WriteOnQuit();
  MonoSingleton::OnApplicationQuit();
}

// ---- files ----

std::string StorageManager::GetFullPath(const std::string& fileName) {
  const fs::path folder = fs::path(Engine::Application::persistentDataPath()) / kFolderName;
  std::error_code ec;
  // With an error code this does not throw; the path is returned whether or not the folder could
  // be made.
  fs::create_directories(folder, ec);
  return (folder / fileName).string();
}

bool StorageManager::FileExists(const std::string& fileName) { return Files().Exists(GetFullPath(fileName)); }

void StorageManager::Delete(const std::string& fileName) { Files().Remove(GetFullPath(fileName)); }

bool StorageManager::RenameFile(const std::string& sourcePath, const std::string& destinationPath) {
  try {
    return Files().Rename(sourcePath, destinationPath);
  } catch (const std::exception& e) {
    Engine::Debug::LogException(e);
    return false;
  }
}

// For user 42 the name "save" gives "save_42", while "42" stays "42".
std::string StorageManager::ArchiveFileName(const std::string& filename, std::int64_t userId) {
  const std::string id = std::to_string(userId);
  return filename == id ? filename : filename + "_" + id;
}

std::vector<std::uint8_t> StorageManager::EncodeData(const ArchiveContainer& container, const ArchiveCipher* cipher) {
  // Holds a share of the cipher while the raw pointer is in use; one made from the configured
  // password lives for this call only.
  std::shared_ptr<const ArchiveCipher> own;
  if (cipher == nullptr) {
    own = S().cipher ? S().cipher : ConfiguredCipher();
    cipher = own.get();
  }
  return cipher->Seal(ArchiveToCheckedJson(container));
}

std::shared_ptr<ArchiveContainer> StorageManager::DecodeData(std::span<const std::uint8_t> bytes,
                                                             const ArchiveCipher* cipher) {
  std::shared_ptr<const ArchiveCipher> own;
  if (cipher == nullptr) {
    own = S().cipher ? S().cipher : ConfiguredCipher();
    cipher = own.get();
  }
  return DecodeArchive(bytes, *cipher);
}

// ---- state ----

const StorageModelDictionary& StorageManager::StorageModels() { return S().models; }
bool StorageManager::IsStarted() { return S().started; }
int StorageManager::Progress() { return S().progress; }
std::int64_t StorageManager::UserId() { return S().userId; }
const std::string& StorageManager::Filename() { return S().filename; }
bool StorageManager::AutoSyncCloud() { return S().autoSyncCloud; }
float StorageManager::UploadInterval() { return S().uploadInterval; }
bool StorageManager::IsSaving() { return S().isSaving; }
bool StorageManager::HasSaveRequest() { return S().hasSaveReq; }
bool StorageManager::UploadNowPending() { return S().uploadNow; }
int StorageManager::RequestsDuringSaving() { return S().reqCountDuringSaving; }
std::uint64_t StorageManager::SaveRequests() { return S().saveRequests; }
int StorageManager::LastWrittenProgress() { return S().lastWritten; }
// After loading an archive at 12 this gives 12, and once write 13 has succeeded it gives 13.
int StorageManager::ProgressOnDisk() { return S().lastWritten > 0 ? S().lastWritten : S().loadedProgress; }
bool StorageManager::WritesFailing() { return S().failures > 0 || S().progressFull; }
int StorageManager::ConsecutiveFailures() { return S().failures; }
ArchivePaths StorageManager::Paths() { return S().paths; }

void StorageManager::SetCloud(std::shared_ptr<IArchiveCloud> cloud) { S().cloud = std::move(cloud); }
// An empty pointer makes Files() create the default on its next use; a write already running keeps
// the file system it started with.
void StorageManager::SetFileSystem(std::shared_ptr<IArchiveFileSystem> files) { S().files = std::move(files); }
// Read when a cipher is made, so a running store goes on with its present cipher until the next
// Startup.
void StorageManager::SetPassword(std::optional<ArchivePassword> password) { S().password = std::move(password); }

}  // namespace ZEL::App::Storage
