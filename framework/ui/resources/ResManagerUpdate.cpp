// Content updates: the check against the content server, the download into
// the cache, and the swap of the new version into the content loader.
//
// The cache (CatalogCachePath):
//   current              the SHA-256 of the catalogue in effect (written atomically)
//   v-<hash>/            an installed version: catalogue.json and files/<file>
//   staging-<hash>/      a version being downloaded: files/<file>
// A version folder is made whole in its staging folder (downloaded files,
// each checked against its size and hash, and unchanged files linked from
// the version in effect), renamed into place, and only then named in
// `current`. A crash at any point leaves the version in effect as it was.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "framework/ui/resources/RemoteCatalogue.h"
#include "framework/ui/resources/ResManager.h"
#include "framework/utils/FileUtil.h"
#include "platform/core/Application.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace ZEL::Manager {

using namespace Engine;
using ZEL::Core::Utils::FileUtil;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCacheFolderName = "ContentCache";
constexpr const char* kCurrentFile = "current";
constexpr int kAttempts = 3;

using CataloguePtr = std::shared_ptr<const RemoteCatalogue>;

// Shared by the checks, downloads and cache calls. When a check finds a new version it goes into
// `pending`, and Install moves it to `current`; without a pending version, `current` is what the
// download calls work from.
struct UpdateState {
  std::string serverUrl;
  float retryDelay = 1.0f;
  bool busy = false;
  // Set by the first look at the cache, whether or not it worked, so a bad cache is read and
  // warned about once.
  bool cacheLookedAt = false;
  CataloguePtr current;  // installed and in effect
  CataloguePtr pending;  // found by the last check, not installed yet
  // Entries a downloaded one took the place of (none: there was none).
  std::map<std::string, std::optional<ContentEntry>> replaced;
};

void ClearUpdateState();

UpdateState& U() {
  static UpdateState u;
  // The static initialiser registers the reset listener once, at the first use of the state.
  static const bool hooked = [] {
    FrameDriver::AddResetListener(ClearUpdateState);
    return true;
  }();
  (void)hooked;
  return u;
}

void ClearUpdateState() {
  // Clears memory only: the cache folder stays, and the next ApplyCachedContent reads it again
  // because `cacheLookedAt` is false once more.
  U() = UpdateState{};
  ResManager::ProgressEvent = nullptr;
  ResManager::CompletionEvent = nullptr;
}

