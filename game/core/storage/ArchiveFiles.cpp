/*
 * Keeps an archive on disk as three copies and picks the best one when loading. ReadNewestArchive
 * takes each copy through an IArchiveFileSystem, has DecodeArchive decrypt and parse it, and
 * gathers the choice and what became of each copy in an ArchiveLoad. WriteArchiveFiles runs the
 * steps of a write in a fixed order and stops at the first that fails. PosixArchiveFileSystem
 * carries out those operations with system calls and tells of failure by its return values.
 */
#include "game/core/storage/ArchiveFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"

namespace ZEL::App::Storage {

namespace fs = std::filesystem;

// Follows links: a link to a plain file counts as there, while a folder or a link to nothing does
// not. A failing stat also gives false, whatever the reason.
bool PosixArchiveFileSystem::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<std::uint8_t>> ReadArchiveFile(const std::string& path, bool regularOnly,
                                                         std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<std::uint8_t>> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  // Opening a pipe that has no writer would block here; O_NONBLOCK lets the open return so that
  // the type check below can refuse it. Plain files read the same either way.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
  if (fd < 0) return fail(std::string("cannot be opened: ") + std::strerror(errno));
  // Closes the descriptor on each return below. The error text is built before this runs, so close
  // cannot change the errno it reports.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // Asks the open descriptor, not the path, so the checks hold for the file being read even if its
  // name is replaced meanwhile.
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("is a folder");
  if (regularOnly && !S_ISREG(st.st_mode)) return fail("is not a plain file");
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > kMaxArchiveFileBytes)
    return fail("is larger than " + std::to_string(kMaxArchiveFileBytes >> 20) + " MiB");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 64u * 1024);
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal came before any byte was read; nothing is lost by asking again.
      if (errno == EINTR) continue;
      return fail(std::string("cannot be read: ") + std::strerror(errno));
    }
    if (n == 0) break;
    // Checked again while reading, because a file can grow after the fstat and a device or pipe
    // has no useful size there. Exactly 64 MiB still passes; one byte more is refused.
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxArchiveFileBytes)
      return fail("is larger than " + std::to_string(kMaxArchiveFileBytes >> 20) + " MiB");
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

std::optional<std::vector<std::uint8_t>> PosixArchiveFileSystem::ReadAll(const std::string& path, std::string* error) {
  // Held locally so that the log line has the reason even when the caller asked for none.
  std::string why;
  auto bytes = ReadArchiveFile(path, true, &why);
  if (!bytes && error != nullptr) *error = why;
  // A missing file is an ordinary answer and is not logged; one that is there but failed to read
  // is.
  if (!bytes && ::access(path.c_str(), F_OK) == 0) Engine::Debug::LogError("archive: the archive file '" + path + "' " + why);
  return bytes;
}

namespace {

// Reads errno as it stands, so call it straight after the failing call and before a close or
// unlink that could overwrite it.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// One write may take fewer bytes than asked, so this goes on from where the last one stopped. An
// empty span succeeds without writing.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The file read back through its descriptor holds exactly the bytes.
bool ReadsBack(int fd, std::span<const std::uint8_t> bytes) {
  std::uint8_t buffer[64 * 1024];
  std::size_t at = 0;
  for (;;) {
    // pread takes its own offset, so it does not matter that the writes left the descriptor's
    // position at the end.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // End of file: a file that is too short fails here, and one that is too long fails the check
    // below.
    if (n == 0) return at == bytes.size();
    if (at + static_cast<std::size_t>(n) > bytes.size() ||
        std::memcmp(buffer, bytes.data() + at, static_cast<std::size_t>(n)) != 0)
      return false;
    at += static_cast<std::size_t>(n);
  }
}

}  // namespace

