/*
 * Turns text with inline markup into an ordered list of the tags that count, and copies out the
 * text between them. TagParser::Parse cuts the text at angle brackets, has ParseTag check the
 * syntax of each piece, then pairs openings with closings by kind; only paired tags and quads come
 * back. ParseTag leaves quad attributes to ParseQuad, and both read figures through ParseNumber.
 * AppendShownText relies on the order of that list to step over tag bytes, and StripTags runs it
 * over a whole text. Quad names point into the parsed text, so it must outlive the tags.
 */
#include "platform/text/RichText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Engine::RichText {

namespace {

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsKeyChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Strips one pair of matching quotes.
std::string_view Unquote(std::string_view v) {
  // The length test keeps a lone quote character from counting as its own partner. Mismatched
  // quotes stay in the value, so a number written that way is refused later.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// A decimal number: digits with an optional fraction ("12", "1.5", ".5"),
// no sign, no exponent.
bool ParseNumber(std::string_view v, float& out) {
  // At most 24 characters, so that the padded copy below (a leading 0 plus the text) fits its 32
  // bytes.
  if (v.empty() || v.size() > 24) return false;
  std::size_t dots = 0, digits = 0;
  for (char c : v) {
    if (c == '.') {
      ++dots;
    } else if (IsDigit(c)) {
      ++digits;
    } else {
      return false;
    }
  }
  // Refuses "1.2.3", "." and "12.": a decimal point needs a digit after it.
  if (dots > 1 || digits == 0 || v.back() == '.') return false;
  double value = 0.0;
  std::string_view number = v;
  if (number.front() == '.') {
    // from_chars wants a digit first; ".5" reads as "0.5"
    char buffer[32] = {'0'};
    std::copy(number.begin(), number.end(), buffer + 1);
    const auto r = std::from_chars(buffer, buffer + number.size() + 1, value);
    if (r.ec != std::errc{}) return false;
  } else {
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    if (r.ec != std::errc{} || r.ptr != number.data() + number.size()) return false;
  }
  if (!std::isfinite(value) || value > 1e9) return false;
  out = static_cast<float>(value);
  return true;
}

// A number or a percentage ("50%" gives 0.5 with percent set).
bool ParseNumberOrPercent(std::string_view v, float& out, bool& percent) {
  // A bare "%" leaves an empty number, which ParseNumber refuses.
  percent = !v.empty() && v.back() == '%';
  if (percent) v.remove_suffix(1);
  if (!ParseNumber(v, out)) return false;
  if (percent) out /= 100.0f;
  return true;
}

bool ParseQuad(std::string_view body, Tag& tag) {
  // body: what follows "quad" up to (not including) the closing ">", "/" too.
  tag.kind = TagKind::Quad;
  std::size_t i = 0;
  const std::size_t n = body.size();
  while (i < n) {
    // Also turns away longer words that begin with quad: for "quadx" the body is "x", which does
    // not open with a blank. After a quoted value the same test demands a blank before the next
    // key.
    if (!IsSpace(body[i])) return false;  // attributes are separated by blanks
    while (i < n && IsSpace(body[i])) ++i;
    if (i == n) break;
    const std::size_t keyStart = i;
    while (i < n && IsKeyChar(body[i])) ++i;
    const std::string_view key = body.substr(keyStart, i - keyStart);
    if (key.empty() || i == n || body[i] != '=') return false;
    ++i;
    std::size_t valueStart = i;
    std::string_view value;
    if (i < n && (body[i] == '"' || body[i] == '\'')) {
      const char quote = body[i];
      // Blanks may stand inside quotes, so the value runs to the matching quote; without one the
      // whole tag is malformed.
      const std::size_t close = body.find(quote, i + 1);
      if (close == std::string_view::npos) return false;
      value = body.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < n && !IsSpace(body[i])) ++i;
      value = body.substr(valueStart, i - valueStart);
      if (value.empty()) return false;
    }
    if (key == "size") {
      float v = 0.0f;
      bool percent = false;
      if (!ParseNumberOrPercent(value, v, percent) || !(v > 0.0f)) return false;
      // Each form resets the other field, so the last size attribute wins whole: size=20 followed
      // by size=50% leaves size 0 and sizeScale 0.5.
      if (percent) {
        if (v > 100.0f) return false;
        tag.size = 0.0f, tag.sizeScale = v;
      } else {
        if (v > kMaxTagSize) return false;
        tag.size = v, tag.sizeScale = 1.0f;
      }
    } else if (key == "width") {
      float v = 0.0f;
      bool percent = false;
      // Zero is accepted as a width, unlike a zero size; the ceiling is 100 times the height, or
      // 10000%.
      if (!ParseNumberOrPercent(value, v, percent) || v > 100.0f) return false;
      tag.width = v;
    } else if (key == "name") {
      tag.name = value;
    }
  }
  return true;
}

}  // namespace

