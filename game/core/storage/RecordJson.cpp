/*
 * Turns numbers and text into JSON literals and appends them to the writer's string. Numbers go
 * through std::to_chars, which ignores the locale; text is scanned once, with plain runs copied
 * whole and escapes put between them. Nothing here touches _first, so the commas depend on the
 * caller's Key and Element calls.
 */
#include "game/core/storage/RecordJson.h"

#include <cmath>

namespace ZEL::App::Storage {

void JsonWriter::Integer(std::int64_t v) {
  // The longest value takes 20 characters with its sign. to_chars writes no terminator, so r.ptr
  // marks the end.
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  _out.append(buffer, r.ptr);
}

void JsonWriter::Unsigned(std::uint64_t v) {
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  _out.append(buffer, r.ptr);
}

void JsonWriter::Double(double v) {
  if (!std::isfinite(v)) {
    Null();
    return;
  }
  char buffer[40];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  const std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));
  _out += text;
  // 5 comes out as "5" and becomes "5.0"; 1e+30 has its "e" already and stays.
  if (text.find_first_of(".eE") == std::string_view::npos) _out += ".0";
}

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n;
  std::uint32_t cp;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (d & 0x3F);
  }
  // Refuses overlong forms, values above U+10FFFF and surrogates: E0 80 80 gives cp 0, below
  // 0x800.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

}  // namespace

void JsonWriter::String(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  _out += '"';
  // Start of the run not yet copied; what stands before it is already in _out.
  std::size_t plainFrom = 0;
  auto flush = [&](std::size_t upTo) {
    if (upTo > plainFrom) _out.append(text.data() + plainFrom, upTo - plainFrom);
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      const std::size_t n = Utf8Length(text, i);
      if (n != 0) {
        i += n;
        continue;
      }
      flush(i);
      _out += "\xEF\xBF\xBD";
      // Only one byte is replaced, so a valid character starting at the next one is kept.
      plainFrom = ++i;
      continue;
    }
    flush(i);
    switch (c) {
      case '"': _out += "\\\""; break;
      case '\\': _out += "\\\\"; break;
      case '\n': _out += "\\n"; break;
      case '\r': _out += "\\r"; break;
      case '\t': _out += "\\t"; break;
      case '\b': _out += "\\b"; break;
      case '\f': _out += "\\f"; break;
      default:
        _out += "\\u00";
        _out += kHex[c >> 4];
        _out += kHex[c & 0xF];
    }
    plainFrom = ++i;
  }
  flush(text.size());
  _out += '"';
}

}  // namespace ZEL::App::Storage
