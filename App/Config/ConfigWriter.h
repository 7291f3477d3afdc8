#pragma once
// Writes values in the pack's byte forms (the shortest form of each compact
// integer). Used by the pack tools and by tests; the game never writes packs.
#include <cstdint>
#include <string_view>

#include "App/Config/ConfigTypes.h"

namespace cfg {

class ConfigWriter {
 public:
  void WriteInt(std::int32_t v);
  void WriteSize(std::int32_t n) { WriteInt(n); }
  void WriteLong(std::int64_t v);
  void WriteFloat(float f);
  void WriteBool(bool b) { _bytes.push_back(b ? 1 : 0); }
  void WriteString(std::string_view s);
  void WriteVector2(const Vector2& v);
  void WriteVector3(const Vector3& v);
  void WriteRaw(const void* data, std::size_t n);
  void WriteByte(std::uint8_t b) { _bytes.push_back(b); }

  const ByteBuffer& Bytes() const { return _bytes; }
  ByteBuffer Take() { return std::move(_bytes); }

 private:
  ByteBuffer _bytes;
};

// Builds a pack container: a little-endian entry count, a second header word,
// then per entry its name (7-bit length prefix, UTF-8), a little-endian byte
// length and the bytes.
class PackWriter {
 public:
  void AddEntry(std::string_view name, const ByteBuffer& bytes);
  ByteBuffer Finish() const;

 private:
  struct Entry {
    std::string name;
    ByteBuffer bytes;
  };
  std::vector<Entry> _entries;
};

}  // namespace cfg
