/*
 * Tests, cuts and converts UTF-8 texts, taking character classes and case from a fixed locale. The
 * unnamed namespace holds small parsers that walk a text with an advancing position; the public
 * mail, GUID and URI tests combine them, while other tests run a pattern that is built once and
 * reused. IndexOfNth, Substring and Rotate convert to UTF-16 first, so their indices and counts
 * are UTF-16 units, not bytes or characters. The random, clipboard and directory functions also
 * act on state outside the text.
 */
#include "framework/extensions/StringExtension.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/extensions/ArrayExtension.h"
#include "framework/utils/Base64.h"
#include "platform/core/Application.h"
#include "platform/input/Clipboard.h"
#include "platform/math/Random.h"
#include "platform/text/Text.h"

namespace ZEL::Core::Extensions {

using Utils::Regex;
using Utils::RegexOptions;

namespace {

// ---- Characters, in the invariant culture --------------------------------

// The C.UTF-8 character classes and case tables (built into the C library),
// so results never depend on the device's locale.
locale_t InvariantLocale() {
  // Created once on first use and kept for the life of the process. If the library lacks this
  // locale the handle is null; the callers below then leave non-ASCII characters unchanged and
  // class them as neither upper nor lower case.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t ToUpper(char32_t c) {
  if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 32 : c;
  const locale_t locale = InvariantLocale();
  return locale ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale)) : c;
}

char32_t ToLower(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  const locale_t locale = InvariantLocale();
  return locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale)) : c;
}

bool IsUpper(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z';
  // Surrogates reach this test because AddSpacesBeforeCapitals passes single UTF-16 units; half of
  // a pair has no case of its own.
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  const locale_t locale = InvariantLocale();
  return locale && iswupper_l(static_cast<wint_t>(c), locale) != 0;
}

bool IsLower(char32_t c) {
  if (c < 0x80) return c >= U'a' && c <= U'z';
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  const locale_t locale = InvariantLocale();
  return locale && iswlower_l(static_cast<wint_t>(c), locale) != 0;
}

// Unicode white space (separators and the control characters 9-13, 0x85).
bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string Encode(char32_t c) {
  std::string s;
  Engine::Utf16::AppendUtf8(s, c);
  return s;
}

// Maps every character through f; bytes that are not valid UTF-8 are kept
// as they are.
template <class F>
std::string MapCharacters(std::string_view text, F&& f) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    const char32_t c = Engine::Utf16::DecodeUtf8(text, pos);
    // U+FFFD is what the decoder gives for malformed bytes, but the text may also hold a genuine
    // one, encoded EF BF BD. Comparing the source bytes tells them apart, so only malformed input
    // bypasses f and is copied raw.
    if (c == 0xFFFD && text.substr(at, pos - at) != "\xEF\xBF\xBD") {
      out.append(text.substr(at, pos - at));
    } else {
      Engine::Utf16::AppendUtf8(out, f(c));
    }
  }
  return out;
}

// The first character upper-cased, the rest as it is.
std::string UpperFirst(std::string_view text) {
  if (text.empty()) return std::string(text);
  std::size_t pos = 0;
  const char32_t first = Engine::Utf16::DecodeUtf8(text, pos);
  // Malformed first bytes would be replaced if re-encoded, so the text goes back untouched; a
  // genuine U+FFFD has no upper case and loses nothing.
  if (first == 0xFFFD) return std::string(text);
  std::string out = Encode(ToUpper(first));
  out.append(text.substr(pos));
  return out;
}

// Gives one piece more than there are separators: "a//b" yields "a", "", "b", and the empty text
// yields one empty piece. The pieces are views, so the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return pieces;
}

bool IsAsciiAlpha(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsAsciiDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// ---- GUID notations --------------------------------------------------------

bool HexRun(std::string_view s, std::size_t& pos, std::size_t count) {
  // The position moves only on success, here and in Literal, so a failed attempt leaves it where
  // it was and it can never pass the end of the text.
  if (pos + count > s.size()) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!IsHexDigit(s[pos + i])) return false;
  pos += count;
  return true;
}

bool Literal(std::string_view s, std::size_t& pos, std::string_view literal) {
  if (s.substr(pos, literal.size()) != literal) return false;
  pos += literal.size();
  return true;
}

