#pragma once
// Regular expressions over UTF-8 text, backed by PCRE2.
//
// The engine offers what the framework's patterns need and std::regex lacks:
// lazy quantifiers ("<.*?>"), look-ahead and look-behind, named groups. Every
// pattern is compiled in UTF mode with Unicode properties: "\w", "\d", "\s"
// and "\b" know Chinese letters and other scripts, "." is one character, not
// one byte. Invalid UTF-8 in a subject never fails a match; the bad bytes
// simply match nothing but themselves.
//
// Positions are byte offsets into the UTF-8 subject. Where a caller needs
// UTF-16 positions it converts with Engine::Utf16 (Utf16Length of the prefix).
//
// A Regex is immutable after construction and can be shared between threads;
// copies share the compiled pattern.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ZEL::Core::Utils {

enum class RegexOptions : unsigned {
  None = 0,
  IgnoreCase = 1,  // letters match either case
  Multiline = 2,   // ^ and $ also match at line starts and ends
  Singleline = 4,  // . also matches a line break
  DollarEndOnly = 8,  // $ matches only at the very end, not before a final line break
};
constexpr RegexOptions operator|(RegexOptions a, RegexOptions b) {
  return static_cast<RegexOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasOption(RegexOptions set, RegexOptions flag) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) != 0;
}

// One capture group of a match. A group that took no part in the match has
// Success false and an empty value.
struct RegexGroup {
  bool Success = false;
  std::size_t Index = 0;   // byte offset in the subject
  std::size_t Length = 0;  // bytes
  std::string Value;
};

class Regex;

// The result of one match: group 0 is the whole match.
class RegexMatch {
 public:
  bool Success() const { return !_groups.empty() && _groups[0].Success; }
  std::size_t Index() const { return _groups.empty() ? 0 : _groups[0].Index; }
  std::size_t Length() const { return _groups.empty() ? 0 : _groups[0].Length; }
  const std::string& Value() const;
  // Groups 0..GroupCount of the pattern (empty when the match failed).
  const std::vector<RegexGroup>& Groups() const { return _groups; }
  // Group by number; an unmatched or unknown group gives an empty group.
  const RegexGroup& Group(int number) const;
  // Group by name; an unknown name gives an empty group.
  const RegexGroup& Group(std::string_view name) const;

 private:
  friend class Regex;
  std::vector<RegexGroup> _groups;
  std::shared_ptr<const void> _code;  // the pattern, for name look-ups
};

class Regex {
 public:
  // Compiles the pattern; a malformed pattern throws std::invalid_argument
  // naming the error and its offset.
  explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions::None);

  const std::string& Pattern() const { return _pattern; }
  RegexOptions Options() const { return _options; }
  // Number of capture groups (not counting group 0).
  int GroupCount() const;
  // Number of a named group, or -1.
  int GroupNumber(std::string_view name) const;

  // True when the pattern is found anywhere in text at or after `start`.
  bool IsMatch(std::string_view text, std::size_t start = 0) const;
  // The first match at or after `start` (Success false when none).
  RegexMatch Match(std::string_view text, std::size_t start = 0) const;
  // Every non-overlapping match from the start, left to right. After an
  // empty match the search goes on one character further.
  std::vector<RegexMatch> Matches(std::string_view text) const;

  // Every match replaced by `replacement`, in which "$1" / "${1}" is group 1,
  // "${name}" a named group, "$0" and "$&" the whole match and "$$" a "$";
  // any other "$" stands for itself.
  std::string Replace(std::string_view text, std::string_view replacement) const;
  // Every match replaced by what the evaluator returns for it.
  std::string Replace(std::string_view text, const std::function<std::string(const RegexMatch&)>& evaluator) const;

  // One-off forms.
  static bool IsMatch(std::string_view text, std::string_view pattern, RegexOptions options) {
    return Regex(pattern, options).IsMatch(text);
  }
  static std::string Replace(std::string_view text, std::string_view pattern, std::string_view replacement,
                             RegexOptions options = RegexOptions::None) {
    return Regex(pattern, options).Replace(text, replacement);
  }

 private:
  template <class F>
  void ForEachMatch(std::string_view text, F&& onMatch) const;
  bool MatchAt(std::string_view text, std::size_t start, unsigned flags, void* matchData) const;
  RegexMatch MakeMatch(std::string_view text, void* matchData) const;
  std::string Expand(std::string_view replacement, const RegexMatch& match) const;

  std::string _pattern;
  RegexOptions _options;
  std::shared_ptr<const void> _code;  // pcre2_code_8
};

}  // namespace ZEL::Core::Utils
