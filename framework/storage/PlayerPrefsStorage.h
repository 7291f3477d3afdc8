#pragma once
// One preference string per name: the stored bytes as Base64 text (standard
// alphabet, with padding) under the key `filename`.
#include "framework/storage/IStorage.h"

namespace ZEL::Core::Storage {

class PlayerPrefsStorage : public IStorage {
 public:
  // Empties the key's string (the key itself remains).
  void Delete(const std::string& filename) override;
  // Whether the key's string is not empty.
  bool FileExists(const std::string& filename) override;
  // Always "".
  std::string GetFullPath(const std::string& filename) override;
  // Saves the preference store.
  void WriteToDisk() override;

  static std::string ToBase64(std::span<const std::uint8_t> bytes);
  // None for text that is not canonical padded Base64.
  static std::optional<std::vector<std::uint8_t>> FromBase64(const std::string& text);

 protected:
  bool WriteRecord(const std::string& filename, std::span<const std::uint8_t> bytes) override;
  std::optional<std::vector<std::uint8_t>> ReadRecord(const std::string& filename) override;
};

}  // namespace ZEL::Core::Storage
