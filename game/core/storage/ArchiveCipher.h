#pragma once
// The archive's sealing: salt (32 bytes) || IV (32 bytes) || ciphertext,
// where the ciphertext is Rijndael with a 256-bit block and a 256-bit key in
// CBC mode with PKCS#7 padding, and the key is PBKDF2-HMAC-SHA1 over the
// password's bytes and the salt, 1000 rounds, 32 bytes.
//
// A cipher draws one random salt on its first Seal and keeps it (and the
// key derived from it) for its life: every Seal after that only draws a
// fresh IV. Opening derives the key of a file's salt once and keeps the
// last few, so files sealed by this cipher open without a derivation.
//
// Const operations may run on any thread at once; copies share the keys.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/storage/ArchivePassword.h"

namespace ZEL::App::Storage {

class Rijndael256;

class ArchiveCipher {
 public:
  static constexpr std::size_t kSaltBytes = 32;
  static constexpr std::size_t kIvBytes = 32;
  static constexpr int kIterations = 1000;
  // Keys kept for opening files of other salts.
  static constexpr std::size_t kKeptKeys = 4;

  explicit ArchiveCipher(ArchivePassword password);

  // std::runtime_error when no random bytes can be had.
  std::vector<std::uint8_t> Seal(std::string_view plain) const;
  // Seal with the salt and IV given (known-answer tests).
  std::vector<std::uint8_t> Seal(std::string_view plain, std::span<const std::uint8_t> salt,
                                 std::span<const std::uint8_t> iv) const;
  // None when the bytes are too short, not whole blocks, or badly padded
  // (a wrong password shows as bad padding nearly always).
  std::optional<std::string> Open(std::span<const std::uint8_t> sealed) const;
  // What Open would say about the bytes' shape alone: too short or not
  // whole blocks (damage, whatever the password).
  static bool WellFormed(std::span<const std::uint8_t> sealed);

  // Key derivations this cipher and its copies have run (tests, benchmarks).
  int Derivations() const;

 private:
  using Salt = std::array<std::uint8_t, kSaltBytes>;
  struct Keys;
  std::shared_ptr<const Rijndael256> CipherFor(std::span<const std::uint8_t> salt) const;
  std::shared_ptr<Keys> _keys;
};

}  // namespace ZEL::App::Storage
