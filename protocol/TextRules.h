#pragma once
// The few text rules the protocol helpers share: white space (the Unicode set
// that a trimmed input field drops, not only ASCII), blank tests, trimming and
// splitting without dropping empty pieces.
#include <string>
#include <string_view>
#include <vector>

namespace ZEL::Protocol {

bool IsWhiteSpace(char32_t cp);
// Empty, or only white space.
bool IsBlank(std::string_view utf8);
// Leading and trailing white space removed.
std::string_view TrimWhiteSpace(std::string_view utf8);
// Decodes the code point at `pos` and advances past it. A malformed byte
// gives U+FFFD and advances by one.
char32_t DecodeCodePoint(std::string_view utf8, std::size_t& pos);
// Splits at every code point for which `isSeparator` holds; empty pieces are
// dropped.
template <typename Predicate>
std::vector<std::string_view> SplitAtAny(std::string_view utf8, Predicate isSeparator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t at = pos;
    if (isSeparator(DecodeCodePoint(utf8, pos))) {
      if (at > start) pieces.push_back(utf8.substr(start, at - start));
      start = pos;
    }
  }
  if (utf8.size() > start) pieces.push_back(utf8.substr(start));
  return pieces;
}
// Splits at every `separator`; empty pieces are kept.
std::vector<std::string_view> SplitKeepEmpty(std::string_view text, char separator);
// The text fit for one log line or a terminal: control characters (C0, DEL,
// C1) and bytes that are not UTF-8 become visible escapes ("\n", "\x1b",
// "\u009b", "\xff"); the rest stays as it is.
std::string EscapeControls(std::string_view utf8);

}  // namespace ZEL::Protocol
