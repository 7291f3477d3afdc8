/*
 * Encodes values into a growing byte buffer and joins named buffers into one container.
 * ConfigWriter appends values with no tags or padding, so the order of calls is the layout, and a
 * reader has to ask for the same types in the same order. PackWriter keeps copies of the buffers
 * it is given, and Finish writes them out in the order they were added.
 */
#include "App/Config/ConfigWriter.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace cfg {

// The range tests use the unsigned bit pattern, so a negative value falls into the last branch and
// takes five bytes: -1 becomes F0 FF FF FF FF.
void ConfigWriter::WriteInt(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  if (v < 0x80) {
    _bytes.push_back(static_cast<std::uint8_t>(v));
  } else if (v < 0x4000) {
    // The limit of 0x4000 keeps v >> 8 below 0x40, clear of the marker bits. 300 is 0x012C and
    // becomes 81 2C.
    _bytes.push_back(static_cast<std::uint8_t>(0x80 | (v >> 8)));
    _bytes.push_back(static_cast<std::uint8_t>(v));
  } else if (v < 0x200000) {
    _bytes.push_back(static_cast<std::uint8_t>(0xC0 | (v >> 16)));
    _bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    _bytes.push_back(static_cast<std::uint8_t>(v));
  } else if (v < 0x10000000) {
    _bytes.push_back(static_cast<std::uint8_t>(0xE0 | (v >> 24)));
    _bytes.push_back(static_cast<std::uint8_t>(v >> 16));
    _bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    _bytes.push_back(static_cast<std::uint8_t>(v));
  } else {
    _bytes.push_back(0xF0);
    _bytes.push_back(static_cast<std::uint8_t>(v >> 24));
    _bytes.push_back(static_cast<std::uint8_t>(v >> 16));
    _bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    _bytes.push_back(static_cast<std::uint8_t>(v));
  }
}

void ConfigWriter::WriteLong(std::int64_t value) {
  const auto v = static_cast<std::uint64_t>(value);
  // (payload bytes after the first, marker bits of the first byte)
  int follow;
  std::uint8_t marker;
  if (v < (1ull << 7)) {
    follow = 0, marker = 0x00;
  } else if (v < (1ull << 14)) {
    follow = 1, marker = 0x80;
  } else if (v < (1ull << 21)) {
    follow = 2, marker = 0xC0;
  } else if (v < (1ull << 28)) {
    follow = 3, marker = 0xE0;
  } else if (v < (1ull << 35)) {
    follow = 4, marker = 0xF0;
  } else if (v < (1ull << 42)) {
    follow = 5, marker = 0xF8;
  } else if (v < (1ull << 49)) {
    follow = 6, marker = 0xFC;
  } else if (v < (1ull << 56)) {
    // From here on the first byte is all marker with no room for payload, so the value goes whole
    // into the seven bytes after it, or eight after 0xFF.
    _bytes.push_back(0xFE);
    for (int i = 6; i >= 0; --i) _bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return;
  } else {
    _bytes.push_back(0xFF);
    for (int i = 7; i >= 0; --i) _bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return;
  }
  // The first byte holds the marker and the highest payload bits. For 20000 (0x4E20), follow is 2
  // and v >> 16 is 0, which gives C0 4E 20.
  _bytes.push_back(static_cast<std::uint8_t>(marker | (v >> (8 * follow))));
  for (int i = follow - 1; i >= 0; --i) _bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Copies the float's bytes in host order; ConfigReader::ReadFloat copies them back the same way.
void ConfigWriter::WriteFloat(float f) { WriteRaw(&f, 4); }

// The prefix counts bytes, not characters, and has to fit the signed 32-bit length that ReadString
// decodes.
void ConfigWriter::WriteString(std::string_view s) {
  if (s.size() > 0x7FFFFFFF) throw std::length_error("text too long for the pack");
  WriteInt(static_cast<std::int32_t>(s.size()));
  WriteRaw(s.data(), s.size());
}

void ConfigWriter::WriteVector2(const Vector2& v) {
  WriteFloat(v.x);
  WriteFloat(v.y);
}

void ConfigWriter::WriteVector3(const Vector3& v) {
  WriteFloat(v.x);
  WriteFloat(v.y);
  WriteFloat(v.z);
}

void ConfigWriter::WriteRaw(const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  _bytes.insert(_bytes.end(), p, p + n);
}

// Names have to be unique across calls, because ConfigPack::Parse rejects a pack in which two are
// equal.
void PackWriter::AddEntry(std::string_view name, const ByteBuffer& bytes) {
  _entries.push_back({std::string(name), bytes});
}

namespace {
void PutInt32(ByteBuffer& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace

ByteBuffer PackWriter::Finish() const {
  if (_entries.size() > 0x7FFFFFFF) throw std::length_error("too many pack entries");
  ByteBuffer out;
  PutInt32(out, static_cast<std::int32_t>(_entries.size()));
  // Parse ignores this word's value but still consumes four bytes for it, so leaving it out would
  // shift every entry.
  PutInt32(out, 0);
  for (const Entry& e : _entries) {
    if (e.name.size() > 0x7FFFFFFF || e.bytes.size() > 0x7FFFFFFF) throw std::length_error("pack entry too large");
    auto n = static_cast<std::uint32_t>(e.name.size());
    // The body runs at least once, so an empty name still gets its length byte 00. A length of 300
    // goes out as AC 02, lowest group first, with the high bit meaning that more follows.
    do {
      std::uint8_t b = n & 0x7F;
      n >>= 7;
      if (n) b |= 0x80;
      out.push_back(b);
    } while (n);
    out.insert(out.end(), e.name.begin(), e.name.end());
    PutInt32(out, static_cast<std::int32_t>(e.bytes.size()));
    out.insert(out.end(), e.bytes.begin(), e.bytes.end());
  }
  return out;
}

}  // namespace cfg