bool PosixArchiveFileSystem::WriteVerified(const std::string& path, std::span<const std::uint8_t> bytes) {
  // A hidden file of its own beside the target (O_EXCL: never an existing
  // file, never through a link), renamed over the target's name once whole.
  static std::atomic<unsigned> counter{0};
  const fs::path target(path);
  // The hidden file has to lie in the target's folder, since rename cannot cross from one file
  // system to another.
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  std::string hidden;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // For the target "save.tmp" this gives ".save.tmp.tmp-4711-1" in process 4711. The process
    // number keeps processes apart and the counter keeps threads apart; a leftover under the same
    // name gives EEXIST and the next number is tried.
    hidden = folder + "/." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
             std::to_string(++counter);
    fd = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    Engine::Debug::LogError("archive: " + Errno("could not create a file in '" + folder + "'"));
    return false;
  }
  // Holds the first failure. The chain below stops there, and an empty string means that all went
  // well so far.
  std::string error;
  // A size limit shows as EFBIG here (the game ignores SIGXFSZ).
  if (::fchmod(fd, 0600) != 0 || !WriteAll(fd, bytes)) error = Errno("Could not write '" + path + "'");
  else if (::fsync(fd) != 0) error = Errno("Could not synchronise '" + path + "'");
  else if (!ReadsBack(fd, bytes)) error = "The file '" + path + "' did not read back as written";
  // Closed whatever happened before, and ahead of the rename, so that an error reported by close
  // still keeps the new file from taking the name.
  if (::close(fd) != 0 && error.empty()) error = Errno("Could not write '" + path + "'");
  // Up to this line the target has not been touched, so after any failure above it is enough to
  // delete the hidden file.
  if (error.empty() && ::rename(hidden.c_str(), path.c_str()) != 0) error = Errno("Could not replace '" + path + "'");
  if (error.empty()) return true;
  ::unlink(hidden.c_str());
  Engine::Debug::LogError("archive: " + error);
  return false;
}

bool PosixArchiveFileSystem::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  Engine::Debug::LogError("archive: could not rename '" + from + "' to '" + to + "': " + std::strerror(errno));
  return false;
}

bool PosixArchiveFileSystem::SyncFolder(const std::string& folder) {
  // A folder can be opened for reading only, and that is enough for fsync. This puts renames on
  // the device, not the data of the files.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool PosixArchiveFileSystem::Remove(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  Engine::Debug::LogError("archive: could not remove '" + path + "': " + std::strerror(errno));
  return false;
}

void PosixArchiveFileSystem::RemoveLeftovers(const std::string& path) {
  // The framework's verified write works in a hidden ".<name>.tmp-..." file.
  const fs::path target(path);
  // Must match the name WriteVerified builds. It fits any process and counter number, so this must
  // not run during a write of the same path, whose hidden file would be taken away. The prefix for
  // "save" is ".save.tmp-", which does not fit the ".save.tmp.tmp-" files, so each path needs its
  // own call.
  const std::string prefix = "." + target.filename().string() + ".tmp-";
  std::error_code ec;
  // The error-code forms do not throw: a folder that cannot be listed simply ends the loop.
  for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0) fs::remove(it->path(), ec);
  }
}

// Uses just Exists and Rename, so any implementation has it. These are two separate steps, which
// relies on nobody else creating the name between them. The names run from ".corrupt" through
// ".corrupt.1" to ".corrupt.999"; after that, or when a rename fails, the result is none.
std::optional<std::string> IArchiveFileSystem::KeepAside(const std::string& path) {
  for (int n = 0; n < 1000; ++n) {
    const std::string aside = path + ".corrupt" + (n == 0 ? std::string() : "." + std::to_string(n));
    if (Exists(aside)) continue;
    if (Rename(path, aside)) return aside;
    return std::nullopt;
  }
  return std::nullopt;
}

// Unlike the general version, this tests for a free name and takes it in one system call, so no
// Exists comes first.
std::optional<std::string> PosixArchiveFileSystem::KeepAside(const std::string& path) {
  for (int n = 0; n < 1000; ++n) {
    const std::string aside = path + ".corrupt" + (n == 0 ? std::string() : "." + std::to_string(n));
    // Moves the name itself (a link stays a link) and never over a file.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
      // Makes the move itself last through a crash. The file has already moved, so the new name is
      // returned whatever this gives.
      SyncFolder(fs::path(path).parent_path().string());
      return aside;
    }
    if (errno == EEXIST) continue;
    // EINVAL means the file system does not know RENAME_NOREPLACE. A hard link keeps the same two
    // rules: it fails when the new name is taken, and with flags 0 it links a symbolic link
    // itself, not its target.
    if (errno == EINVAL && ::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), 0) == 0) {
      ::unlink(path.c_str());
      SyncFolder(fs::path(path).parent_path().string());
      return aside;
    }
    // Here errno may come from linkat, which found the name taken: go on to the next number.
    if (errno == EEXIST) continue;
    Engine::Debug::LogError("archive: " + Errno("could not keep '" + path + "' aside as '" + aside + "'"));
    return std::nullopt;
  }
  return std::nullopt;
}

