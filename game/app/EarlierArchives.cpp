/*
 * Looks through a user-data folder for save archives by the user id at the front of each file
 * name, and can carry one account's progress over to another. ContinueEarlierProgress ranks the
 * other accounts by file time, takes the first with a copy that opens, puts the new user id into
 * it and writes it under the new account's name. Between accounts the file time decides; between
 * the copies of one account, the progress number inside them does. Errors while listing the folder
 * go into error codes, so a missing folder simply gives an empty list.
 */
#include "game/app/EarlierArchives.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <system_error>
#include <utility>

#include "game/core/storage/ArchiveFiles.h"
#include "game/core/storage/StorageManager.h"
#include "game/core/storage/StorageRegistration.h"
#include "platform/core/Log.h"

namespace Game::App {

namespace fs = std::filesystem;
using ZEL::App::Storage::StorageManager;

namespace {

// "<id>", "<id>.tmp", "<id>.bak", "<id>.local", ... : the user id in front.
bool UserIdOf(const std::string& name, std::int64_t& id) {
  // Without a dot, find gives npos and the whole name is the stem; "12.tmp" gives "12".
  const std::string stem = name.substr(0, name.find('.'));
  if (stem.empty()) return false;
  const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), id);
  // The end check refuses names such as "12a", where from_chars stops early but has already set
  // `id` to 12. Callers must therefore look at the answer before using `id`. Numbers too large for
  // 64 bits, zero and negative numbers are refused too.
  return error == std::errc() && end == stem.data() + stem.size() && id > 0;
}

// The files the save store loads an account's archive from.
std::vector<fs::path> ArchiveCopies(const fs::path& folder, std::int64_t userId) {
  const std::string name = std::to_string(userId);
  return {folder / name, folder / (name + ".tmp"), folder / (name + ".bak")};
}

bool HasArchive(const fs::path& folder, std::int64_t userId) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as an
  // archive.
  for (const auto& path : ArchiveCopies(folder, userId))
    if (fs::exists(fs::symlink_status(path, ec))) return true;
  return false;
}

// The accounts other than `except` with a main, temporary or backup file,
// the one written last first.
std::vector<std::int64_t> EarlierAccountsNewestFirst(const fs::path& folder, std::int64_t except) {
  // One entry for each account, holding the newest time among its files.
  std::map<std::int64_t, fs::file_time_type> latest;
  std::error_code ec;
  // The increment sets `ec` anew before the condition tests it. An error on a single file thus
  // skips only that file, while an error in opening or advancing the listing ends the loop.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::int64_t id = 0;
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(ec) || !UserIdOf(name, id) || id == except) continue;
    // The tail is cut by the length of the id as printed, not as written: "007" parses as 7,
    // leaves the tail "07" and is skipped. That fits ArchiveCopies, which would look for "7".
    const std::string tail = name.substr(std::to_string(id).size());
    if (!tail.empty() && tail != ".tmp" && tail != ".bak") continue;
    const auto time = it->last_write_time(ec);
    if (ec) continue;
    auto [entry, added] = latest.emplace(id, time);
    // emplace leaves an existing entry alone, so the later time is set by hand: "7" written at
    // 9:00 and "7.bak" at 10:00 give account 7 the time 10:00.
    if (!added) entry->second = std::max(entry->second, time);
  }
  std::vector<std::pair<fs::file_time_type, std::int64_t>> order;
  for (const auto& [id, time] : latest) order.emplace_back(time, id);
  // Accounts with equal times come out in no promised order.
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::int64_t> ids;
  for (const auto& entry : order) ids.push_back(entry.second);
  return ids;
}