// One check or download at a time.
struct BusyGuard {
  bool ok;
  BusyGuard() : ok(!U().busy) {
    if (ok) U().busy = true;
  }
  ~BusyGuard() {
    // A guard that was refused must not clear the flag, since it belongs to the update still
    // running.
    if (ok) U().busy = false;
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
};

fs::path CacheFolder() { return fs::path(Application::persistentDataPath()) / kCacheFolderName; }
fs::path VersionFolder(const std::string& hash) { return CacheFolder() / ("v-" + hash); }
fs::path StagingFolder(const std::string& hash) { return CacheFolder() / ("staging-" + hash); }

std::string Trim(std::string_view text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  // Text of nothing but blanks gives an empty string, which the hash checks then refuse.
  if (begin == std::string_view::npos) return {};
  const auto end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

std::string Lower(std::string text) {
  // Changes ASCII letters only, so the result does not depend on the locale.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The content's integrity rests on the catalogue the server hands out, so
// the server is reached over https, or over plain http on this machine only.
bool IsAcceptedServer(const std::string& url) {
  // Lowered first so that the scheme is compared without regard to case.
  const std::string lower = Lower(url);
  if (lower.rfind("https://", 0) == 0) return true;
  if (lower.rfind("http://", 0) != 0) return false;
  const std::string rest = lower.substr(7);
  const std::string host = rest.substr(0, rest.find_first_of("/?#"));
  const std::string name = host.rfind("[::1]", 0) == 0 ? "[::1]" : host.substr(0, host.find(':'));
  return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

bool ReadSmallFile(const fs::path& path, std::size_t limit, std::string& out) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // Refused by size before any byte is read, so an oversized file is never loaded into memory.
  if (ec || size > limit) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The size is checked again because the file can grow between the two steps.
  return !in.bad() && out.size() <= limit;
}

bool FileMatches(const std::string& path, const RemoteFile& f) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // The size is compared first, so a file of the wrong length is not hashed. A missing file sets
  // `ec` and counts as no match.
  return !ec && size == f.size && Sha256OfFile(path) == f.sha256;
}

// ---- the loader's entries ----

void RestoreReplaced() {
  auto& u = U();
  // Undoes PutInEffect: a key that had an entry gets it back, and a key that had none is removed.
  for (auto& [key, old] : u.replaced) {
    if (old) ContentLoader::AddEntry(*old);
    else ContentLoader::RemoveEntry(key);
  }
  u.replaced.clear();
}

void PutInEffect(const RemoteCatalogue& cat) {
  // Goes back to the entries from before any download first. If version A replaced key k and
  // version B lacks k, k returns to its earlier entry and does not keep pointing at A's file. It
  // also means `replaced` never records an entry of a downloaded version.
  RestoreReplaced();
  auto& u = U();
  ContentLoader::SetRoot(kRemoteContentRoot, (VersionFolder(cat.hash) / "files").string());
  for (const auto& e : cat.entries) {
    // If a key occurs twice in the catalogue, the second pass must not record the first one's
    // entry as the old one.
    if (!u.replaced.count(e.key)) {
      const ContentEntry* old = ContentLoader::FindEntry(e.key);
      u.replaced[e.key] = old != nullptr ? std::optional<ContentEntry>(*old) : std::nullopt;
    }
    ContentLoader::AddEntry(e);
  }
}

// An installed version, whole: its catalogue matches the hash it is filed
// under and every file has its size (the hashes were checked when it was
// installed).
CataloguePtr LoadVersion(const std::string& hash, std::string& error) {
  // Returns null with `error` filled in at the first thing wrong, and changes nothing in the
  // loader; the caller decides whether to put the version in effect.
  const fs::path folder = VersionFolder(hash);
  std::string bytes;
  if (!ReadSmallFile(folder / "catalogue.json", kMaxRemoteCatalogueBytes, bytes)) {
    error = "its catalogue cannot be read";
    return nullptr;
  }
  auto cat = std::make_shared<RemoteCatalogue>();
  if (!ParseRemoteCatalogue(std::move(bytes), *cat, error)) return nullptr;
  if (cat->hash != hash) {
    error = "its catalogue does not match its hash";
    return nullptr;
  }
  for (const auto& [path, f] : cat->files) {
    std::error_code ec;
    const auto size = fs::file_size(folder / "files" / path, ec);
    if (ec || size != f.size) {
      error = "the file '" + path + "' is missing or damaged";
      return nullptr;
    }
  }
  return cat;
}

// ---- what an update needs ----

struct Plan {
  // The work left for one version. Files that are already staged and intact appear in none of the
  // lists.
  std::vector<RemoteFile> download;
  std::vector<std::pair<std::string, std::string>> links;  // from the version in effect: source, destination
  std::vector<std::string> empties;                        // empty files to make
  std::int64_t bytes = 0;                                  // of `download`
};

// Which of the files are still to download for `target`: a file already in
// its staging folder, or one with the same hash in the version in effect,
// counts only when its bytes check out. Runs the hashing on a worker.
Task<Plan> MakePlan(CataloguePtr target, std::vector<RemoteFile> files) {
  std::map<std::string, std::string> sources;  // hash -> file of the version in effect
  // The version in effect can only lend files to a different version.
  if (auto cur = U().current; cur && cur->hash != target->hash) {
    const fs::path folder = VersionFolder(cur->hash) / "files";
    // Filed by hash and not by path, so a file that was only renamed or moved is still reused.
    // Where several paths share a hash, the first is kept.
    for (const auto& [path, f] : cur->files) sources.emplace(f.sha256, (folder / path).string());
  }
  // The shared state is read before the job starts; the worker then uses only its own copies.
  const std::string staging = (StagingFolder(target->hash) / "files").string();
  // A named job: g++ 12 destroys a capturing temporary twice inside co_await.
  auto job = [files = std::move(files), sources = std::move(sources), staging] {
    Plan plan;
    for (const auto& f : files) {
      const std::string dest = staging + "/" + f.path;
      // Empty files need no request and are made by Materialise, so they add nothing to `bytes`.
      if (f.size == 0) {
        plan.empties.push_back(dest);
        continue;
      }
      // This is what lets a broken-off download go on: files stored by an earlier run are found
      // here and skipped.
      if (FileMatches(dest, f)) continue;
      // The installed copy is hashed too. If it was damaged since its install, the file is
      // downloaded and the damage is not carried into the new version.
      if (auto it = sources.find(f.sha256); it != sources.end() && FileMatches(it->second, f)) {
        plan.links.emplace_back(it->second, dest);
        continue;
      }
      plan.download.push_back(f);
      // For files of 100, 0 and 50 bytes of which the last is already staged, `bytes` ends at 100.
      plan.bytes += static_cast<std::int64_t>(f.size);
    }
    return plan;
  };
  Plan plan = co_await Tasks::RunOnThreadPool(std::move(job));
  co_return plan;
}

// Links (or copies) the unchanged files and makes the empty ones; the error,
// or empty.
Task<std::string> Materialise(Plan plan) {
  auto job = [plan = std::move(plan)]() -> std::string {
    std::error_code ec;
    for (const auto& [source, dest] : plan.links) {
      fs::create_directories(fs::path(dest).parent_path(), ec);
      // A hard link cannot be made over an existing file, so a stale or damaged one is removed
      // first. Nothing being there is no error.
      fs::remove(dest, ec);
      ec.clear();
      // A link takes no extra space for the data, and the data outlives the old version's folder,
      // which Install deletes later.
      fs::create_hard_link(source, dest, ec);
      if (ec) {
        ec.clear();
        // Falls back to a copy where the file system cannot link the two paths.
        fs::copy_file(source, dest, fs::copy_options::overwrite_existing, ec);
      }
      if (ec) return "cannot take over " + source + ": " + ec.message();
    }
    for (const auto& dest : plan.empties) {
      fs::create_directories(fs::path(dest).parent_path(), ec);
      std::ofstream out(dest, std::ios::binary | std::ios::trunc);
      if (!out) return "cannot write " + dest;
    }
    return {};
  };
  std::string error = co_await Tasks::RunOnThreadPool(std::move(job));
  co_return error;
}

// Renames the staged version into place, names it in `current` and puts
// its entries in effect; older versions and stagings are removed.
bool Install(const CataloguePtr& target) {
  // Needs every file of the target in staging already: nothing here checks them. False means that
  // `current` and `pending` in memory are unchanged.
  auto& u = U();
  std::error_code ec;
  const fs::path staging = StagingFolder(target->hash), version = VersionFolder(target->hash);
  // Makes the folder even if nothing was staged, since the write and the rename below need it.
  fs::create_directories(staging / "files", ec);
  if (ec) {
    Debug::LogError("content update: cannot make " + staging.string() + ": " + ec.message());
    return false;
  }
  // Writes the bytes as they were received, because LoadVersion later compares the hash of this
  // file with the folder's name.
  if (!FileUtil::WriteFile((staging / "catalogue.json").string(), target->bytes)) return false;
  // A folder left under this name, such as one an earlier install did not get to name in
  // `current`, would make the rename fail.
  fs::remove_all(version, ec);
  fs::rename(staging, version, ec);
  if (ec) {
    Debug::LogError("content update: cannot put the new version in place: " + ec.message());
    return false;
  }
  if (!FileUtil::WriteFile((CacheFolder() / kCurrentFile).string(), target->hash + "\n")) return false;
  PutInEffect(*target);
  u.current = target;
  u.pending = nullptr;
  // Runs last, when neither the loader's root nor `current` refers to the old version any more. A
  // folder that cannot be removed is left, and the next install tries again.
  for (const auto& entry : fs::directory_iterator(CacheFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    if ((name.rfind("v-", 0) == 0 || name.rfind("staging-", 0) == 0) && entry.path() != version) {
      std::error_code ignored;
      fs::remove_all(entry.path(), ignored);
    }
  }
  Debug::Log("content update: version " + target->hash.substr(0, 12) + " installed (" +
             std::to_string(target->entries.size()) + " entries)");
  return true;
}

// ---- the download ----

struct DownloadStatus {
  // Shared between RunDownload, which fills it, and the loop in DownloadAssets, which reads it
  // each frame. `finished` counts whole checked files; `current` adds the bytes of the one under
  // way.
  std::int64_t total = 0;
  std::int64_t finished = 0;
  WebRequest current;

  std::int64_t Downloaded() const {
    const auto running = current.IsValid() ? static_cast<std::int64_t>(current.downloadedBytes()) : 0;
    // Capped so that the text shown never passes the total.
    return std::min(total, finished + running);
  }
  float Fraction() const {
    // Nothing to download counts as done, which also avoids a division by zero.
    if (total <= 0) return 1.0f;
    // With a total of 4000, 1000 finished and 1000 running, this gives 0.5.
    return std::clamp(static_cast<float>(static_cast<double>(Downloaded()) / static_cast<double>(total)), 0.0f, 1.0f);
  }
};

std::string FileUrl(const std::string& path) { return ResManager::ContentServerUrl() + "/files/" + EncodeUrlPath(path); }

// One file into the staging folder, checked; retried on any failure but a
// local write.
Task<bool> Fetch(RemoteFile f, std::string destination, std::shared_ptr<DownloadStatus> status) {
  std::string why;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    // Waits before a repeat only, in real time, so a paused or slowed game clock does not hold it
    // up.
    if (attempt > 1) co_await Tasks::Delay(U().retryDelay, TimeMode::Realtime);
    WebRequestOptions options;
    // The catalogue gives the exact size, so a longer reply is of no use.
    options.maxBytes = static_cast<std::size_t>(f.size);
    WebRequest request = WebRequest::Get(FileUrl(f.path), options);
    // Counted while it runs and while its bytes are checked.
    status->current = request;
    co_await request;
    if (request.result() != WebRequestResult::Success) {
      why = request.error();
    } else {
      std::string data = request.TakeData();
      request.Dispose();
      std::string hash;
      // The hash runs on a worker to keep the frame free. `data` is captured by reference and
      // stays alive because this coroutine waits for the result. A wrong size skips the hash.
      if (data.size() == f.size) hash = co_await Tasks::RunOnThreadPool([&data] { return Sha256Hex(data); });
      if (data.size() != f.size) {
        why = "it has " + std::to_string(data.size()) + " bytes, not " + std::to_string(f.size);
      } else if (hash != f.sha256) {
        why = "it does not match its hash";
      } else {
        std::error_code ec;
        fs::create_directories(fs::path(destination).parent_path(), ec);
        if (!FileUtil::WriteFile(destination, data)) {
          Debug::LogError("content update: cannot store '" + f.path + "'");
          // Another download would not cure a failed local write, so no attempts are spent on it.
          co_return false;
        }
        // There is no suspension between adding the size and clearing `current`, so the progress
        // loop does not see the file counted twice.
        status->finished += static_cast<std::int64_t>(f.size);
        status->current = {};
        co_return true;
      }
    }
    // Takes the refused bytes out of the count, so progress can step back before the next attempt.
    status->current = {};
    Debug::LogWarning("content update: '" + f.path + "' refused: " + why + " (attempt " + std::to_string(attempt) +
                      " of " + std::to_string(kAttempts) + ")");
  }
  Debug::LogError("content update: '" + f.path + "' could not be downloaded: " + why);
  co_return false;
}

Task<bool> RunDownload(std::shared_ptr<DownloadStatus> status, CataloguePtr target, Plan plan, bool coversAll) {
  const std::string staging = (StagingFolder(target->hash) / "files").string();
  // One file at a time, ending at the first that fails. Files stored before it stay in staging,
  // where the next MakePlan finds them.
  for (const auto& f : plan.download)
    if (!co_await Fetch(f, staging + "/" + f.path, status)) co_return false;
  plan.download.clear();
  if (const std::string error = co_await Materialise(std::move(plan)); !error.empty()) {
    Debug::LogError("content update: " + error);
    co_return false;
  }
  // The whole catalogue is planned again because earlier partial calls may have brought in the
  // other files. If so, this call completes the version and installs it.
  if (!coversAll) {
    // Only part of the catalogue was asked for: it goes in once the rest is here.
    Plan rest = co_await MakePlan(target, target->FilesOf(target->Keys()));
    if (!rest.download.empty()) {
      Debug::Log("content update: " + std::to_string(rest.download.size()) +
                 " files of the new version are still to download; it is installed once they are in");
      // The requested files are in, so the call succeeds although the old version stays in effect.
      co_return true;
    }
    if (const std::string error = co_await Materialise(std::move(rest)); !error.empty()) {
      Debug::LogError("content update: " + error);
      co_return false;
    }
  }
  co_return Install(target);
}

// ---- texts ----

// A float as a custom "0.00"-style pattern shows it: seven significant
// digits, then rounded half away from zero to `decimals`.
std::string FormatFixed(float value, int decimals) {
  // Only NaN differs from itself; the infinities are told apart by sign.
  if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  char buffer[64];
  // Precision 6 means one digit before the point and six after, seven in all. 12.345 becomes
  // 1.234500e+01, so `digits` is 1234500 and `point` is 2.
  auto res = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::scientific, 6);
  const std::string sci(buffer, res.ptr);  // [-]d.dddddde[+-]xx
  const bool negative = sci[0] == '-';
  const std::size_t start = negative ? 1 : 0;
  const std::size_t e = sci.find('e');
  std::string digits = sci.substr(start, 1) + sci.substr(start + 2, e - start - 2);
  int exponent = std::atoi(sci.c_str() + e + 1);
  int point = exponent + 1;  // digits before the decimal point
  if (value == 0.0f) {
    digits = "0";
    point = 1;
  }
  // How many digits survive. For 12.345 with two decimals it is 4: the fifth digit, 5, rounds 1234
  // up to 1235, shown as 12.35.
  const int keep = point + decimals;
  // The value is too small to reach even the rounding digit: 0.0004 with two decimals has `point`
  // -3 and `keep` -1, and shows 0.00.
  if (keep < 0) {
    digits = "0";
    point = 1;
  } else if (keep < static_cast<int>(digits.size())) {
    // `keep` can be 0 here. 0.006 then keeps no digits but rounds up to a single 1 with `point`
    // -1, which is laid out as 0.01.
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      int i = keep - 1;
      for (; i >= 0; --i) {
        if (digits[static_cast<std::size_t>(i)] != '9') {
          ++digits[static_cast<std::size_t>(i)];
          break;
        }
        digits[static_cast<std::size_t>(i)] = '0';
      }
      // The carry ran through all the digits: 9.999 goes from 999 to 000, then to 1000 with
      // `point` 2, and shows 10.00.
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++point;
      }
    }
  }
  // Lay out the digits around the point.
  std::string integer, fraction;
  // Places beyond the seven digits are filled with zeros, so 12345678 shows as 12345680.
  for (int i = 0; i < point; ++i)
    integer += i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
  if (integer.empty()) integer = "0";
  for (int i = 0; i < decimals; ++i) {
    const int at = point + i;
    fraction += at >= 0 && at < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(at)] : '0';
  }
  const auto nonZero = [](const std::string& s) { return s.find_first_not_of('0') != std::string::npos; };
  // Strips leading zeros but keeps the last character, so a plain 0 stays.
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  std::string out = integer;
  if (decimals > 0) out += "." + fraction;
  // The sign is dropped when every digit shown is zero: -0.001 gives 0.00, not -0.00.
  return negative && (nonZero(integer) || nonZero(fraction)) ? "-" + out : out;
}

