#pragma once
// The archive's files and how a write replaces them.
//
// Beside the main file <name> lie <name>.tmp (the newest copy, before it
// becomes the main file) and <name>.bak (the main file before it). A write:
//   1. writes <name>.tmp whole: into a hidden file beside it, synchronised,
//      read back and compared, then renamed to <name>.tmp;
//   2. renames <name> to <name>.bak (when there is a main file);
//   3. renames <name>.tmp to <name>;
//   4. synchronises the folder (the one synchronisation of the names).
// The bytes are on the device before any name points at them, and every
// step replaces a name atomically, so whichever of the renames a crash
// keeps, each name holds a whole copy of the newest or the previous state:
// loading reads all three and takes the highest progress that decodes and
// belongs to the player.
//
// The files are the owner's alone (0600). Nothing is ever written through a
// symbolic link: a link in a file's place is replaced as a name, and what it
// points to stays as it was. A file that reads but is damaged is kept aside
// under "<name>.corrupt" (".corrupt.1", ... when that is taken), never
// replaced; one that cannot be read at all (permissions, an I/O error) is
// no damage and stays where it is.
//
// The file operations go through IArchiveFileSystem, so tests can make any
// step fail. The store calls them from one thread at a time (a worker).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/core/storage/Archive.h"
#include "game/core/storage/ArchiveCipher.h"

namespace ZEL::App::Storage {

class IArchiveFileSystem {
 public:
  virtual ~IArchiveFileSystem() = default;
  virtual bool Exists(const std::string& path) = 0;
  // The whole file, or none when it is missing or unreadable (`error`, when
  // given, then says why: the system's error for a file that is there).
  virtual std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::string* error = nullptr) = 0;
  // Replaces the file as a whole with the bytes, their data synchronised
  // (the name is synchronised by SyncFolder), and true only when the file
  // read back holds exactly them. On false any earlier file is as it was.
  virtual bool WriteVerified(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
  // Replaces `to` by `from` atomically.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  virtual bool SyncFolder(const std::string& folder) = 0;
  // Removes the file; true when it is gone (or was never there).
  virtual bool Remove(const std::string& path) = 0;
  // Removes what an interrupted WriteVerified of `path` may have left.
  virtual void RemoveLeftovers(const std::string& path) { (void)path; }
  // Moves the file to a free "<path>.corrupt[.N]" name (never over a file)
  // and gives that name; none when it could not be moved.
  virtual std::optional<std::string> KeepAside(const std::string& path);
};

// Files larger than this are not read (no archive comes near it).
inline constexpr std::uintmax_t kMaxArchiveFileBytes = 64u << 20;

// Reads a whole file of at most kMaxArchiveFileBytes; none with the reason
// in `error` for a folder, a larger file, or a read error. `regularOnly`
// refuses anything but a plain file (devices, pipes) without reading it.
std::optional<std::vector<std::uint8_t>> ReadArchiveFile(const std::string& path, bool regularOnly,
                                                         std::string* error = nullptr);

// The real files (open(2) with O_EXCL, rename(2), fsync(2)).
class PosixArchiveFileSystem : public IArchiveFileSystem {
 public:
  static constexpr std::uintmax_t kMaxFileBytes = kMaxArchiveFileBytes;

  bool Exists(const std::string& path) override;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path, std::string* error = nullptr) override;
  bool WriteVerified(const std::string& path, std::span<const std::uint8_t> bytes) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool SyncFolder(const std::string& folder) override;
  bool Remove(const std::string& path) override;
  void RemoveLeftovers(const std::string& path) override;
  std::optional<std::string> KeepAside(const std::string& path) override;
};

// The three files of one archive name in one folder.
struct ArchivePaths {
  std::string folder;
  std::string name;

  std::string Main() const { return folder + "/" + name; }
  std::string Temporary() const { return Main() + ".tmp"; }
  std::string Backup() const { return Main() + ".bak"; }
};

// Which step of a write failed (None: all went through).
enum class ArchiveWriteStep { None, WriteTemporary, RenameMainToBackup, RenameTemporaryToMain, SyncFolder };
const char* ArchiveWriteStepName(ArchiveWriteStep step);

// Runs the write of the sealed bytes; gives the step that failed.
ArchiveWriteStep WriteArchiveFiles(IArchiveFileSystem& files, const ArchivePaths& paths,
                                   std::span<const std::uint8_t> bytes);

// What a file looked at while loading turned out to be.
enum class ArchiveFileState {
  Missing,
  Unreadable,  // there, but it could not be read
  Unopened,    // whole cipher blocks that do not open: another password, or damage
  Damaged,     // cut, or opened to a text that is no archive or fails its check
  Whole,
};
const char* ArchiveFileStateName(ArchiveFileState state);

// One file looked at while loading.
struct ArchiveCandidate {
  std::string path;
  bool present = false;
  bool decoded = false;
  int progress = 0;
  std::int64_t userId = 0;
  ArchiveFileState state = ArchiveFileState::Missing;
  std::string why;  // why it is not whole
};

struct ArchiveLoad {
  // The newest archive of the player (none when no file of theirs decodes).
  std::shared_ptr<ArchiveContainer> archive;
  std::vector<std::uint8_t> bytes;  // its sealed bytes
  std::string path;                 // the file it came from
  // A file that decodes but belongs to another account, and its owner.
  bool foreign = false;
  std::int64_t foreignUserId = 0;
  std::vector<ArchiveCandidate> candidates;  // main, temporary, backup
  // Files are there and not one of them opens with the password: most
  // likely the password is not the one they were sealed with.
  bool passwordOpensNone = false;
  // The files there that read and are not whole (to be kept aside, never
  // replaced).
  std::vector<std::string> broken;
  // The files there that could not be read, and the error of each: whatever
  // they hold is unknown, so nothing may replace them.
  std::vector<std::pair<std::string, std::string>> unreadable;
};

// Reads main, temporary and backup copies and picks the one of the player
// with the highest progress (the main file on a tie, then the temporary).
// Leftovers of interrupted writes are removed first. Elements of unknown
// record types are logged and skipped (Archive.h). Nothing is moved.
ArchiveLoad ReadNewestArchive(IArchiveFileSystem& files, const ArchivePaths& paths, const ArchiveCipher& cipher,
                              std::int64_t userId);

// The sealed bytes as a container (none when they do not open or parse;
// `state` and `why`, when asked for, say which).
std::shared_ptr<ArchiveContainer> DecodeArchive(std::span<const std::uint8_t> bytes, const ArchiveCipher& cipher,
                                                std::vector<ArchiveElementReport>* report = nullptr,
                                                bool log = true, ArchiveFileState* state = nullptr,
                                                std::string* why = nullptr);

}  // namespace ZEL::App::Storage
