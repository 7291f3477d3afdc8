/*
 * Maps a record name to a file path and reads, writes or deletes that file. Each operation gets
 * its path from GetFullPath, which checks the name first, so a bad name throws before the disk is
 * touched. An absent file reads as no record, while one that exists but cannot be read raises the
 * corruption error.
 */
#include "framework/storage/PersistentStorage.h"

#include <filesystem>

#include "framework/utils/FileUtil.h"
#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace ZEL::Core::Storage {

namespace fs = std::filesystem;

void PersistentStorage::CheckName(const std::string& filename) {
  // The explicit length 3 keeps the NUL in the searched set. The ".." search refuses it anywhere,
  // so "a..b" is rejected too.
  const bool bad = filename.empty() || filename == "." || filename.find("..") != std::string::npos ||
                   filename.find_first_of(std::string("/\\\0", 3)) != std::string::npos;
  if (bad) throw std::invalid_argument("Invalid storage name \"" + filename + "\": it must be a plain file name.");
}

std::string PersistentStorage::GetFullPath(const std::string& filename) {
  // Must precede the join: the path operator drops its left side when the right side is absolute.
  CheckName(filename);
  return (fs::path(Engine::Application::persistentDataPath()) / "UserData" / filename).string();
}

bool PersistentStorage::FileExists(const std::string& filename) {
  std::error_code ec;
  return fs::is_regular_file(GetFullPath(filename), ec);
}

void PersistentStorage::Delete(const std::string& filename) {
  const std::string path = GetFullPath(filename);
  std::error_code ec;
  // When remove returns false without an error, the file was already gone, and nothing is logged.
  if (fs::is_regular_file(path, ec) && !fs::remove(path, ec) && ec) {
    Engine::Debug::LogError("Could not delete '" + path + "': " + ec.message());
  }
}

bool PersistentStorage::WriteRecord(const std::string& filename, std::span<const std::uint8_t> bytes) {
  const std::string path = GetFullPath(filename);
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  // create_directories also returns false for a folder that already exists, so only the error code
  // tells a failure.
  if (ec) {
    Engine::Debug::LogError("Could not create the folder of '" + path + "': " + ec.message());
    return false;
  }
  return Utils::FileUtil::WriteFileWithMD5(path, bytes);
}

std::optional<std::vector<std::uint8_t>> PersistentStorage::ReadRecord(const std::string& filename) {
  const std::string path = GetFullPath(filename);
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  std::string error;
  const auto bytes = Engine::Files::ReadAll(path, &error);
  if (!bytes) throw Corrupt(filename, "the file could not be read (" + error + ")");
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace ZEL::Core::Storage