std::string Percent(float fraction) {
  // Rounds halves away from zero, so 0.125 shows as 13%.
  const double percent = std::round(static_cast<double>(fraction * 100.0f));
  return std::to_string(static_cast<long long>(percent)) + "%";
}

}  // namespace

// ---- settings ----

void ResManager::SetContentServerUrl(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  // Stored without trailing slashes, because the request paths added to it begin with one. An
  // empty address brings back the environment variable.
  U().serverUrl = std::move(url);
}

std::string ResManager::ContentServerUrl() {
  // An address that was set is used as it is; only the one from the environment gets /content
  // added.
  if (!U().serverUrl.empty()) return U().serverUrl;
  const char* server = std::getenv("QX_SERVER_URL");
  if (server == nullptr || *server == '\0') return {};
  std::string url = server;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url + "/content";
}

// Zero, negative and NaN values all mean no delay, since the comparison fails for each of them.
void ResManager::SetRetryDelay(float seconds) { U().retryDelay = seconds > 0 ? seconds : 0.0f; }

std::string ResManager::CatalogCachePath() { return CacheFolder().string(); }

std::string ResManager::ByteToM(std::int64_t bytes) {
  // 1572864 bytes give 1.50.
  const float megabytes = static_cast<float>(bytes) / 1024.0f / 1024.0f;
  return FormatFixed(megabytes, 2);
}