// The account's newest copy that opens and is its own, or none.
std::shared_ptr<ZEL::App::Storage::ArchiveContainer> NewestCopy(const fs::path& folder, std::int64_t userId) {
  std::shared_ptr<ZEL::App::Storage::ArchiveContainer> best;
  // The main file comes first and only a higher progress replaces the best so far, so on a tie the
  // main file wins over .tmp, and .tmp over .bak. With 40, 41 and 39 in that order, the .tmp copy
  // is taken.
  for (const auto& path : ArchiveCopies(folder, userId)) {
    std::string error;
    const auto bytes = ZEL::App::Storage::ReadArchiveFile(path.string(), true, &error);
    if (!bytes) continue;
    std::shared_ptr<ZEL::App::Storage::ArchiveContainer> archive;
    // Caught for each copy, so a damaged one leaves `archive` null and the next is still tried.
    try {
      archive = StorageManager::DecodeData(*bytes);
    } catch (const std::exception& e) {
      Engine::Debug::LogWarning("archive: " + path.filename().string() + " cannot be opened: " + e.what());
    }
    // The id inside the archive must match the one in the file name; a file renamed to another
    // account's id is passed over.
    if (archive && archive->userId == userId && (!best || archive->progress > best->progress)) best = archive;
  }
  return best;
}

}  // namespace

// Any text after the first dot is accepted here, so "7.local" alone lists account 7, whereas
// EarlierAccountsNewestFirst takes only the three names the archive is loaded from.
std::vector<std::int64_t> AccountsWithArchives(const fs::path& userDataFolder) {
  std::vector<std::int64_t> ids;
  std::error_code ec;
  for (fs::directory_iterator it(userDataFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::int64_t id = 0;
    if (!it->is_regular_file(ec) || !UserIdOf(it->path().filename().string(), id)) continue;
    // Several files of one account give its id once.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// The answer depends on the file names alone: no archive is opened, and it is true even when
// `tell` is empty.
bool TellOfEarlierArchives(const fs::path& userDataFolder, const std::function<void(const std::string& text)>& tell) {
  const auto ids = AccountsWithArchives(userDataFolder);
  if (ids.empty()) return false;
  std::string list;
  for (auto id : ids) list += (list.empty() ? "" : ", ") + std::to_string(id);
  Engine::Debug::LogWarning("login: the stored login cannot be opened; the archives of accounts " + list +
                            " stay as they are");
  if (tell) tell(kEarlierArchivesText);
  return true;
}

std::optional<EarlierProgress> ContinueEarlierProgress(const fs::path& userDataFolder, std::int64_t userId) {
  if (userId <= 0 || HasArchive(userDataFolder, userId)) return std::nullopt;
  ZEL::App::Storage::RegisterStorageModels();
  // Only an account with no copy that opens leads on to the next one; a failure to encode or write
  // ends the search with none.
  for (const std::int64_t earlier : EarlierAccountsNewestFirst(userDataFolder, userId)) {
    auto archive = NewestCopy(userDataFolder, earlier);
    if (!archive) {
      Engine::Debug::LogWarning("archive: no archive of account " + std::to_string(earlier) + " opens");
      continue;
    }
    const int progress = archive->progress;
    // Changed in memory before encoding, so the new file carries its new owner's id. With the old
    // id inside, NewestCopy would refuse it for this account.
    archive->userId = userId;
    std::vector<std::uint8_t> bytes;
    try {
      bytes = StorageManager::EncodeData(*archive);
    } catch (const std::exception& e) {
      Engine::Debug::LogError(std::string("archive: the earlier progress cannot be sealed: ") + e.what());
      return std::nullopt;
    }
    ZEL::App::Storage::PosixArchiveFileSystem files;
    const ZEL::App::Storage::ArchivePaths paths{userDataFolder.string(), std::to_string(userId)};
    const auto failed = ZEL::App::Storage::WriteArchiveFiles(files, paths, bytes);
    if (failed != ZEL::App::Storage::ArchiveWriteStep::None) {
      Engine::Debug::LogError(std::string("archive: the earlier progress could not be written (") +
                              ZEL::App::Storage::ArchiveWriteStepName(failed) + ")");
      return std::nullopt;
    }
    Engine::Debug::Log("archive: account " + std::to_string(userId) + " goes on with progress " +
                       std::to_string(progress) + " of account " + std::to_string(earlier) +
                       ", whose files stay as they are");
    return EarlierProgress{earlier, progress};
  }
  return std::nullopt;
}

}  // namespace Game::App
