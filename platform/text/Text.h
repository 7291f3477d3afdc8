#pragma once
// Text helpers. Every string at rest is UTF-8 (std::string). Where the game
// counts, indexes or cuts text it counts UTF-16 code units, as its data was
// authored that way: a Chinese character is one unit, a character outside the
// basic plane (an emoji) is two. All such counting goes through this module.
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::Utf16 {

// UTF-8 to UTF-16. Invalid bytes become U+FFFD, one per bad byte.
std::u16string ToUtf16(std::string_view utf8);
// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view utf16);

// Length in UTF-16 code units.
std::size_t Utf16Length(std::string_view utf8);

// Substring by UTF-16 code units [start, start + length), clamped to the text.
// A cut through a surrogate pair keeps the whole character out.
std::string Utf16Substring(std::string_view utf8, std::size_t start,
                           std::size_t length = std::u16string::npos);

// Index in UTF-16 code units of the first `needle` at or after UTF-16 index
// `from`, or -1.
long long Utf16IndexOf(std::string_view utf8, std::string_view needle, std::size_t from = 0);

// Byte offset in the UTF-8 text of UTF-16 index `index` (clamped to the end).
std::size_t Utf8OffsetOfUtf16Index(std::string_view utf8, std::size_t index);

// Decodes one code point at `pos`, advancing `pos`. Invalid bytes give U+FFFD.
char32_t DecodeUtf8(std::string_view utf8, std::size_t& pos);
// Appends the UTF-8 form of `cp`.
void AppendUtf8(std::string& out, char32_t cp);

// True when the bytes are strict UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF (the rules DecodeUtf8 applies).
bool IsValidUtf8(std::string_view utf8);

// Number of code points.
std::size_t CodePointCount(std::string_view utf8);

}  // namespace Engine::Utf16