// ---- the cache ----

bool ResManager::ApplyCachedContent() {
  auto& u = U();
  // Later calls only report whether a downloaded version is in effect; they do not touch the disk.
  if (u.cacheLookedAt) return u.current != nullptr;
  u.cacheLookedAt = true;
  std::string text;
  const fs::path file = CacheFolder() / kCurrentFile;
  std::error_code ec;
  // No `current` file simply means that nothing was ever installed, so there is no warning.
  if (!fs::exists(file, ec)) return false;
  std::string error;
  CataloguePtr cat;
  // An unreadable or oversized file leaves the hash empty, and it is then refused like a malformed
  // one.
  const std::string hash = ReadSmallFile(file, 256, text) ? Lower(Trim(text)) : std::string();
  if (!IsSha256Hex(hash)) error = "the cache names no valid version";
  else cat = LoadVersion(hash, error);
  if (!cat) {
    Debug::LogWarning("content update: the cached content cannot be used (" + error +
                      "); it stays until a check installs a new version");
    return false;
  }
  PutInEffect(*cat);
  u.current = cat;
  return true;
}

void ResManager::DeleteCatalogCache() {
  auto& u = U();
  if (u.busy) {
    Debug::LogWarning("content update: the cache is in use by a running update and is not deleted");
    return;
  }
  // Done before the files go, so the loader no longer has entries that point into the deleted
  // folder.
  RestoreReplaced();
  u.current = nullptr;
  u.pending = nullptr;
  // Keeps a later ApplyCachedContent from taking up whatever the removal could not delete.
  u.cacheLookedAt = true;
  std::error_code ec;
  fs::remove_all(CacheFolder(), ec);  // a failure leaves what could not go; nothing to report
}