bool GuidN(std::string_view s) {
  std::size_t pos = 0;
  return s.size() == 32 && HexRun(s, pos, 32);
}

bool GuidD(std::string_view s) {
  std::size_t pos = 0;
  // 36 is 32 digits and 4 hyphens, in groups of 8-4-4-4-12. With the length fixed first, a full
  // match leaves no trailing text.
  return s.size() == 36 && HexRun(s, pos, 8) && Literal(s, pos, "-") && HexRun(s, pos, 4) && Literal(s, pos, "-") &&
         HexRun(s, pos, 4) && Literal(s, pos, "-") && HexRun(s, pos, 4) && Literal(s, pos, "-") &&
         HexRun(s, pos, 12);
}

bool GuidWrapped(std::string_view s, char open, char close) {
  return s.size() == 38 && s.front() == open && s.back() == close && GuidD(s.substr(1, 36));
}

// "0x" and 1..maxDigits hex digits.
bool HexNumber(std::string_view s, std::size_t& pos, std::size_t maxDigits) {
  if (!(Literal(s, pos, "0x") || Literal(s, pos, "0X"))) return false;
  std::size_t digits = 0;
  while (pos < s.size() && IsHexDigit(s[pos]) && digits < maxDigits) ++pos, ++digits;
  // A further hex digit means the number is longer than allowed: with a limit of 4, "0x1234"
  // passes and "0x12345" fails. Fewer digits are fine, so "0x1" passes too.
  return digits > 0 && (pos >= s.size() || !IsHexDigit(s[pos]));
}

// {0xXXXXXXXX,0xXXXX,0xXXXX,{0xXX,0xXX,0xXX,0xXX,0xXX,0xXX,0xXX,0xXX}}
bool GuidX(std::string_view text) {
  std::string s;
  for (const char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s += c;
  std::size_t pos = 0;
  if (!Literal(s, pos, "{") || !HexNumber(s, pos, 8) || !Literal(s, pos, ",") || !HexNumber(s, pos, 4) ||
      !Literal(s, pos, ",") || !HexNumber(s, pos, 4) || !Literal(s, pos, ",{"))
    return false;
  for (int i = 0; i < 8; ++i) {
    if (i > 0 && !Literal(s, pos, ",")) return false;
    if (!HexNumber(s, pos, 2)) return false;
  }
  return Literal(s, pos, "}}") && pos == s.size();
}

bool GuidInFormat(std::string_view s, char format) {
  switch (format) {
    case 'N': case 'n': return GuidN(s);
    case 'D': case 'd': return GuidD(s);
    case 'B': case 'b': return GuidWrapped(s, '{', '}');
    case 'P': case 'p': return GuidWrapped(s, '(', ')');
    case 'X': case 'x': return GuidX(s);
    default: return false;
  }
}

// ---- Mail addresses ----------------------------------------------------------

bool IsAtext(char32_t c) {
  if (c >= 0x80) return c != 0xFFFD && !IsWhiteSpace(c);
  return IsAsciiAlpha(c) || IsAsciiDigit(c) || std::u32string_view(U"!#$%&'*+-/=?^_`{|}~").find(c) != std::u32string_view::npos;
}

bool DotAtom(std::string_view s) {
  if (s.empty()) return false;
  for (const std::string_view piece : Split(s, '.')) {
    if (piece.empty()) return false;
    for (std::size_t pos = 0; pos < piece.size();)
      if (!IsAtext(Engine::Utf16::DecodeUtf8(piece, pos))) return false;
  }
  return true;
}

bool QuotedString(std::string_view s) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  // The loop stays between the outer quotes, so a bare quote found here would end the string early
  // and is refused. Two quotes with nothing between them pass.
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == '\\') {
      if (i + 2 >= s.size()) return false;  // the escape would take the closing quote
      ++i;
    } else if (s[i] == '"' || s[i] == '\r' || s[i] == '\n') {
      return false;
    }
  }
  return true;
}

bool DomainLiteral(std::string_view s) {
  if (s.size() < 3 || s.front() != '[' || s.back() != ']') return false;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c <= 32 || c == '[' || c == ']' || c == '\\' || c >= 127) return false;
  }
  return true;
}

