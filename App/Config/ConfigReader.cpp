/*
 * Sets up a reader's window on a shared buffer and holds the larger parts of reading: long
 * integers, the past-end error and text decoding. The other constructors funnel into the first
 * one, which fixes the window that every later read is checked against.
 */
#include "App/Config/ConfigReader.h"

#include <utility>

#include "platform/text/Text.h"

namespace cfg {

// A window outside the buffer is clamped, not rejected: on 10 bytes, offset 8 with length 5 leaves
// 2 readable bytes. The offset is clamped first so that size - offset cannot wrap.
ConfigReader::ConfigReader(SharedBytes owner, std::size_t offset, std::size_t length) : _owner(std::move(owner)) {
  const std::size_t size = _owner ? _owner->size() : 0;
  if (offset > size) offset = size;
  if (length > size - offset) length = size - offset;
  _data = _owner ? _owner->data() + offset : nullptr;
  _end = length;
}

ConfigReader::ConfigReader(SharedBytes bytes) : ConfigReader(bytes, 0, bytes ? bytes->size() : 0) {}

ConfigReader::ConfigReader(ByteBuffer bytes) : ConfigReader(std::make_shared<const ByteBuffer>(std::move(bytes))) {}

// The leading one bits of the first byte tell how many bytes follow, and the payload runs from
// high to low. Bytes 81 2C start with v = 1, then (1 << 8) | 0x2C = 300.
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
  // Checking the whole length before _pos moves leaves the position on the value's first byte when
  // it is cut short.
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
  const std::string_view raw(reinterpret_cast<const char*>(p), n);
  if (Engine::Utf16::IsValidUtf8(raw)) return std::string(raw);
  std::string out;
  out.reserve(n + 8);
  // The loop has no step of its own and relies on DecodeUtf8 to advance pos.
  for (std::size_t pos = 0; pos < raw.size();) Engine::Utf16::AppendUtf8(out, Engine::Utf16::DecodeUtf8(raw, pos));
  return out;
}

}  // namespace cfg
