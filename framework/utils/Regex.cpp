/*
 * Wraps PCRE2: the constructor compiles the pattern once, MatchAt runs it, and MakeMatch copies
 * the resulting offsets and text into a RegexMatch. Matches and Replace both walk the text through
 * ForEachMatch, which also deals with empty matches. A RegexMatch owns its strings and shares the
 * compiled pattern, so it may outlive both the Regex and the searched text. Each search allocates
 * its own match data, and positions are byte offsets, not character counts.
 */
#include "framework/utils/Regex.h"

// Must precede the include: it maps the unsuffixed pcre2 names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace ZEL::Core::Utils {

namespace {

pcre2_code* CodeOf(const std::shared_ptr<const void>& code) {
  return static_cast<pcre2_code*>(const_cast<void*>(code.get()));
}

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  return n < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<const char*>(buffer));
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// Sized from the pattern, so there is an offset pair for the whole match and one for each group.
MatchData NewMatchData(pcre2_code* code) {
  MatchData data(pcre2_match_data_create_from_pattern(code, nullptr));
  if (!data) throw std::bad_alloc();
  return data;
}

const RegexGroup& EmptyGroup() {
  static const RegexGroup empty;
  return empty;
}

// One character further in UTF-8 text (a stray byte counts as one).
std::size_t NextCharacter(std::string_view text, std::size_t pos) {
  // Steps over the lead byte, then over continuation bytes: from 0 in "é" (C3 A9) the result is 2.
  // At the end of the text it returns size + 1, which is what stops ForEachMatch.
  ++pos;
  while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  return pos;
}

}  // namespace

const std::string& RegexMatch::Value() const { return _groups.empty() ? EmptyGroup().Value : _groups[0].Value; }

const RegexGroup& RegexMatch::Group(int number) const {
  // An out-of-range number gives the shared empty group, so the returned reference is valid even
  // for a failed match.
  if (number < 0 || static_cast<std::size_t>(number) >= _groups.size()) return EmptyGroup();
  return _groups[static_cast<std::size_t>(number)];
}

const RegexGroup& RegexMatch::Group(std::string_view name) const {
  if (!_code) return EmptyGroup();
  // The lookup needs a terminated string, which a string_view does not promise.
  const std::string key(name);
  const int number = pcre2_substring_number_from_name(CodeOf(_code), reinterpret_cast<PCRE2_SPTR>(key.c_str()));
  return number < 0 ? EmptyGroup() : Group(number);
}

Regex::Regex(std::string_view pattern, RegexOptions options) : _pattern(pattern), _options(options) {
  // Text and pattern are UTF-8, and classes such as \w and \d follow Unicode properties. Invalid
  // bytes in the searched text do not make the search fail; they simply cannot be matched.
  uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  if (HasOption(options, RegexOptions::IgnoreCase)) flags |= PCRE2_CASELESS;
  if (HasOption(options, RegexOptions::Multiline)) flags |= PCRE2_MULTILINE;
  if (HasOption(options, RegexOptions::Singleline)) flags |= PCRE2_DOTALL;
  if (HasOption(options, RegexOptions::DollarEndOnly)) flags |= PCRE2_DOLLAR_ENDONLY;
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(_pattern.data()), _pattern.size(), flags, &error,
                                   &offset, nullptr);
  if (!code) {
    throw std::invalid_argument("Invalid pattern '" + _pattern + "' at offset " + std::to_string(offset) + ": " +
                                ErrorText(error));
  }
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // an interpreter fallback remains when JIT is unavailable
  // The custom deleter frees the code when the last Regex or RegexMatch holding it goes away.
  _code = std::shared_ptr<const void>(code, [](const void* c) { pcre2_code_free(static_cast<pcre2_code*>(const_cast<void*>(c))); });
}

int Regex::GroupCount() const {
  uint32_t count = 0;
  pcre2_pattern_info(CodeOf(_code), PCRE2_INFO_CAPTURECOUNT, &count);
  return static_cast<int>(count);
}

int Regex::GroupNumber(std::string_view name) const {
  const std::string key(name);
  const int number = pcre2_substring_number_from_name(CodeOf(_code), reinterpret_cast<PCRE2_SPTR>(key.c_str()));
  return number < 0 ? -1 : number;
}

// The whole text is passed along with the start offset, rather than a cut-off tail, so lookbehind,
// \b and ^ still see what precedes start. No match is an ordinary false; other errors, such as
// reaching a match limit, throw.
bool Regex::MatchAt(std::string_view text, std::size_t start, unsigned flags, void* matchData) const {
  const int rc = pcre2_match(CodeOf(_code), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, flags,
                             static_cast<pcre2_match_data*>(matchData), nullptr);
  if (rc == PCRE2_ERROR_NOMATCH || rc == PCRE2_ERROR_PARTIAL) return false;
  if (rc < 0) throw std::runtime_error("Regular expression '" + _pattern + "' failed: " + ErrorText(rc));
  return true;
}