bool AddrSpec(std::string_view s) {
  // The last '@' divides the address because a quoted local part may hold others before it.
  const std::size_t at = s.rfind('@');
  if (at == std::string_view::npos) return false;
  const std::string_view local = s.substr(0, at), domain = s.substr(at + 1);
  return (DotAtom(local) || QuotedString(local)) && (DotAtom(domain) || DomainLiteral(domain));
}

// ---- URIs (RFC 3986; non-ASCII letters allowed as in RFC 3987) -------------

bool IsUnreserved(char32_t c) {
  return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == U'-' || c == U'.' || c == U'_' || c == U'~';
}
bool IsSubDelim(char32_t c) { return std::u32string_view(U"!$&'()*+,;=").find(c) != std::u32string_view::npos; }

// Every character is unreserved, a sub-delimiter, one of `extra`, a
// non-ASCII letter or a %-escape of two hex digits.
bool UriChars(std::string_view s, std::u32string_view extra) {
  for (std::size_t pos = 0; pos < s.size();) {
    if (s[pos] == '%') {
      // Both digits must lie inside the text: "%41" passes, while "%4" at the end fails before
      // s[pos + 2] is read.
      if (pos + 2 >= s.size() || !IsHexDigit(s[pos + 1]) || !IsHexDigit(s[pos + 2])) return false;
      pos += 3;
      continue;
    }
    const std::size_t at = pos;
    const char32_t c = Engine::Utf16::DecodeUtf8(s, pos);
    if (c >= 0x80) {
      if ((c == 0xFFFD && s.substr(at, pos - at) != "\xEF\xBF\xBD") || IsWhiteSpace(c) || (c >= 0x80 && c < 0xA0))
        return false;
      continue;
    }
    if (!IsUnreserved(c) && !IsSubDelim(c) && extra.find(c) == std::u32string_view::npos) return false;
  }
  return true;
}

bool UriPath(std::string_view s) { return UriChars(s, U":@/"); }
bool UriQueryOrFragment(std::string_view s) { return UriChars(s, U":@/?"); }

bool UriAuthority(std::string_view s, bool hostRequired) {
  std::string_view host = s;
  const std::size_t at = s.rfind('@');
  if (at != std::string_view::npos) {
    if (!UriChars(s.substr(0, at), U":")) return false;
    host = s.substr(at + 1);
  }
  std::string_view port;
  // A bracketed IP address has colons of its own, so its end is found by ']' and only what follows
  // can be a port.
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view literal = host.substr(1, close - 1);
    if (literal.empty()) return false;
    for (const char c : literal)
      if (!IsHexDigit(c) && c != ':' && c != '.') return false;
    const std::string_view after = host.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return false;
      port = after.substr(1);
    }
  } else {
    // Splitting at the last colon leaves any earlier one in the host, where UriChars refuses it:
    // "a:b:80" gives the host "a:b" and fails.
    const std::size_t colon = host.rfind(':');
    if (colon != std::string_view::npos) {
      port = host.substr(colon + 1);
      host = host.substr(0, colon);
    }
    if (!UriChars(host, U"")) return false;
    if (hostRequired && host.empty()) return false;
  }
  // Five digits at most keep stoi below from overflowing; the range test then refuses 65536 to
  // 99999. An empty port, as in "host:", is accepted.
  if (port.size() > 5) return false;
  for (const char c : port)
    if (!IsAsciiDigit(static_cast<char32_t>(c))) return false;
  return port.empty() || std::stoi(std::string(port)) <= 65535;
}

