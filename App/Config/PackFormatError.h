#pragma once
// The one error kind of the configuration pack: every way in which the pack's
// bytes can be wrong raises it, with the cause as a kind and a readable text.
#include <exception>
#include <string>
#include <string_view>

namespace cfg {

class PackFormatError : public std::exception {
 public:
  enum class Kind {
    ReadPastEnd,         // a value needs more bytes than the entry has left
    NegativeListCount,   // a list, row or entry count below zero
    UnknownTypeId,       // a polymorphic value whose id no subtype has
    OneRowCount,         // the one-row table holds another count than 1
    DuplicateKey,        // two rows of one table share a key
    CutContainer,        // the pack ends inside its header, a name, a length or an entry
    BadNamePrefix,       // an entry name's length prefix is too long or negative
    NegativeEntryLength, // an entry declares a negative length
    DuplicateEntry,      // two entries share a name
    MissingEntry,        // a table's entry is not in the pack
    TrailingBytes,       // bytes after the last entry, or left unread at the end of an entry
  };

  PackFormatError(Kind kind, std::string detail);

  Kind GetKind() const { return _kind; }
  const std::string& Detail() const { return _detail; }
  // The pack entry whose table was being read, once the registry knows it.
  const std::string& Entry() const { return _entry; }
  void SetEntry(std::string_view entry);

  const char* what() const noexcept override { return _what.c_str(); }

  static const char* KindName(Kind kind);

 private:
  void Compose();

  Kind _kind;
  std::string _detail;
  std::string _entry;
  std::string _what;
};

}  // namespace cfg
