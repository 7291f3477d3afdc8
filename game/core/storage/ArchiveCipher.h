#pragma once
// The archive's sealing: salt (32 bytes) || IV (32 bytes) || ciphertext,
// where the ciphertext is Rijndael with a 256-bit block and a 256-bit key in
// CBC mode with PKCS#7 padding, and the key is PBKDF2-HMAC-SHA1 over the
// password's bytes and the salt, 1000 rounds, 32 bytes. Every Seal draws a
// fresh random salt and IV.
//
// Const operations may run on any thread at once.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/storage/ArchivePassword.h"

namespace ZEL::App::Storage {

class ArchiveCipher {
 public:
  static constexpr std::size_t kSaltBytes = 32;
  static constexpr std::size_t kIvBytes = 32;
  static constexpr int kIterations = 1000;

  explicit ArchiveCipher(ArchivePassword password) : _password(std::move(password)) {}

  // std::runtime_error when no random bytes can be had.
  std::vector<std::uint8_t> Seal(std::string_view plain) const;
  // Seal with the salt and IV given (known-answer tests).
  std::vector<std::uint8_t> Seal(std::string_view plain, std::span<const std::uint8_t> salt,
                                 std::span<const std::uint8_t> iv) const;
  // None when the bytes are too short, not whole blocks, or badly padded
  // (a wrong password shows as bad padding nearly always).
  std::optional<std::string> Open(std::span<const std::uint8_t> sealed) const;

 private:
  std::vector<std::uint8_t> DeriveKey(std::span<const std::uint8_t> salt) const;
  ArchivePassword _password;
};

}  // namespace ZEL::App::Storage