// Takes the parts off one by one: fragment and query from the end, then scheme and authority from
// the front; the remainder must be a path. The fragment goes first because a '?' after '#' belongs
// to it.
bool WellFormedUri(std::string_view s) {
  std::string_view rest = s;
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    if (!UriQueryOrFragment(rest.substr(hash + 1))) return false;
    rest = rest.substr(0, hash);
  }
  const std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    if (!UriQueryOrFragment(rest.substr(question + 1))) return false;
    rest = rest.substr(0, question);
  }
  // A scheme: a letter, then letters, digits, "+", "-", "." up to ":".
  std::string scheme;
  const std::size_t colon = rest.find(':');
  const std::size_t slash = rest.find('/');
  // A colon after the first slash is path text: "a/b:c" is a relative path, while "a:b/c" has the
  // scheme "a".
  if (colon != std::string_view::npos && colon > 0 && (slash == std::string_view::npos || colon < slash)) {
    bool valid = IsAsciiAlpha(static_cast<unsigned char>(rest[0]));
    for (std::size_t i = 1; i < colon && valid; ++i) {
      const char32_t c = static_cast<unsigned char>(rest[i]);
      valid = IsAsciiAlpha(c) || IsAsciiDigit(c) || c == U'+' || c == U'-' || c == U'.';
    }
    if (!valid) return false;  // a colon in the first segment of a relative path
    for (std::size_t i = 0; i < colon; ++i) scheme += static_cast<char>(ToLower(static_cast<unsigned char>(rest[i])));
    rest = rest.substr(colon + 1);
  }
  // These schemes must be followed by "//" and a host, so "http:x" fails, while "mailto:a" passes
  // as a scheme and a path. The scheme was lower-cased above, so "HTTP" counts too.
  const bool needsHost = scheme == "http" || scheme == "https" || scheme == "ftp" || scheme == "ws" || scheme == "wss";
  if (rest.substr(0, 2) == "//") {
    rest = rest.substr(2);
    const std::size_t end = rest.find('/');
    if (!UriAuthority(rest.substr(0, end), needsHost)) return false;
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  } else if (needsHost) {
    return false;
  }
  return UriPath(rest);
}

// ---- Base64 ------------------------------------------------------------------

[[noreturn]] void NotBase64() {
  throw FormatError(
      "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
      "characters, or an illegal character among the padding characters.");
}

}  // namespace

// ---- Patterns -----------------------------------------------------------------

const Regex& StringExtension::VariableRegex() {
  static const Regex regex("^[a-zA-Z0-9_]+$", RegexOptions::DollarEndOnly);
  return regex;
}

const Regex& StringExtension::WebUrlRegex() {
  static const Regex regex(
      R"(((www.?)|(https:\/\/))[-a-zA-Z0-9@:%._\+~#=]{1,256}\.[a-zA-Z0-9()]{1,6}\b([-a-zA-Z0-9()@:%_\+.~#?&//=]*))");
  return regex;
}

const Regex& StringExtension::HexadecimalRegex() {
  static const Regex regex("^#([a-fA-F0-9]{6}|[a-fA-F0-9]{3})$", RegexOptions::DollarEndOnly);
  return regex;
}

const Regex& StringExtension::HtmlRegex() {
  // The lazy quantifier stops at the first '>', so "<b>x</b>" holds two matches and x survives; a
  // greedy one would swallow the whole text.
  static const Regex regex("<.*?>");
  return regex;
}

std::span<const std::string_view> StringExtension::PrivateMemberPrefixes() {
  static constexpr std::array<std::string_view, 2> prefixes{"_", "m_"};
  return prefixes;
}

// ---- Tests ---------------------------------------------------------------------

bool StringExtension::IsNullOrEmptyOrWhiteSpace(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();)
    if (!IsWhiteSpace(Engine::Utf16::DecodeUtf8(text, pos))) return false;
  return true;
}

bool StringExtension::IsHexadecimal(std::string_view text) { return HexadecimalRegex().IsMatch(text); }

bool StringExtension::IsVariableName(std::string_view text) { return VariableRegex().IsMatch(text); }

bool StringExtension::IsWebUrl(std::string_view text) { return WebUrlRegex().IsMatch(text); }

bool StringExtension::IsEmail(std::string_view text) {
  if (text.empty()) throw ArgumentError("The parameter 'address' cannot be an empty string.", "address");
  const std::string_view t = TrimWhiteSpace(text);
  if (t.empty()) return false;
  if (t.back() != '>') return AddrSpec(t);
  // From here the form is a display name and an address in angle brackets. The last '<' opens the
  // address, since a quoted display name may contain one.
  const std::size_t open = t.rfind('<');
  if (open == std::string_view::npos) return false;
  const std::string_view display = TrimWhiteSpace(t.substr(0, open));
  if (!display.empty() && display.front() == '"') {
    if (!QuotedString(display)) return false;
  } else if (display.find_first_of("<>\"") != std::string_view::npos) {
    return false;
  }
  // The 2 removes both brackets: "Al <a@b>" has 8 characters with '<' at 3, and 8 - 3 - 2 leaves
  // the 3 of "a@b".
  return AddrSpec(t.substr(open + 1, t.size() - open - 2));
}

