#pragma once
// The Rijndael block cipher, written from its definition, for the block
// sizes of 128 and 256 bits and keys of 128, 192 and 256 bits. The save
// archive uses a 256-bit block with a 256-bit key (Rijndael256); with a
// 128-bit block the same code is AES, which the tests hold against OpenSSL.
//
//   Rijndael256 cipher(key);                       // 32 key bytes
//   auto sealed = cipher.EncryptCbc(iv, plain);    // 32 IV bytes, PKCS#7 padding
//   auto opened = cipher.DecryptCbc(iv, sealed);   // none: bad length or padding
//
// Objects are immutable once built: one may be shared by threads.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ZEL::App::Storage {

class Rijndael {
 public:
  // blockBytes 16 or 32, key of 16, 24 or 32 bytes: else std::invalid_argument.
  Rijndael(std::span<const std::uint8_t> key, std::size_t blockBytes);

  std::size_t BlockSize() const { return static_cast<std::size_t>(_nb) * 4; }
  int Rounds() const { return _nr; }

  // One block each; in and out may be the same buffer.
  void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

  // Cipher-block chaining with PKCS#7 padding to whole blocks (a full block
  // of padding when the text fills its last block). The IV is one block
  // (else std::invalid_argument).
  std::vector<std::uint8_t> EncryptCbc(std::span<const std::uint8_t> iv, std::span<const std::uint8_t> plain) const;
  // None when the length is not a positive whole number of blocks or the
  // padding is malformed.
  std::optional<std::vector<std::uint8_t>> DecryptCbc(std::span<const std::uint8_t> iv,
                                                      std::span<const std::uint8_t> sealed) const;

 private:
  static constexpr int kMaxWords = 8 * 15;  // Nb * (Nr + 1) at its largest
  int _nb;                                  // block length in 32-bit columns
  int _nk;                                  // key length in 32-bit words
  int _nr;                                  // rounds
  std::array<std::uint32_t, kMaxWords> _encryptKeys{};
  std::array<std::uint32_t, kMaxWords> _decryptKeys{};
};

// The archive's cipher: a 256-bit block and a 256-bit key.
class Rijndael256 : public Rijndael {
 public:
  static constexpr std::size_t kBlockBytes = 32;
  static constexpr std::size_t kKeyBytes = 32;
  explicit Rijndael256(std::span<const std::uint8_t> key);
};

}  // namespace ZEL::App::Storage