// ---- check ----

Task<ResManager::CheckUpdateResult> ResManager::CheckUpdate() {
  CheckUpdateResult result;
  // Lives in the coroutine, so it holds the flag across every wait until the check returns.
  BusyGuard guard;
  if (!guard.ok) {
    result.error = "a content update is already running";
    Debug::LogWarning("content update: " + result.error);
    co_return result;
  }
  // The cached version must be in effect first, or its hash would be unknown and the same version
  // would look new.
  ApplyCachedContent();
  auto& u = U();
  const std::string base = ContentServerUrl();
  if (base.empty()) {
    result.error = "no content server address is set";
    Debug::LogError("content update: " + result.error);
    co_return result;
  }
  if (!IsAcceptedServer(base)) {
    result.error = "the content server address must be https, or http on this machine: " + base;
    Debug::LogError("content update: " + result.error);
    co_return result;
  }
  const std::string currentHash = u.current ? u.current->hash : std::string();

  CataloguePtr found;
  std::string why;
  for (int attempt = 1; attempt <= kAttempts && !found; ++attempt) {
    if (attempt > 1) co_await Tasks::Delay(u.retryDelay, TimeMode::Realtime);
    WebRequestOptions hashOptions;
    hashOptions.maxBytes = 256;
    hashOptions.timeoutSeconds = 30;
    // The small hash is asked for first, so an unchanged version costs one short request and no
    // catalogue.
    WebRequest hashRequest = WebRequest::Get(base + "/catalogue.hash", hashOptions);
    co_await hashRequest;
    if (hashRequest.result() != WebRequestResult::Success) {
      // A failed request ends the check at once. Only replies that do not fit together are tried
      // again, as when the server changes version between the two requests.
      result.error = "the content server cannot be asked: " + hashRequest.error();
      Debug::LogWarning("content update: " + result.error + "; the content in the cache stays in effect");
      co_return result;
    }
    const std::string remote = Lower(Trim(hashRequest.data()));
    if (!IsSha256Hex(remote)) {
      why = "the catalogue hash is malformed";
    } else if (remote == currentHash) {
      // The server names the version in effect, so a newer one found by an earlier check no longer
      // applies.
      u.pending = nullptr;
      result.succeeded = true;
      co_return result;
    } else if (u.pending && u.pending->hash == remote) {
      // The catalogue from the last check is still right and is not downloaded again.
      found = u.pending;
      break;
    } else {
      WebRequestOptions options;
      options.maxBytes = kMaxRemoteCatalogueBytes;
      options.timeoutSeconds = 60;
      WebRequest request = WebRequest::Get(base + "/catalogue.json", options);
      co_await request;
      if (request.result() != WebRequestResult::Success) {
        result.error = "the content catalogue cannot be downloaded: " + request.error();
        Debug::LogWarning("content update: " + result.error);
        co_return result;
      }
      std::string bytes = request.TakeData();
      if (Sha256Hex(bytes) != remote) {
        why = "the catalogue does not match its hash";
      } else {
        auto cat = std::make_shared<RemoteCatalogue>();
        std::string error;
        if (!ParseRemoteCatalogue(std::move(bytes), *cat, error)) {
          // The bytes matched their hash, so fetching the same catalogue again would end the same
          // way.
          result.error = "the content catalogue is refused: " + error;
          Debug::LogError("content update: " + result.error);
          co_return result;
        }
        found = cat;
        break;
      }
    }
    Debug::LogWarning("content update: catalogue refused: " + why + " (attempt " + std::to_string(attempt) + " of " +
                      std::to_string(kAttempts) + ")");
  }
  if (!found) {
    result.error = why + ", " + std::to_string(kAttempts) + " times";
    Debug::LogError("content update: " + result.error);
    co_return result;
  }

  // Set before planning, so GetDownloadSize and DownloadAssets work on this version once the check
  // has returned.
  u.pending = found;
  Plan plan = co_await MakePlan(found, found->FilesOf(found->Keys()));
  // Files that can be linked or are empty do not count, so a version made only of those is
  // installed below without a download.
  if (plan.bytes >= 1) {
    result.succeeded = true;
    result.hasUpdate = true;
    result.size = ByteToM(plan.bytes);
    result.keys = found->Keys();
    co_return result;
  }
  // Everything is on the device already: the new catalogue goes in now.
  if (const std::string error = co_await Materialise(std::move(plan)); !error.empty()) {
    result.error = error;
    Debug::LogError("content update: " + error);
    co_return result;
  }
  if (!Install(found)) {
    result.error = "the new content version cannot be installed";
    co_return result;
  }
  result.succeeded = true;
  co_return result;
}

