/*
 * Composes the error text from a fixed prefix, the entry name when one is set, and the detail, and
 * turns kinds into printable names. The text is stored so that what() can return it without
 * allocating.
 */
#include "App/Config/PackFormatError.h"

#include <utility>

namespace cfg {

PackFormatError::PackFormatError(Kind kind, std::string detail) : _kind(kind), _detail(std::move(detail)) {
  Compose();
}

// Rebuilds the text from its parts, so a second call replaces the entry name instead of adding
// another. Pointers taken from what() earlier may no longer be valid.
void PackFormatError::SetEntry(std::string_view entry) {
  _entry = entry;
  Compose();
}

void PackFormatError::Compose() {
  _what = "configuration pack: ";
  if (!_entry.empty()) _what += "entry \"" + _entry + "\": ";
  _what += _detail;
}

const char* PackFormatError::KindName(Kind kind) {
  switch (kind) {
    case Kind::ReadPastEnd: return "ReadPastEnd";
    case Kind::NegativeListCount: return "NegativeListCount";
    case Kind::UnknownTypeId: return "UnknownTypeId";
    case Kind::OneRowCount: return "OneRowCount";
    case Kind::DuplicateKey: return "DuplicateKey";
    case Kind::CutContainer: return "CutContainer";
    case Kind::BadNamePrefix: return "BadNamePrefix";
    case Kind::NegativeEntryLength: return "NegativeEntryLength";
    case Kind::DuplicateEntry: return "DuplicateEntry";
    case Kind::MissingEntry: return "MissingEntry";
    case Kind::TrailingBytes: return "TrailingBytes";
  }
  // Reached only by a value that matches none of the cases above.
  return "?";
}

}  // namespace cfg
