#include "game/core/storage/ArchiveFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "framework/utils/FileUtil.h"
#include "platform/core/Log.h"

namespace ZEL::App::Storage {

namespace fs = std::filesystem;

bool PosixArchiveFileSystem::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<std::uint8_t>> PosixArchiveFileSystem::ReadAll(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  if (size > kMaxFileBytes) {
    Engine::Debug::LogError("The archive file '" + path + "' is too large to be read");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt;
  return bytes;
}

bool PosixArchiveFileSystem::WriteVerified(const std::string& path, std::span<const std::uint8_t> bytes) {
  return ZEL::Core::Utils::FileUtil::WriteFileWithMD5(path, bytes);
}

bool PosixArchiveFileSystem::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  Engine::Debug::LogError("Could not rename '" + from + "' to '" + to + "': " + std::strerror(errno));
  return false;
}

bool PosixArchiveFileSystem::SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool PosixArchiveFileSystem::Remove(const std::string& path) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  Engine::Debug::LogError("Could not remove '" + path + "': " + std::strerror(errno));
  return false;
}

void PosixArchiveFileSystem::RemoveLeftovers(const std::string& path) {
  // The framework's verified write works in a hidden ".<name>.tmp-..." file.
  const fs::path target(path);
  const std::string prefix = "." + target.filename().string() + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0) fs::remove(it->path(), ec);
  }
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
  if (!files.WriteVerified(paths.Temporary(), bytes)) return ArchiveWriteStep::WriteTemporary;
  if (files.Exists(paths.Main()) && !files.Rename(paths.Main(), paths.Backup()))
    return ArchiveWriteStep::RenameMainToBackup;
  if (!files.Rename(paths.Temporary(), paths.Main())) return ArchiveWriteStep::RenameTemporaryToMain;
  if (!files.SyncFolder(paths.folder)) return ArchiveWriteStep::SyncFolder;
  return ArchiveWriteStep::None;
}

std::shared_ptr<ArchiveContainer> DecodeArchive(std::span<const std::uint8_t> bytes, const ArchiveCipher& cipher,
                                                std::vector<ArchiveElementReport>* report, bool log) {
  const auto plain = cipher.Open(bytes);
  if (!plain || plain->empty()) return nullptr;
  return ArchiveFromJson(*plain, report, log);
}

ArchiveLoad ReadNewestArchive(IArchiveFileSystem& files, const ArchivePaths& paths, const ArchiveCipher& cipher,
                              std::int64_t userId) {
  ArchiveLoad load;
  const std::string order[] = {paths.Main(), paths.Temporary(), paths.Backup()};
  std::vector<ArchiveElementReport> chosenReport;
  for (const auto& path : order) {
    files.RemoveLeftovers(path);
    ArchiveCandidate c;
    c.path = path;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (files.Exists(path)) {
      c.present = true;
      bytes = files.ReadAll(path);
    }
    std::shared_ptr<ArchiveContainer> archive;
    std::vector<ArchiveElementReport> report;
    if (bytes) archive = DecodeArchive(*bytes, cipher, &report, false);
    if (archive) {
      c.decoded = true;
      c.progress = archive->progress;
      c.userId = archive->userId;
      if (archive->userId != userId) {
        if (!load.foreign) load.foreignUserId = archive->userId;
        load.foreign = true;
      } else if (!load.archive || archive->progress > load.archive->progress) {
        load.archive = std::move(archive);
        load.bytes = std::move(*bytes);
        load.path = path;
        chosenReport = std::move(report);
      }
    } else if (c.present) {
      Engine::Debug::LogWarning("The archive file '" + path + "' does not decode");
    }
    load.candidates.push_back(c);
  }
  // Only the copy in use tells of the records it drops.
  for (const auto& e : chosenReport)
    if (!e.kept) Engine::Debug::LogError(e.type + "存档数据存在错误：" + e.reason);
  return load;
}

}  // namespace ZEL::App::Storage
