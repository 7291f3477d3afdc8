/*
 * Splits a configuration pack into named entries with a bounds-checked cursor, copying the names
 * but leaving the entry bytes in the shared buffer. Parse walks the container once from front to
 * back and fills both the entry vector and an index from name to vector position; Find and Reader
 * then answer lookups through that index. A malformed container throws before the pack is
 * returned, so a caller never holds a half-parsed one.
 */
#include "App/Config/ConfigPack.h"

#include <cstdint>
#include <utility>

namespace cfg {

namespace {

using Kind = PackFormatError::Kind;

// Every read checks the bytes left before it touches the buffer, and _pos only moves forward by
// bytes already checked. So _pos never passes _size, and the unsigned subtraction in Left() cannot
// wrap.
class ContainerCursor {
 public:
  explicit ContainerCursor(const ByteBuffer& bytes) : _p(bytes.data()), _size(bytes.size()) {}

  std::size_t Pos() const { return _pos; }
  std::size_t Left() const { return _size - _pos; }

  std::int32_t ReadInt32(const char* what) {
    if (Left() < 4) Cut(what, 4);
    std::uint32_t v = 0;
    // Assembling the value by shifts makes the result independent of the host's byte order: 2C 01
    // 00 00 gives 0x2C | (0x01 << 8) = 300.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{_p[_pos + i]} << (8 * i);
    _pos += 4;
    return static_cast<std::int32_t>(v);
  }

  // Unsigned, 7 bits per byte, lowest group first, at most five bytes.
  std::size_t ReadNameLength() {
    // Five groups of 7 bits carry 35 bits, so a 32-bit variable would lose the top ones before the
    // range check below could see them. Bytes AC 02 give 0x2C | (2 << 7) = 300.
    std::uint64_t v = 0;
    for (int i = 0; i < 5; ++i) {
      if (Left() < 1) Cut("an entry name's length", 1);
      const std::uint8_t b = _p[_pos++];
      v |= std::uint64_t{b & 0x7Fu} << (7 * i);
      if ((b & 0x80) == 0) {
        if (v > 0x7FFFFFFF) {
          throw PackFormatError(Kind::BadNamePrefix,
                                "entry name length prefix gives a negative length, before offset " + std::to_string(_pos));
        }
        return static_cast<std::size_t>(v);
      }
    }
    throw PackFormatError(Kind::BadNamePrefix,
                          "entry name length prefix longer than 5 bytes, before offset " + std::to_string(_pos));
  }

  const std::uint8_t* Take(std::size_t n, const char* what) {
    if (Left() < n) Cut(what, n);
    const std::uint8_t* p = _p + _pos;
    _pos += n;
    return p;
  }

 private:
  [[noreturn]] void Cut(const char* what, std::size_t need) const {
    throw PackFormatError(Kind::CutContainer, std::string("pack cut short in ") + what + ": " + std::to_string(need) +
                                                  " byte(s) needed at offset " + std::to_string(_pos) + ", " +
                                                  std::to_string(Left()) + " left");
  }

  const std::uint8_t* _p;
  std::size_t _size;
  std::size_t _pos = 0;
};

}  // namespace

ConfigPack ConfigPack::Parse(SharedBytes bytes) {
  static const ByteBuffer kEmpty;
  ConfigPack pack;
  pack._bytes = bytes;
  // A null buffer is parsed as an empty one, so it fails in the header read as CutContainer, with
  // 4 bytes needed and 0 left.
  ContainerCursor in(bytes ? *bytes : kEmpty);
  const std::int32_t count = in.ReadInt32("the header");
  if (count < 0) {
    throw PackFormatError(Kind::NegativeListCount, "negative entry count " + std::to_string(count) + " in the header");
  }
  in.ReadInt32("the header");  // second header word: not used
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t nameLength = in.ReadNameLength();
    const std::uint8_t* name = in.Take(nameLength, "an entry name");
    PackEntry entry;
    entry.name = DecodeUtf8Text(name, nameLength);
    const std::int32_t length = in.ReadInt32("an entry length");
    if (length < 0) {
      throw PackFormatError(Kind::NegativeEntryLength,
                            "entry \"" + entry.name + "\" declares a negative length " + std::to_string(length));
    }
    // Take would catch this too, but only here can the error name the entry and its declared
    // length.
    if (in.Left() < static_cast<std::size_t>(length)) {
      throw PackFormatError(Kind::CutContainer, "pack cut short in entry \"" + entry.name + "\": it declares " +
                                                    std::to_string(length) + " byte(s), " + std::to_string(in.Left()) +
                                                    " remain");
    }
    // Each entry shares ownership of the buffer and passes it on to its readers, so they stay
    // usable after the ConfigPack is gone.
    entry.owner = bytes;
    entry.offset = in.Pos();
    entry.length = static_cast<std::size_t>(length);
    in.Take(entry.length, "an entry");
    // The stored value is the position the entry is about to take, so this has to run before the
    // push_back, which also empties entry by moving it. Positions stay right when the vector
    // reallocates; pointers would not.
    if (!pack._index.emplace(entry.name, pack._entries.size()).second) {
      throw PackFormatError(Kind::DuplicateEntry, "two entries named \"" + entry.name + "\"");
    }
    pack._entries.push_back(std::move(entry));
  }
  // A count lower than the entries present leaves them here too.
  if (in.Left() > 0) {
    throw PackFormatError(Kind::TrailingBytes, std::to_string(in.Left()) + " byte(s) after the last of the " +
                                                   std::to_string(count) + " entries the header declares, at offset " +
                                                   std::to_string(in.Pos()));
  }
  return pack;
}

// The result points into _entries, so it must not outlive the pack's entries. An absent name gives
// null here, where Reader throws instead.
const PackEntry* ConfigPack::Find(std::string_view name) const {
  const auto it = _index.find(std::string(name));
  return it == _index.end() ? nullptr : &_entries[it->second];
}

ConfigReader ConfigPack::Reader(std::string_view name) const {
  const PackEntry* e = Find(name);
  if (!e) throw PackFormatError(Kind::MissingEntry, "no entry named \"" + std::string(name) + "\" in the pack");
  return e->Reader();
}

}  // namespace cfg