Task<std::int64_t> ResManager::GetDownloadSize(std::vector<std::string> keys) {
  auto& u = U();
  CataloguePtr target = u.pending ? u.pending : u.current;
  // -1 tells an unknown size apart from 0, which means nothing is left to download.
  if (!target) co_return -1;
  if (target == u.current) co_return 0;
  Plan plan = co_await MakePlan(target, target->FilesOf(keys));
  co_return plan.bytes;
}

// ---- download ----

Task<bool> ResManager::DownloadAssets(std::vector<std::string> keys, bool showPercent) {
  bool ok = false;
  {
    // The enclosing block frees the guard before CompletionEvent is called, so that handler can
    // start another check or download.
    BusyGuard guard;
    auto& u = U();
    CataloguePtr target = guard.ok ? (u.pending ? u.pending : u.current) : nullptr;
    if (!guard.ok) {
      Debug::LogError("content update: a content update is already running");
    } else if (!target) {
      Debug::LogError("content update: no content catalogue to download from; check for updates first");
    } else if (target == u.current) {
      ok = true;  // the version in effect is whole
    } else {
      // The union of the keys' files, each once, in the order first named.
      std::vector<RemoteFile> files = target->FilesOf(keys);
      // FilesOf lists each file once, so equal counts mean that the keys reach every file.
      const bool coversAll = files.size() == target->files.size();
      Plan plan = co_await MakePlan(target, std::move(files));

      auto status = std::make_shared<DownloadStatus>();
      status->total = plan.bytes;
      Task<bool> work = RunDownload(status, target, std::move(plan), coversAll);
      const std::string totalBytes = ByteToM(status->total);
      // The work is polled once a frame and not awaited directly, so progress can be reported in
      // between.
      while (!work.IsCompleted()) {
        const float fraction = status->Fraction();
        const std::string text = showPercent ? Percent(fraction) : ByteToM(status->Downloaded()) + "MB/" + totalBytes + "MB";
        // A copy is called, so the handler may replace or clear ProgressEvent while it runs.
        if (auto handler = ProgressEvent) handler(fraction, text);
        co_await Tasks::NextFrame();
      }
      try {
        // The work has ended by now; this fetches its result, or rethrows what it threw so that it
        // becomes a plain failure.
        ok = co_await work;
      } catch (const std::exception& e) {
        Debug::LogException(e);
        ok = false;
      }
    }
  }
  // Also called with false for a request refused because another update is running.
  if (auto handler = CompletionEvent) handler(ok);
  co_return ok;
}

void ResManager::ResetContentUpdate() { ClearUpdateState(); }

}  // namespace ZEL::Manager
