/*
 * Walks UTF-8 text one code point at a time and builds trimming and escaping on that walk. The
 * internal decoder marks a malformed byte with a value outside the Unicode range, so trimming
 * keeps such bytes and escaping can print them, while the public decoder turns the mark into
 * U+FFFD. Positions are byte offsets, and the views returned point into the caller's text, which
 * must outlive them.
 */
#include "protocol/TextRules.h"

#include <cstdint>

namespace ZEL::Protocol {
namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one code point at `pos` and advances past it; malformed input gives
// kInvalid and advances by one byte (such bytes are never white space).
char32_t Decode(std::string_view s, std::size_t& pos) {
  // The caller has to keep pos below s.size(). Without the cast, a signed char would make bytes
  // from 0x80 up negative and they would pass as ASCII below.
  const auto b0 = static_cast<unsigned char>(s[pos]);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++pos;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++pos;
    return kInvalid;
  }
  if (pos + static_cast<std::size_t>(extra) >= s.size()) {
    ++pos;
    return kInvalid;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kInvalid;
    }
    // Each continuation byte adds six bits: C2 A0 starts as 0x02 and becomes (0x02 << 6) | 0x20 =
    // 0xA0.
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace

char32_t DecodeCodePoint(std::string_view utf8, std::size_t& pos) {
  const char32_t cp = Decode(utf8, pos);
  return cp == kInvalid ? char32_t{0xFFFD} : cp;
}

bool IsWhiteSpace(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 ||
         cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
         cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

bool IsBlank(std::string_view utf8) { return TrimWhiteSpace(utf8).empty(); }

std::string_view TrimWhiteSpace(std::string_view utf8) {
  std::size_t pos = 0;
  // The value size() means that nothing to keep was found yet; a real start is always below it.
  std::size_t first = utf8.size();
  std::size_t last = 0;  // one past the last non-space code point
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const char32_t cp = Decode(utf8, pos);
    if (cp == kInvalid || !IsWhiteSpace(cp)) {
      if (first == utf8.size()) first = start;
      last = pos;
    }
  }
  if (first == utf8.size()) return {};
  return utf8.substr(first, last - first);
}

std::string EscapeControls(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const char32_t cp = Decode(utf8, pos);
    if (cp == '\n' || cp == '\r' || cp == '\t') {
      out += cp == '\n' ? "\\n" : cp == '\r' ? "\\r" : "\\t";
    } else if (cp == kInvalid || cp < 0x20 || cp == 0x7F) {
      const auto b = static_cast<unsigned char>(utf8[start]);
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else if (cp >= 0x80 && cp <= 0x9F) {
      out += "\\u00";
      out += kHex[cp >> 4];
      out += kHex[cp & 15];
    } else {
      out.append(utf8.substr(start, pos - start));
    }
  }
  return out;
}

std::vector<std::string_view> SplitKeepEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    // The rest after the last separator counts even when empty: "a,," gives "a", "" and "", and an
    // empty text gives one empty piece.
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace ZEL::Protocol