bool StringExtension::IsEmailAddress(std::string_view text) {
  // Narrower than IsEmail: the local part, the domain before the dot and the ending each need at
  // least two characters, so a one-letter name before the '@' fails. Quoted names and hyphens
  // before the '@' are refused.
  static const Regex regex(
      R"(^[a-zA-Z0-9+=_]+[a-zA-Z0-9+=_.]+@[a-zA-Z0-9][\w\.-]*[a-zA-Z0-9]\.[a-zA-Z][a-zA-Z\.]*[a-zA-Z]$)",
      RegexOptions::DollarEndOnly);
  return regex.IsMatch(text);
}

bool StringExtension::IsValidIPv4(std::string_view text) {
  if (text.empty()) return false;
  // The address must start the text or follow white space and must end likewise; a lower-case
  // scheme before it and a port of 2 to 5 digits after it are optional. The three alternatives per
  // number cover 250-255, 200-249 and 0-199, so 256 fits none.
  static const Regex regex(
      R"((?:^|\s)([a-z]{3,6}(?=://))?(://)?((?:25[0-5]|2[0-4]\d|[01]?\d\d?)\.(?:25[0-5]|2[0-4]\d|[01]?\d\d?)\.(?:25[0-5]|2[0-4]\d|[01]?\d\d?)\.(?:25[0-5]|2[0-4]\d|[01]?\d\d?))(?::(\d{2,5}))?(?:\s|$))",
      RegexOptions::DollarEndOnly);
  return regex.IsMatch(text);
}

bool StringExtension::IsValidGuid(std::string_view text) {
  const std::string_view t = TrimWhiteSpace(text);
  return GuidN(t) || GuidD(t) || GuidWrapped(t, '{', '}') || GuidWrapped(t, '(', ')') || GuidX(t);
}

bool StringExtension::IsValidGuid(std::string_view text, std::string_view format) {
  return format.size() == 1 && GuidInFormat(TrimWhiteSpace(text), format[0]);
}

bool StringExtension::IsHTMLModel(std::string_view text) {
  if (IsNullOrEmptyOrWhiteSpace(text)) return false;
  // Case-sensitive and bound to the first character: leading white space or "<!doctype" gives
  // false.
  return text.starts_with("<!DOCTYPE") || text.starts_with("<html");
}

bool StringExtension::IsValidUrlWithOptionalParams(std::string_view text) {
  // Needed for the empty text, which WellFormedUri would accept as an empty relative path.
  if (IsNullOrEmptyOrWhiteSpace(text)) return false;
  return WellFormedUri(text);
}

bool StringExtension::IsPackagePath(std::string_view path) {
  if (path.empty()) throw ArgumentNullError("assetPath");
  return path.starts_with("Packages/");
}

// ---- Paths ----------------------------------------------------------------------

std::string StringExtension::GetPathElementAt(std::string_view path, int index) {
  const std::vector<std::string_view> pieces = Split(path, '/');
  // A leading slash makes element 0 empty: in "/a/b" index 1 is "a". An empty result can thus mean
  // an empty element as well as a missing index.
  return ArrayExtension::HasIndex(pieces, index) ? std::string(pieces[static_cast<std::size_t>(index)]) : std::string();
}

bool StringExtension::ContainsDirectory(std::string_view path, std::string_view directoryName) {
  const std::vector<std::string_view> pieces = Split(path, '/');
  return std::find(pieces.begin(), pieces.end(), directoryName) != pieces.end();
}

void StringExtension::EnsureDirectoryExistence(std::string_view directoryPath) {
  if (directoryPath.empty()) throw ArgumentNullError("directoryPath");
  // char8_t makes the library read the bytes as UTF-8 whatever the platform's narrow encoding is.
  const std::filesystem::path path{std::u8string(directoryPath.begin(), directoryPath.end())};
  if (!std::filesystem::exists(path)) std::filesystem::create_directories(path);
}

