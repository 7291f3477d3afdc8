#include "App/Config/ConfigReader.h"

#include <utility>

#include "platform/text/Text.h"

namespace cfg {

namespace {

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF),
// the same rules as the text helpers' decoder.
bool IsValidUtf8(const std::uint8_t* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    // Runs of ASCII, eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    // Runs of three-byte characters (most Chinese text), one load each.
    while (i + 4 <= n) {
      std::uint32_t w;
      std::memcpy(&w, p + i, 4);
      if ((w & 0x00C0C0F0u) != 0x008080E0u) break;
      const std::uint32_t b0 = w & 0xFF, b1 = (w >> 8) & 0xFF;
      if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0)) return false;  // overlong, surrogate
      i += 3;
    }
    if (i >= n) break;
    const std::uint8_t b0 = p[i];
    if (b0 < 0x80) {
      ++i;
    } else if ((b0 & 0xF0) == 0xE0) {
      if (n - i < 3) return false;
      const std::uint8_t b1 = p[i + 1];
      if ((b1 & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80) return false;
      if (b0 == 0xE0 && b1 < 0xA0) return false;   // overlong
      if (b0 == 0xED && b1 >= 0xA0) return false;  // surrogate
      i += 3;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      if (n - i < 2 || (p[i + 1] & 0xC0) != 0x80) return false;
      i += 2;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      if (n - i < 4) return false;
      const std::uint8_t b1 = p[i + 1];
      if ((b1 & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80 || (p[i + 3] & 0xC0) != 0x80) return false;
      if (b0 == 0xF0 && b1 < 0x90) return false;   // overlong
      if (b0 == 0xF4 && b1 >= 0x90) return false;  // above U+10FFFF
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

ConfigReader::ConfigReader(SharedBytes owner, std::size_t offset, std::size_t length) : _owner(std::move(owner)) {
  const std::size_t size = _owner ? _owner->size() : 0;
  if (offset > size) offset = size;
  if (length > size - offset) length = size - offset;
  _data = _owner ? _owner->data() + offset : nullptr;
  _end = length;
}

ConfigReader::ConfigReader(SharedBytes bytes) : ConfigReader(bytes, 0, bytes ? bytes->size() : 0) {}

ConfigReader::ConfigReader(ByteBuffer bytes) : ConfigReader(std::make_shared<const ByteBuffer>(std::move(bytes))) {}

std::int64_t ConfigReader::ReadLong() {
  Need(1);
  const std::uint8_t* p = _data + _pos;
  const std::uint64_t b0 = p[0];
  std::size_t total;
  std::uint64_t v;
  if (b0 < 0x80) {
    total = 1, v = b0;
  } else if (b0 < 0xC0) {
    total = 2, v = b0 & 0x3F;
  } else if (b0 < 0xE0) {
    total = 3, v = b0 & 0x1F;
  } else if (b0 < 0xF0) {
    total = 4, v = b0 & 0x0F;
  } else if (b0 < 0xF8) {
    total = 5, v = b0 & 0x07;
  } else if (b0 < 0xFC) {
    total = 6, v = b0 & 0x03;
  } else if (b0 < 0xFE) {
    total = 7, v = b0 & 0x01;
  } else if (b0 == 0xFE) {
    total = 8, v = 0;
  } else {
    total = 9, v = 0;
  }
  Need(total);
  for (std::size_t i = 1; i < total; ++i) v = (v << 8) | p[i];
  _pos += total;
  return static_cast<std::int64_t>(v);
}

void ConfigReader::FailPastEnd(std::size_t n) const {
  throw PackFormatError(PackFormatError::Kind::ReadPastEnd,
                        "read past the end: " + std::to_string(n) + " byte(s) needed at offset " +
                            std::to_string(_pos) + ", " + std::to_string(_end - _pos) + " left");
}

std::string DecodeUtf8Text(const std::uint8_t* p, std::size_t n) {
  if (IsValidUtf8(p, n)) return std::string(reinterpret_cast<const char*>(p), n);
  const std::string_view raw(reinterpret_cast<const char*>(p), n);
  std::string out;
  out.reserve(n + 8);
  for (std::size_t pos = 0; pos < raw.size();) Engine::Utf16::AppendUtf8(out, Engine::Utf16::DecodeUtf8(raw, pos));
  return out;
}

}  // namespace cfg
