#pragma once
// Cursor over the bytes of one pack entry. Values are written back to back
// with no tags: the schema says what comes next, and each read consumes exactly
// its own bytes. A read that needs more bytes than are left raises
// PackFormatError and leaves the position where it was.
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "App/Config/ConfigTypes.h"
#include "App/Config/PackFormatError.h"

namespace cfg {

static_assert(std::endian::native == std::endian::little, "the pack reader assumes a little-endian host");

// The reads are small and hot: inlined into the generated row readers.
#if defined(__GNUC__)
#define CFG_READ_INLINE inline __attribute__((always_inline))
#else
#define CFG_READ_INLINE inline
#endif

// UTF-8 bytes to text; malformed sequences become U+FFFD.
std::string DecodeUtf8Text(const std::uint8_t* p, std::size_t n);

class ConfigReader {
 public:
  // Reads `length` bytes of `owner` from `offset`, in place (no copy).
  ConfigReader(SharedBytes owner, std::size_t offset, std::size_t length);
  // Reads all of `bytes`, in place.
  explicit ConfigReader(SharedBytes bytes);
  // Takes the bytes over (for tests and tools).
  explicit ConfigReader(ByteBuffer bytes);

  std::int32_t ReadInt();
  // Row and list counts: the same bytes and decoding as ReadInt.
  std::int32_t ReadSize() { return ReadInt(); }
  std::int64_t ReadLong();
  float ReadFloat();
  bool ReadBool();
  // A byte length, then that much UTF-8. A length of zero or less is the
  // empty text. Malformed UTF-8 becomes U+FFFD; decoding never fails.
  std::string ReadString();
  Vector2 ReadVector2();
  Vector3 ReadVector3();

  // The count of a list: ReadSize, bounded by the bytes still unread. A
  // negative count fails.
  std::int32_t ReadListCount();

  // Unread bytes.
  std::int32_t Size() const {
    const std::size_t left = _end - _pos;
    return left > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(left);
  }
  std::size_t Position() const { return _pos; }
  std::size_t Length() const { return _end; }

 private:
  void Need(std::size_t n) const {
    if (_end - _pos < n) FailPastEnd(n);
  }
  [[noreturn]] void FailPastEnd(std::size_t n) const;

  SharedBytes _owner;
  const std::uint8_t* _data = nullptr;
  std::size_t _pos = 0;
  std::size_t _end = 0;
};

CFG_READ_INLINE std::int32_t ConfigReader::ReadInt() {
  Need(1);
  const std::uint8_t* p = _data + _pos;
  const std::uint32_t b0 = p[0];
  std::uint32_t v;
  if (b0 < 0x80) {
    _pos += 1;
    return static_cast<std::int32_t>(b0);
  } else if (b0 < 0xC0) {
    Need(2);
    v = ((b0 & 0x3F) << 8) | p[1];
    _pos += 2;
  } else if (b0 < 0xE0) {
    Need(3);
    v = ((b0 & 0x1F) << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    _pos += 3;
  } else if (b0 < 0xF0) {
    Need(4);
    v = ((b0 & 0x0F) << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    _pos += 4;
  } else {
    Need(5);  // the low bits of the first byte carry nothing here
    v = (std::uint32_t{p[1]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 8) | p[4];
    _pos += 5;
  }
  return static_cast<std::int32_t>(v);
}

CFG_READ_INLINE float ConfigReader::ReadFloat() {
  Need(4);
  float f;
  std::memcpy(&f, _data + _pos, 4);
  _pos += 4;
  return f;
}

CFG_READ_INLINE bool ConfigReader::ReadBool() {
  Need(1);
  return _data[_pos++] != 0;
}

CFG_READ_INLINE std::string ConfigReader::ReadString() {
  const std::int32_t n = ReadInt();
  if (n <= 0) return {};
  Need(static_cast<std::size_t>(n));
  const std::uint8_t* p = _data + _pos;
  std::string s = DecodeUtf8Text(p, static_cast<std::size_t>(n));
  _pos += static_cast<std::size_t>(n);
  return s;
}

inline Vector2 ConfigReader::ReadVector2() {
  Vector2 v;
  v.x = ReadFloat();
  v.y = ReadFloat();
  return v;
}

inline Vector3 ConfigReader::ReadVector3() {
  Vector3 v;
  v.x = ReadFloat();
  v.y = ReadFloat();
  v.z = ReadFloat();
  return v;
}

CFG_READ_INLINE std::int32_t ConfigReader::ReadListCount() {
  std::int32_t n = ReadSize();
  const std::int32_t left = Size();
  if (n > left) n = left;
  if (n < 0) {
    throw PackFormatError(PackFormatError::Kind::NegativeListCount,
                          "negative list count " + std::to_string(n) + " before offset " + std::to_string(_pos));
  }
  return n;
}

}  // namespace cfg