std::string StringExtension::ToAssetPath(std::string_view fullPathOfAsset) {
  if (fullPathOfAsset.empty()) throw ArgumentNullError("fullPathOfAsset");
  std::string path(fullPathOfAsset);
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string root = Engine::Application::dataPath();
  std::replace(root.begin(), root.end(), '\\', '/');
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // Only a whole folder counts: "content2/x" is not inside "content".
  if (!root.empty() && path.starts_with(root) && (path.size() == root.size() || path[root.size()] == '/')) {
    // With the root "/app/data", "/app/data/a.png" becomes "Assets/a.png" and the root itself
    // becomes "Assets". Paths elsewhere come back with only their backslashes changed.
    path.replace(0, root.size(), "Assets");
  }
  return path;
}

// ---- Random texts -------------------------------------------------------------------

std::string StringExtension::RandomInsecure(int length, std::optional<int> seed) {
  if (length < 0) throw ArgumentOutOfRangeError("length");
  static constexpr std::string_view kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The generator's state is shared with its other users. A seeded call saves it and puts it back
  // at the end, so it repeats its own text without disturbing later numbers; an unseeded call
  // moves the shared sequence on.
  const Engine::RandomState saved = Engine::Random::state();
  if (seed) Engine::Random::InitState(*seed);
  std::string text;
  text.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i)
    text += kChars[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(kChars.size())))];
  if (seed) Engine::Random::SetState(saved);
  return text;
}

std::string StringExtension::GenerateRandomString(int length) {
  static constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  // A negative length skips the loop and gives the empty text, where RandomInsecure throws.
  for (int i = 0; i < length; ++i)
    text += kChars[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(kChars.size())))];
  return text;
}

// ---- Conversions and cutting ----------------------------------------------------------

std::string StringExtension::ToUpperFirstLetter(std::string_view text) { return UpperFirst(text); }

std::string StringExtension::ToDisplayName(std::string_view fieldName) {
  std::string_view name = fieldName;
  for (const std::string_view prefix : PrivateMemberPrefixes()) {
    // Just the first matching prefix is removed: "m_speed" gives "Speed", while "_m_x" loses "_"
    // alone and gives "M_x".
    if (name.starts_with(prefix)) {
      name.remove_prefix(prefix.size());
      break;
    }
  }
  if (name.empty()) throw ArgumentOutOfRangeError("index", "Index was outside the bounds of the array.");
  return UpperFirst(name);
}

std::string StringExtension::AddSpacesBeforeCapitals(std::string_view text) {
  std::u16string units = Engine::Utf16::ToUtf16(text);
  // Also protects the loop start: size() - 2 is unsigned and would wrap for a text of one unit or
  // none.
  if (units.size() < 3) return std::string(text);
  bool changed = false;
  // Runs backwards so that an insertion shifts only units already visited. A space goes before a
  // capital that a small letter follows: "HTMLParser" becomes "HTML Parser", the run of capitals
  // staying whole. Unit 0 is not visited, so no leading space appears.
  for (std::size_t i = units.size() - 2; i >= 1; --i) {
    if (IsUpper(units[i]) && IsLower(units[i + 1]) && units[i - 1] != u' ') {
      units.insert(i, 1, u' ');
      changed = true;
    }
  }
  return changed ? Engine::Utf16::ToUtf8(units) : std::string(text);
}

std::string StringExtension::FromAllCapsToReadableFormat(std::string_view text) {
  if (text.empty()) return {};
  const std::string lower = MapCharacters(text, ToLower);
  std::string out;
  bool first = true;
  for (const std::string_view piece : Split(lower, '_')) {
    // Every underscore becomes a space, doubled ones included: "MAX_HEALTH" gives "Max Health",
    // and "A__B" gives two spaces between A and B.
    if (!first) out += ' ';
    first = false;
    out += UpperFirst(piece);  // an empty piece stays empty
  }
  return out;
}

std::string StringExtension::FromReadableFormatToAllCaps(std::string_view text) {
  return MapCharacters(text, [](char32_t c) { return c == U' ' ? U'_' : ToUpper(c); });
}

