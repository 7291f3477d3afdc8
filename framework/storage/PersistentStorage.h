#pragma once
// One file per name in "UserData" under the persistent data folder, written
// atomically (the old file stays whole when a write fails).
//
// A name is one plain file name: an empty name, "." or "..", or a name with
// "/", "\", ".." or a NUL character in it throws std::invalid_argument, so a
// caller's name never reaches outside the folder.
#include "framework/storage/IStorage.h"

namespace ZEL::Core::Storage {

class PersistentStorage : public IStorage {
 public:
  // Deletes the file when it exists.
  void Delete(const std::string& filename) override;
  bool FileExists(const std::string& filename) override;
  // <persistent data folder>/UserData/<filename>
  std::string GetFullPath(const std::string& filename) override;
  // Nothing: files are written at once.
  void WriteToDisk() override {}

  // Throws std::invalid_argument for a name that is not one plain file name.
  static void CheckName(const std::string& filename);

 protected:
  bool WriteRecord(const std::string& filename, std::span<const std::uint8_t> bytes) override;
  std::optional<std::vector<std::uint8_t>> ReadRecord(const std::string& filename) override;
};

}  // namespace ZEL::Core::Storage