RegexMatch Regex::MakeMatch(std::string_view text, void* matchData) const {
  auto* data = static_cast<pcre2_match_data*>(matchData);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
  const std::size_t groups = static_cast<std::size_t>(GroupCount()) + 1;
  const std::size_t pairs = pcre2_get_ovector_count(data);
  RegexMatch match;
  match._code = _code;
  match._groups.resize(groups);
  for (std::size_t i = 0; i < groups && i < pairs; ++i) {
    const PCRE2_SIZE begin = ovector[2 * i], end = ovector[2 * i + 1];
    // A group that took no part keeps its default state. For "(a)|(b)" on "b", group 1 is unset
    // and group 2 has offsets 0 to 1.
    if (begin == PCRE2_UNSET || end < begin) continue;
    RegexGroup& g = match._groups[i];
    g.Success = true;
    g.Index = begin;
    g.Length = end - begin;
    g.Value.assign(text.substr(begin, end - begin));
  }
  return match;
}

template <class F>
void Regex::ForEachMatch(std::string_view text, F&& onMatch) const {
  MatchData data = NewMatchData(CodeOf(_code));
  std::size_t start = 0;
  unsigned flags = 0;
  // The end position itself is included, since an empty match can occur there.
  while (start <= text.size()) {
    if (!MatchAt(text, start, flags, data.get())) {
      if (flags == 0) break;
      // No non-empty match where the last empty one was: step one character on.
      flags = 0;
      start = NextCharacter(text, start);
      continue;
    }
    RegexMatch match = MakeMatch(text, data.get());
    // Both values are taken before the callback, because the one in Matches moves the match away.
    const std::size_t end = match.Index() + match.Length();
    const bool empty = match.Length() == 0;
    onMatch(match);
    start = end;
    // After an empty match, the same position is tried again for a non-empty match only; otherwise
    // the loop would find the same empty match forever. For "a*" on "baa": empty at 0, the retry
    // fails, step to 1, "aa" at 1, empty at 3, the retry fails, and start becomes 4, ending the
    // loop.
    flags = empty ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
  }
}

bool Regex::IsMatch(std::string_view text, std::size_t start) const {
  if (start > text.size()) return false;
  MatchData data = NewMatchData(CodeOf(_code));
  return MatchAt(text, start, 0, data.get());
}

RegexMatch Regex::Match(std::string_view text, std::size_t start) const {
  if (start > text.size()) return {};
  MatchData data = NewMatchData(CodeOf(_code));
  if (!MatchAt(text, start, 0, data.get())) return {};
  return MakeMatch(text, data.get());
}

std::vector<RegexMatch> Regex::Matches(std::string_view text) const {
  std::vector<RegexMatch> all;
  ForEachMatch(text, [&](RegexMatch& m) { all.push_back(std::move(m)); });
  return all;
}

// Understands $$, $&, $number and ${number or name}. Anything else after a dollar, or a reference
// to no existing group, leaves the dollar as literal text and copying goes on with the next
// character.
std::string Regex::Expand(std::string_view replacement, const RegexMatch& match) const {
  std::string out;
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    if (c != '$' || i + 1 >= replacement.size()) {
      out += c;
      continue;
    }
    const char next = replacement[i + 1];
    if (next == '$') {
      out += '$';
      ++i;
    } else if (next == '&') {
      out += match.Value();
      ++i;
    } else if (next >= '0' && next <= '9') {
      // The longest run of digits that names an existing group.
      std::size_t j = i + 1;
      int number = -1;
      std::size_t used = i;
      int value = 0;
      // With two groups, "$12" accepts 1, rejects 12, and yields group 1 followed by a literal
      // "2". Stopping once value exceeds the group count also keeps it from overflowing on long
      // digit runs.
      while (j < replacement.size() && replacement[j] >= '0' && replacement[j] <= '9' && value <= GroupCount()) {
        value = value * 10 + (replacement[j] - '0');
        if (value <= GroupCount()) number = value, used = j;
        ++j;
      }
      if (number < 0) {
        out += c;
      } else {
        out += match.Group(number).Value;
        i = used;
      }
    } else if (next == '{') {
      const std::size_t close = replacement.find('}', i + 2);
      // A missing brace gives an empty name, which is then treated as no group.
      const std::string_view name =
          close == std::string_view::npos ? std::string_view{} : replacement.substr(i + 2, close - i - 2);
      int number = -1;
      if (!name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos) {
        // Nine digits always fit an int, so stoi cannot throw; longer numbers stay at -1.
        if (name.size() <= 9) number = std::stoi(std::string(name));
        if (number > GroupCount()) number = -1;
      } else if (!name.empty()) {
        number = GroupNumber(name);
      }
      if (number < 0) {
        out += c;
      } else {
        out += match.Group(number).Value;
        i = close;
      }
    } else {
      out += c;
    }
  }
  return out;
}

std::string Regex::Replace(std::string_view text, std::string_view replacement) const {
  return Replace(text, [&](const RegexMatch& m) { return Expand(replacement, m); });
}

std::string Regex::Replace(std::string_view text,
                           const std::function<std::string(const RegexMatch&)>& evaluator) const {
  std::string out;
  std::size_t copied = 0;
  // copied marks the end of the previous match: the gap up to this match is appended unchanged,
  // then the evaluator's text as it is, without dollar expansion. Replacing "b" by "x" in "abc"
  // appends "a", "x", and finally the tail "c".
  ForEachMatch(text, [&](const RegexMatch& m) {
    out.append(text.substr(copied, m.Index() - copied));
    out += evaluator(m);
    copied = m.Index() + m.Length();
  });
  out.append(text.substr(copied));
  return out;
}

}  // namespace ZEL::Core::Utils
