#pragma once
// The pack container: a little-endian entry count, an ignored second header
// word, then per entry a name (7-bit length prefix, UTF-8), a little-endian
// byte length and the bytes. Parsing splits the pack into named entries that
// read the pack's own buffer in place.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "App/Config/ConfigReader.h"
#include "App/Config/ConfigTypes.h"

namespace cfg {

struct PackEntry {
  std::string name;
  SharedBytes owner;
  std::size_t offset = 0;
  std::size_t length = 0;

  ConfigReader Reader() const { return ConfigReader(owner, offset, length); }
};

class ConfigPack {
 public:
  // Splits `bytes` into entries. Raises PackFormatError when the container is
  // cut short, the entry count or a length is negative, a name's length prefix
  // is malformed, an entry runs past the end of the pack, two entries share a
  // name, or bytes follow the last entry the header counts.
  static ConfigPack Parse(SharedBytes bytes);

  // The entries in pack order.
  const std::vector<PackEntry>& Entries() const { return _entries; }
  const PackEntry* Find(std::string_view name) const;
  // A reader over the named entry; PackFormatError (MissingEntry) when absent.
  ConfigReader Reader(std::string_view name) const;
  std::size_t ByteSize() const { return _bytes ? _bytes->size() : 0; }

 private:
  SharedBytes _bytes;
  std::vector<PackEntry> _entries;
  std::unordered_map<std::string, std::size_t> _index;
};

}  // namespace cfg