const char* ArchiveFileStateName(ArchiveFileState state) {
  // Without a default case compilers can warn when a new state gets no text here.
  switch (state) {
    case ArchiveFileState::Missing: return "missing";
    case ArchiveFileState::Unreadable: return "unreadable";
    case ArchiveFileState::Unopened: return "does not open with this password";
    case ArchiveFileState::Damaged: return "damaged";
    case ArchiveFileState::Whole: return "whole";
  }
  return "?";
}

const char* ArchiveWriteStepName(ArchiveWriteStep step) {
  switch (step) {
    case ArchiveWriteStep::None: return "none";
    case ArchiveWriteStep::WriteTemporary: return "writing the temporary copy";
    case ArchiveWriteStep::RenameMainToBackup: return "keeping the main file as the backup";
    case ArchiveWriteStep::RenameTemporaryToMain: return "making the temporary copy the main file";
    case ArchiveWriteStep::SyncFolder: return "synchronising the folder";
  }
  return "?";
}

ArchiveWriteStep WriteArchiveFiles(IArchiveFileSystem& files, const ArchivePaths& paths,
                                   std::span<const std::uint8_t> bytes) {
  // Nothing else moves until the new bytes are whole under the temporary name. Say main is at
  // progress 7, backup at 6, and 8 is written: after this step 8, 7 and 6 all exist; after the
  // next, temporary 8 and backup 7; at the end, main 8 and backup 7.
  if (!files.WriteVerified(paths.Temporary(), bytes)) return ArchiveWriteStep::WriteTemporary;
  // On a first write there is no main file, and a backup that happens to be there stays.
  if (files.Exists(paths.Main()) && !files.Rename(paths.Main(), paths.Backup()))
    return ArchiveWriteStep::RenameMainToBackup;
  if (!files.Rename(paths.Temporary(), paths.Main())) return ArchiveWriteStep::RenameTemporaryToMain;
  // A failure here comes after all names are in place: the new file is the main one, but a crash
  // may still undo the renames.
  if (!files.SyncFolder(paths.folder)) return ArchiveWriteStep::SyncFolder;
  return ArchiveWriteStep::None;
}

