#pragma once
// Digests. MD5 (RFC 1321) as 32 lower-case hexadecimal digits, two per byte
// in digest order. Used as a file check and a request signature, never as a
// password hash.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace ZEL::Core::Utils {

using Md5Digest = std::array<std::uint8_t, 16>;

// Incremental MD5, for data that arrives in pieces (a file read back).
class Md5Hasher {
 public:
  Md5Hasher();
  ~Md5Hasher();
  Md5Hasher(const Md5Hasher&) = delete;
  Md5Hasher& operator=(const Md5Hasher&) = delete;

  void Update(const void* data, std::size_t size);
  // The digest of everything given; the hasher then starts afresh.
  Md5Digest Final();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

class SecurityUtil {
 public:
  SecurityUtil() = delete;

  // MD5 of the text's UTF-8 bytes.
  static std::string MD5(std::string_view input);
  static std::string MD5(std::span<const std::uint8_t> input);

  static Md5Digest MD5Digest(std::span<const std::uint8_t> input);
  static std::string ToHex(std::span<const std::uint8_t> bytes);
};

}  // namespace ZEL::Core::Utils