int StringExtension::IndexOfNth(std::string_view text, std::string_view sub, int nth) {
  if (nth < 0) throw ArgumentOutOfRangeError("nth");
  const std::u16string t = Engine::Utf16::ToUtf16(text);
  const std::u16string s = Engine::Utf16::ToUtf16(sub);
  // This is already the first hit, so nth 0 and nth 1 give the same result.
  std::size_t index = t.find(s);
  for (int k = 1; k < nth && index != std::u16string::npos; ++k) {
    // The next search starts one unit on, so overlapping hits count: "aa" in "aaa" is found at 0
    // and 1. The size test stops an empty sub at the end of the text: in "ab" it is found at 0, 1
    // and 2, and a fourth gives -1.
    index = index + 1 > t.size() ? std::u16string::npos : t.find(s, index + 1);
  }
  return index == std::u16string::npos ? -1 : static_cast<int>(index);
}

int StringExtension::IndexOfNth(std::string_view text, char32_t character, int nth) {
  return IndexOfNth(text, Encode(character), nth);
}

std::string StringExtension::Substring(std::string_view text, int startIndex, std::string_view end, bool includeEnd) {
  const std::u16string t = Engine::Utf16::ToUtf16(text);
  if (startIndex < 0 || static_cast<std::size_t>(startIndex) > t.size()) throw ArgumentOutOfRangeError("startIndex");
  const std::u16string e = Engine::Utf16::ToUtf16(end);
  const std::size_t start = static_cast<std::size_t>(startIndex);
  // The last occurrence in the whole text is the end mark: "a/b/c" from 0 to "/" gives "a/b", or
  // "a/b/" with includeEnd. If it is missing or leaves a negative length, the rest of the text
  // from startIndex is returned.
  const std::size_t found = t.rfind(e);
  if (found != std::u16string::npos) {
    const long long length =
        static_cast<long long>(found) - startIndex + (includeEnd ? static_cast<long long>(e.size()) : 0);
    if (length >= 0) return Engine::Utf16::Utf16Substring(text, start, static_cast<std::size_t>(length));
  }
  return Engine::Utf16::Utf16Substring(text, start);
}

std::string StringExtension::Rotate(std::string_view text, int count) {
  const std::u16string t = Engine::Utf16::ToUtf16(text);
  if (count < 0 || static_cast<std::size_t>(count) > t.size()) throw ArgumentOutOfRangeError("count");
  const std::size_t n = static_cast<std::size_t>(count);
  // Rotates to the left: "abcde" by 2 gives "cdeab". A count equal to the length is allowed and
  // leaves the order as it was.
  return Engine::Utf16::ToUtf8(t.substr(n) + t.substr(0, n));
}

std::string StringExtension::Reverse(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    Engine::Utf16::DecodeUtf8(text, pos);
    // Keeps each character as its original bytes, so multi-byte characters stay intact and
    // malformed bytes are moved without being replaced.
    characters.push_back(text.substr(at, pos - at));
  }
  std::string out;
  out.reserve(text.size());
  for (auto it = characters.rbegin(); it != characters.rend(); ++it) out.append(*it);
  return out;
}

std::string StringExtension::StripHtmlTags(std::string_view text) { return HtmlRegex().Replace(text, ""); }

std::string StringExtension::RemoveXMLTags(std::string_view text, char32_t tagStart, char32_t tagEnd) {
  std::string s(text);
  const std::string open = Encode(tagStart), close = Encode(tagEnd);
  while (true) {
    const std::size_t start = s.find(open);
    if (start == std::string::npos) break;
    const std::size_t end = s.find(close, start);
    // An opening mark without a closing one ends the work and stays in the text with all that
    // follows.
    if (end == std::string::npos) break;
    s.erase(start, end + close.size() - start);
  }
  return s;
}

