#include "App/Config/ConfigReader.h"

#include <utility>

#include "platform/Text.h"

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
    const std::uint8_t b0 = p[i];
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra;
    std::uint32_t cp;
    std::uint32_t min;
    if ((b0 & 0xE0) == 0xC0) {
      extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (n - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const std::uint8_t b = p[i + k];
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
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
  for (std::size_t pos = 0; pos < raw.size();) Engine::Text::AppendUtf8(out, Engine::Text::DecodeUtf8(raw, pos));
  return out;
}

}  // namespace cfg