namespace {

// Whether the first cipher block of an opened text is text at all: UTF-8
// without control characters. With another key it is random bytes, which
// pass the padding check about one time in 256 but are text almost never.
bool StartsAsText(std::string_view plain) {
  // 32 bytes is one cipher block. An empty text passes, and the parser then decides.
  const std::size_t n = std::min<std::size_t>(plain.size(), 32);
  for (std::size_t i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(plain[i]);
    if (c < 0x80) {
      // Tab, line feed and carriage return may stand between JSON tokens; other control
      // characters, DEL among them, may not appear raw.
      if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
      ++i;
      continue;
    }
    std::size_t length = 0;
    // The first byte tells the length. 0x80 to 0xBF can only continue a character, 0xC0 and 0xC1
    // would be overlong, and 0xF5 upwards lies past the last code point: these keep length 0 and
    // fail.
    if (c >= 0xC2 && c < 0xE0) length = 2;
    else if (c >= 0xE0 && c < 0xF0) length = 3;
    else if (c >= 0xF0 && c < 0xF5) length = 4;
    if (length == 0) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= plain.size()) break;  // cut by the block's end: fine
      // Continuation bytes look like 10xxxxxx: after 0xE5, 0xAD passes (masked, it is 0x80), but
      // 0x22 fails (masked, it is 0).
      if ((static_cast<unsigned char>(plain[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::shared_ptr<ArchiveContainer> DecodeArchive(std::span<const std::uint8_t> bytes, const ArchiveCipher& cipher,
                                                std::vector<ArchiveElementReport>* report, bool log,
                                                ArchiveFileState* state, std::string* why) {
  auto say = [&](ArchiveFileState s, std::string reason) {
    if (state != nullptr) *state = s;
    if (why != nullptr) *why = std::move(reason);
  };
  // Open would refuse these bytes too, but asking first tells a cut file from one that another
  // password sealed.
  if (!ArchiveCipher::WellFormed(bytes)) {
    say(ArchiveFileState::Damaged, "it is cut short (not whole cipher blocks)");
    return nullptr;
  }
  const auto plain = cipher.Open(bytes);
  // Without the text check, a wrong key that happens to pass the padding would reach the parser
  // and be called Damaged, and passwordOpensNone would miss it.
  if (!plain || !StartsAsText(*plain)) {
    say(ArchiveFileState::Unopened, "it does not open (another password, or damage)");
    return nullptr;
  }
  std::string reason;
  auto archive = ArchiveFromJson(*plain, report, log, &reason);
  if (!archive) say(ArchiveFileState::Damaged, reason);
  else say(ArchiveFileState::Whole, {});
  return archive;
}

ArchiveLoad ReadNewestArchive(IArchiveFileSystem& files, const ArchivePaths& paths, const ArchiveCipher& cipher,
                              std::int64_t userId) {
  ArchiveLoad load;
  // The order settles ties: a later copy must have strictly higher progress to win. With 7, 8 and
  // 8 the temporary file is taken.
  const std::string order[] = {paths.Main(), paths.Temporary(), paths.Backup()};
  std::vector<ArchiveElementReport> chosenReport;
  int present = 0, unopened = 0;
  for (const auto& path : order) {
    files.RemoveLeftovers(path);
    ArchiveCandidate c;
    c.path = path;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (files.Exists(path)) {
      c.present = true;
      ++present;
      std::string error;
      bytes = files.ReadAll(path, &error);
      if (!bytes) {
        c.state = ArchiveFileState::Unreadable;
        c.why = error.empty() ? std::string("it cannot be read") : error;
        load.unreadable.emplace_back(path, c.why);
      }
    }
    std::shared_ptr<ArchiveContainer> archive;
    std::vector<ArchiveElementReport> report;
    // Logging is off because up to three copies are decoded; the reports are held back until the
    // choice is made. Without bytes the state stays Missing or Unreadable.
    if (bytes) archive = DecodeArchive(*bytes, cipher, &report, false, &c.state, &c.why);
    if (archive) {
      c.decoded = true;
      // Noted before the archive may be moved into the result below.
      c.progress = archive->progress;
      c.userId = archive->userId;
      if (archive->userId != userId) {
        // Keeps the owner of the first foreign copy in the order, even when later ones belong to
        // someone else.
        if (!load.foreign) load.foreignUserId = archive->userId;
        load.foreign = true;
      } else if (!load.archive || archive->progress > load.archive->progress) {
        load.archive = std::move(archive);
        load.bytes = std::move(*bytes);
        load.path = path;
        chosenReport = std::move(report);
      }
    } else if (c.present && c.state != ArchiveFileState::Unreadable) {
      if (c.state == ArchiveFileState::Unopened) ++unopened;
      // Unopened and Damaged copies both land here. Unreadable ones do not, as they are already
      // listed with their error.
      load.broken.push_back(path);
      Engine::Debug::LogWarning("archive: the archive file '" + path + "' is not usable: " + c.why);
    }
    load.candidates.push_back(c);
  }
  // One damaged or unreadable copy is enough to make this false, since both count as present but
  // not as unopened. So does having no files at all.
  load.passwordOpensNone = present > 0 && unopened == present;
  // Only the copy in use tells of the records it drops.
  for (const auto& e : chosenReport)
    if (!e.kept) Engine::Debug::LogError("archive: " + e.type + "存档数据存在错误：" + e.reason);
  return load;
}

}  // namespace ZEL::App::Storage