bool ParseTag(std::string_view text, Tag& tag) {
  tag = Tag{};
  tag.begin = 0;
  tag.end = text.size();
  // At least three characters, so `body` is never empty and body.front() below can be read.
  if (text.size() < 3 || text.front() != '<' || text.back() != '>') return false;
  std::string_view body = text.substr(1, text.size() - 2);
  if (body.front() == '/') {
    tag.closing = true;
    body.remove_prefix(1);
    if (body == "b") {
      tag.kind = TagKind::Bold;
    } else if (body == "i") {
      tag.kind = TagKind::Italic;
    } else if (body == "size") {
      tag.kind = TagKind::Size;
    } else if (body == "color") {
      tag.kind = TagKind::Color;
    } else {
      return false;
    }
    return true;
  }
  if (body == "b") {
    tag.kind = TagKind::Bold;
    return true;
  }
  if (body == "i") {
    tag.kind = TagKind::Italic;
    return true;
  }
  if (body.starts_with("size=")) {
    tag.kind = TagKind::Size;
    float v = 0.0f;
    if (!ParseNumber(Unquote(body.substr(5)), v) || !(v > 0.0f) || v > kMaxTagSize) return false;
    tag.size = v;
    return true;
  }
  if (body.starts_with("color=")) {
    tag.kind = TagKind::Color;
    return HtmlColor::TryParse(Unquote(body.substr(6)), tag.color);
  }
  if (body.starts_with("quad")) {
    std::string_view rest = body.substr(4);
    // The slash goes before the attributes are read; otherwise an unquoted last value such as
    // name=a/ would keep it.
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    return ParseQuad(rest, tag);
  }
  return false;
}

const std::vector<Tag>& TagParser::Parse(std::string_view text) {
  _candidates.clear();
  _tags.clear();
  for (auto& open : _open) open.clear();

  // Candidates: '<' up to the nearest '>' with no '<' or line break between.
  std::size_t pos = text.find('<');
  while (pos != std::string_view::npos) {
    const std::size_t stop = text.find_first_of("<>\n", pos + 1);
    if (stop == std::string_view::npos) break;
    // A second '<' restarts the candidate there, so a stray '<' in front of a good tag does not
    // spoil it.
    if (text[stop] != '>') {
      pos = text[stop] == '<' ? stop : text.find('<', stop + 1);
      continue;
    }
    Candidate c;
    if (ParseTag(text.substr(pos, stop + 1 - pos), c.tag)) {
      c.tag.begin = pos;
      c.tag.end = stop + 1;
      // (a quad's name already points into `text`: substr does not copy)
      if (c.tag.kind == TagKind::Quad) {
        c.keep = true;
      } else {
        // Quads are handled above because _open has four stacks, for the kind values 0 to 3, and
        // Quad is 4.
        const auto kind = static_cast<std::size_t>(c.tag.kind);
        if (!c.tag.closing) {
          // An index rather than a pointer, since _candidates may move its elements as it grows.
          // The tag is pushed below at exactly this position.
          _open[kind].push_back(static_cast<std::uint32_t>(_candidates.size()));
        } else if (!_open[kind].empty()) {
          // The top of the stack is the latest opening: of two bold openings and one closing, the
          // second opening is kept and the first stays literal text.
          _candidates[_open[kind].back()].keep = true;
          _open[kind].pop_back();
          c.keep = true;
        }
      }
      _candidates.push_back(c);
    }
    pos = text.find('<', stop + 1);
  }
  // An opening counts only once its closing has been met, so the copy waits for the end of the
  // scan.
  for (const auto& c : _candidates)
    if (c.keep) _tags.push_back(c.tag);
  return _tags;
}

void AppendShownText(std::string_view text, const std::vector<Tag>& tags, std::size_t begin, std::size_t end,
                     std::string& out) {
  end = std::min(end, text.size());
  // Binary search for the first tag that ends after `begin`; it needs sorted tags that do not
  // overlap.
  auto it = std::lower_bound(tags.begin(), tags.end(), begin,
                             [](const Tag& t, std::size_t offset) { return t.end <= offset; });
  std::size_t pos = begin;
  for (; it != tags.end() && it->begin < end; ++it) {
    // A range may open inside a tag. With tags at bytes 1 to 4 and 5 to 9 and the range [2, 5),
    // the first copies nothing and moves `pos` to 4, the second stops the loop, and the tail
    // copies byte 4.
    const std::size_t tagBegin = std::max(it->begin, pos);
    if (tagBegin > pos) out.append(text.substr(pos, tagBegin - pos));
    pos = std::max(pos, std::min(it->end, end));
  }
  if (pos < end) out.append(text.substr(pos, end - pos));
}

std::string StripTags(std::string_view text) {
  TagParser parser;
  const auto& tags = parser.Parse(text);
  std::string out;
  // Removing tags can only shorten the text, so one reservation is enough.
  out.reserve(text.size());
  AppendShownText(text, tags, 0, text.size(), out);
  return out;
}

}  // namespace Engine::RichText