std::string StringExtension::Ellipsis(std::string_view text, int maxWidth, char32_t ellipsisChar,
                                      const CharacterWidth& font, int characterCount) {
  if (!font) throw ArgumentNullError("font");
  if (characterCount < 0) throw ArgumentOutOfRangeError("characterCount");
  // Byte offset after each character, and the width up to it.
  std::vector<std::size_t> ends;
  std::vector<double> widths;
  double total = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    total += font(Engine::Utf16::DecodeUtf8(text, pos));
    ends.push_back(pos);
    widths.push_back(total);
  }
  if (total <= maxWidth) return std::string(text);

  const double dot = font(ellipsisChar);
  int dots = characterCount;
  if (dot > 0) {
    while (dots > 0 && dots * dot > maxWidth) --dots;
  }
  const double room = maxWidth - dots * (dot > 0 ? dot : 0.0);
  std::size_t keep = 0;  // bytes of the text that fit beside the ellipsis
  // Text is kept only beside a full ellipsis. With every character 10 wide and 3 dots, "abcdef" in
  // 45 leaves room 15 and gives "a..."; in 25 just 2 dots fit and the result is "..".
  if (dots == characterCount) {
    for (std::size_t i = 0; i < ends.size() && widths[i] <= room; ++i) keep = ends[i];
  }
  std::string out(text.substr(0, keep));
  for (int i = 0; i < dots; ++i) Engine::Utf16::AppendUtf8(out, ellipsisChar);
  return out;
}

// ---- Encoding -------------------------------------------------------------------------

std::string StringExtension::ToBase64String(std::string_view text) {
  return Utils::Base64::Encode(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string StringExtension::FromBase64String(std::string_view base64) {
  std::string digits;
  digits.reserve(base64.size());
  for (const char c : base64)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') digits += c;
  // Counted after white space is dropped, so a text broken over lines is accepted. Padding is
  // required, since any length that is not a multiple of 4 fails.
  if (digits.size() % 4 != 0) NotBase64();
  // At most two '=' count as padding; a third stays among the digits and goes through the same
  // digit test.
  std::size_t padding = 0;
  while (padding < 2 && padding < digits.size() && digits[digits.size() - 1 - padding] == '=') ++padding;
  std::string bytes;
  bytes.reserve(digits.size() / 4 * 3);
  std::uint32_t acc = 0;  // only the low bits that are not yet a byte matter
  int bits = 0;
  for (std::size_t i = 0; i < digits.size() - padding; ++i) {
    const int v = Utils::Base64::DigitValue(digits[i]);
    if (v < 0) NotBase64();
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    // Each digit brings 6 bits, and a byte leaves as soon as 8 are there. In "QQ==" the digits 16
    // and 16 make 12 bits of value 1040; shifting by 4 gives 65, "A", and the last 4 bits are
    // dropped.
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return Engine::Utf16::ToUtf8(Engine::Utf16::ToUtf16(bytes));
}

std::vector<std::uint8_t> StringExtension::ToBytes(std::string_view text) {
  const std::u16string units = Engine::Utf16::ToUtf16(text);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t u : units) {
    // Low byte first, so "A" gives 0x41, 0x00 whatever the machine's byte order. ToBase64String
    // encodes the UTF-8 bytes instead.
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return bytes;
}

std::string_view StringExtension::TrimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t pos = begin;
    if (!IsWhiteSpace(Engine::Utf16::DecodeUtf8(text, pos))) break;
    begin = pos;
  }
  std::size_t end = text.size();
  // When the whole text is white space, begin has already reached the end, so this loop does not
  // run and the result is empty.
  while (end > begin) {
    // Steps back from the last byte over continuation bytes (10xxxxxx) to the start of the
    // character, because white space such as U+3000 takes three bytes.
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t pos = start;
    if (!IsWhiteSpace(Engine::Utf16::DecodeUtf8(text, pos))) break;
    end = start;
  }
  // The result is a view into the caller's text and must not outlive it.
  return text.substr(begin, end - begin);
}

bool StringExtension::EqualsIgnoreCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // Sizes are not compared first because the two cases of a letter can differ in UTF-8 length.
    // The loop stops at the end of either text, and the return below demands that both have ended.
    if (ToUpper(Engine::Utf16::DecodeUtf8(a, i)) != ToUpper(Engine::Utf16::DecodeUtf8(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

void StringExtension::SystemCopy(std::string_view text) { Engine::Clipboard::SetText(text); }

std::string StringExtension::SystemPaste() { return Engine::Clipboard::GetText(); }

}  // namespace ZEL::Core::Extensions
