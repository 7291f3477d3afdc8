/*
 * Converts between UTF-8 and UTF-16 and answers questions about UTF-16 positions in text stored as
 * UTF-8. ToUtf16 and the length, offset and code point functions all step through a text with
 * DecodeUtf8, so they agree on how damaged bytes count. Utf16Substring and Utf16IndexOf turn unit
 * positions into byte offsets first and then work on bytes. No position is cached, so such a
 * lookup walks the text from its start. IsValidUtf8 has its own faster scan, which must accept the
 * same sequences as DecodeUtf8.
 */
#include "platform/text/Text.h"

#include <cstring>

namespace Engine::Utf16 {

// `pos` must be below s.size(), as the first byte is read unchecked. Every path moves `pos`
// forward, which is what ends the callers' loops. Example: E4 B8 AD starts as 4, becomes 0x138,
// then 0x4E2D, and `pos` grows by 3.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return 0xFFFD;
  }
  if (pos + extra >= s.size()) {  // cut short
    // A failure steps over one byte only, so decoding resumes at the very next one: E4 B8 at the
    // end of a text gives two U+FFFD.
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // `min` catches overlong forms: C0 80 decodes to 0, below 0x80. Lead bytes F5 to F7 pass the bit
  // tests above and are stopped by the upper limit.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += extra + 1;
  return cp;
}

// `cp` is not checked, so it must be no surrogate and at most U+10FFFF; ToUtf8 replaces lone
// surrogates before it calls this.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  // Enough for any input: a character of one to three bytes gives one unit, one of four bytes
  // gives two.
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    const char32_t cp = DecodeUtf8(s, pos);
    if (cp >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600: its top bits, 0x3D, give D83D and its low ten, 0x200, give
      // DE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::size_t Utf16Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < s.size();) n += DecodeUtf8(s, pos) >= 0x10000 ? 2 : 1;
  return n;
}

std::size_t Utf8OffsetOfUtf16Index(std::string_view s, std::size_t index) {
  std::size_t units = 0, pos = 0;
  while (pos < s.size() && units < index) {
    std::size_t next = pos;
    const char32_t cp = DecodeUtf8(s, next);
    const std::size_t w = cp >= 0x10000 ? 2 : 1;
    // In "a", emoji, "b", index 2 stops at byte 1, before the emoji, while index 3 gives byte 5.
    if (units + w > index) break;  // index falls inside a surrogate pair
    units += w;
    pos = next;
  }
  return pos;
}

std::string Utf16Substring(std::string_view s, std::size_t start, std::size_t length) {
  const std::size_t b = Utf8OffsetOfUtf16Index(s, start);
  if (length == std::u16string::npos) return std::string(s.substr(b));
  const std::size_t e = b + Utf8OffsetOfUtf16Index(s.substr(b), length);
  return std::string(s.substr(b, e - b));
}

long long Utf16IndexOf(std::string_view s, std::string_view needle, std::size_t from) {
  const std::size_t b = Utf8OffsetOfUtf16Index(s, from);
  // A byte search suits valid UTF-8, where lead and continuation bytes differ, so a match cannot
  // begin inside a character. An empty needle matches right at `b`.
  const std::size_t hit = s.find(needle, b);
  if (hit == std::string_view::npos) return -1;
  return static_cast<long long>(Utf16Length(s.substr(0, hit)));
}

std::size_t CodePointCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < s.size(); ++n) DecodeUtf8(s, pos);
  return n;
}

bool IsValidUtf8(std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    // Runs of ASCII, eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (w & 0x8080808080808080ull) break;
      i += 8;
    }
    // The loop above may have used up the text, and p[i] must not be read then.
    if (i >= n) break;
    // Runs of three-byte characters (most Chinese text), one load each.
    while (i + 4 <= n) {
      std::uint32_t w;
      std::memcpy(&w, p + i, 4);
      // Relies on a little-endian load, with the first byte lowest. The fourth byte is loaded but
      // not tested, so a three-byte character that ends the text goes through the slower branch
      // below.
      if ((w & 0x00C0C0F0u) != 0x008080E0u) break;
      const std::uint32_t b0 = w & 0xFF, b1 = (w >> 8) & 0xFF;
      if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0)) return false;  // overlong, surrogate
      i += 3;
    }
    if (i >= n) break;
    const unsigned char b0 = p[i];
    if (b0 < 0x80) {
      ++i;
    } else if ((b0 & 0xF0) == 0xE0) {
      if (n - i < 3) return false;
      const unsigned char b1 = p[i + 1];
      if ((b1 & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80) return false;
      if (b0 == 0xE0 && b1 < 0xA0) return false;   // overlong
      if (b0 == 0xED && b1 >= 0xA0) return false;  // surrogate
      i += 3;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      // C0 and C1 are kept out of this branch because they could only start overlong forms of
      // ASCII.
      if (n - i < 2 || (p[i + 1] & 0xC0) != 0x80) return false;
      i += 2;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      if (n - i < 4) return false;
      const unsigned char b1 = p[i + 1];
      if ((b1 & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80 || (p[i + 3] & 0xC0) != 0x80) return false;
      if (b0 == 0xF0 && b1 < 0x90) return false;   // overlong
      if (b0 == 0xF4 && b1 >= 0x90) return false;  // above U+10FFFF
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace Engine::Utf16
