#pragma once
// Text tests, path pieces, random texts, case conversions, cutting and
// encoding.
//
// Texts are UTF-8 at rest; every index, length and count here is in UTF-16
// code units (a Chinese character is one, a character outside the basic
// plane two), counted through Engine::Utf16. Comparisons are ordinal; case
// mapping, letter classes and number parsing use one fixed, invariant
// culture (Unicode simple case mapping), whatever the device's locale.
//
// A std::string_view cannot be null, so the null-text errors of a managed
// API have no counterpart here; an empty text is just an empty text.
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/utils/Regex.h"

namespace ZEL::Core::Extensions {

// The advance width of one character as a font reports it at its default
// size and style. Text elements plug their font metric in here.
using CharacterWidth = std::function<float(char32_t)>;

// One name of an enumeration for StringExtension::TryParseEnum.
template <class T>
struct EnumName {
  std::string_view Name;
  T Value;
};

struct StringExtension {
  StringExtension() = delete;

  // ---- Patterns, compiled once and shared -------------------------------
  static const Utils::Regex& VariableRegex();     // ^[a-zA-Z0-9_]+$
  static const Utils::Regex& WebUrlRegex();
  static const Utils::Regex& HexadecimalRegex();  // ^#([a-fA-F0-9]{6}|[a-fA-F0-9]{3})$
  static const Utils::Regex& HtmlRegex();         // <.*?>
  // "_" and "m_", tried in this order.
  static std::span<const std::string_view> PrivateMemberPrefixes();

  // ---- Tests -------------------------------------------------------------
  // True for an empty text or one made only of white space (Unicode white
  // space: spaces, tabs, line breaks, the ideographic space U+3000, ...).
  static bool IsNullOrEmptyOrWhiteSpace(std::string_view text);
  static bool IsNullOrEmptyOrWhiteSpace(const char* text) {
    return text == nullptr || IsNullOrEmptyOrWhiteSpace(std::string_view(text));
  }
  // "#" and exactly 3 or 6 hex digits, nothing else.
  static bool IsHexadecimal(std::string_view text);
  // Letters a-z, A-Z, digits and "_", at least one.
  static bool IsVariableName(std::string_view text);
  // A web address found anywhere in the text.
  static bool IsWebUrl(std::string_view text);
  // A mail address as a mail header carries it: "user@host", optionally
  // with a display name ("Name <user@host>"). An empty text throws
  // ArgumentError for "address".
  static bool IsEmail(std::string_view text);
  // The whole text is a plain address by the strict address pattern.
  static bool IsEmailAddress(std::string_view text);
  // A dotted IPv4 address (optional scheme, optional port) standing between
  // white space or the text's ends; false for an empty text.
  static bool IsValidIPv4(std::string_view text);
  // A GUID in any of the notations N, D, B, P, X (surrounding white space
  // allowed).
  static bool IsValidGuid(std::string_view text);
  // A GUID in the notation that the one-letter format names ("N", "D", "B",
  // "P" or "X", either case); any other format gives false.
  static bool IsValidGuid(std::string_view text, std::string_view format);
  // Begins with "<!DOCTYPE" or "<html"; false for a blank text.
  static bool IsHTMLModel(std::string_view text);
  // A well-formed absolute or relative URI (RFC 3986, non-ASCII letters
  // allowed as in internationalised addresses); false for a blank text.
  static bool IsValidUrlWithOptionalParams(std::string_view text);
  // Begins with "Packages/"; an empty path throws ArgumentNullError
  // "assetPath".
  static bool IsPackagePath(std::string_view path);

  // ---- Paths ("/"-separated) --------------------------------------------
  // The piece at index of the path split at "/" (empty pieces kept), or ""
  // when there is no such piece.
  static std::string GetPathElementAt(std::string_view path, int index);
  // True when a piece of the path equals the name (ordinal).
  static bool ContainsDirectory(std::string_view path, std::string_view directoryName);
  // Creates the directory and its missing parents; empty throws
  // ArgumentNullError "directoryPath".
  static void EnsureDirectoryExistence(std::string_view directoryPath);
  // "\" becomes "/"; a path inside the application's data folder gets that
  // folder replaced by "Assets". Empty throws ArgumentNullError
  // "fullPathOfAsset".
  static std::string ToAssetPath(std::string_view fullPathOfAsset);

  // ---- Random texts (engine's global generator) -------------------------
  // length characters of A-Z a-z 0-9. With a seed, the global generator is
  // seeded and afterwards restored, so the same seed gives the same text and
  // the global sequence continues as if nothing had been drawn; without one
  // the generator stays advanced. A negative length throws
  // ArgumentOutOfRangeError "length".
  static std::string RandomInsecure(int length) { return RandomInsecure(length, std::nullopt); }
  static std::string RandomInsecure(int length, std::optional<int> seed);
  // length characters of a-z 0-9; "" for length <= 0.
  static std::string GenerateRandomString(int length);

  // ---- Conversions and cutting -------------------------------------------
  // The first character upper-cased, the rest unchanged.
  static std::string ToUpperFirstLetter(std::string_view text);
  // A field name for display: one private prefix ("_" or else "m_")
  // removed, then the first character upper-cased ("m_health" -> "Health").
  // A name that is empty or only a prefix throws ArgumentOutOfRangeError.
  static std::string ToDisplayName(std::string_view fieldName);
  // "PlayerHealthBar" -> "Player Health Bar"; "ABCDef" -> "ABC Def".
  static std::string AddSpacesBeforeCapitals(std::string_view text);
  // "MAX_HP_VALUE" -> "Max Hp Value". Each "_" becomes one space; an empty
  // piece (leading, trailing or doubled "_") stays empty: "_X" -> " X".
  static std::string FromAllCapsToReadableFormat(std::string_view text);
  // "Max Hp" -> "MAX_HP".
  static std::string FromReadableFormatToAllCaps(std::string_view text);

  // The UTF-16 index of the nth occurrence (ordinal; overlapping ones count;
  // nth 0 and 1 both mean the first), or -1 when there are fewer. A negative
  // nth throws ArgumentOutOfRangeError "nth".
  static int IndexOfNth(std::string_view text, std::string_view sub, int nth);
  static int IndexOfNth(std::string_view text, char32_t character, int nth);

  // The text from startIndex (UTF-16) up to the last occurrence of end
  // (including end when includeEnd); the rest from startIndex when end is
  // not found or lies before startIndex. A startIndex outside 0..length
  // throws ArgumentOutOfRangeError "startIndex".
  static std::string Substring(std::string_view text, std::string_view end, bool includeEnd) {
    return Substring(text, 0, end, includeEnd);
  }
  static std::string Substring(std::string_view text, int startIndex, std::string_view end, bool includeEnd);

  // The text without its first count UTF-16 units, followed by them. A count
  // outside 0..length throws ArgumentOutOfRangeError "count".
  static std::string Rotate(std::string_view text, int count);
  // The characters in reverse order; a character outside the basic plane
  // stays whole.
  static std::string Reverse(std::string_view text);
  // Every "<...>" on one line removed.
  static std::string StripHtmlTags(std::string_view text);
  // Repeatedly removes from the first tagStart through the first tagEnd at
  // or after it; an unclosed tagStart and what follows stays.
  static std::string RemoveXMLTags(std::string_view text, char32_t tagStart, char32_t tagEnd);

  // The text cut to fit maxWidth by the font metric, with the ellipsis
  // ("..." by default) in place of what was cut. The ellipsis is measured
  // too, so the result never exceeds maxWidth; when not even the whole
  // ellipsis fits, as many ellipsis characters as fit are returned. A text
  // that fits comes back unchanged. An empty metric throws
  // ArgumentNullError "font"; a negative characterCount throws
  // ArgumentOutOfRangeError "characterCount".
  static std::string Ellipsis(std::string_view text, int maxWidth, const CharacterWidth& font) {
    return Ellipsis(text, maxWidth, U'.', font, 3);
  }
  static std::string Ellipsis(std::string_view text, int maxWidth, char32_t ellipsisChar, const CharacterWidth& font,
                              int characterCount);

  // ---- Encoding -----------------------------------------------------------
  // The UTF-8 bytes in standard Base64 (RFC 4648, "=" padding).
  static std::string ToBase64String(std::string_view text);
  // The decoded bytes read as UTF-8 (bad sequences become U+FFFD). White
  // space is skipped; anything else that is not Base64 throws FormatError.
  static std::string FromBase64String(std::string_view base64);
  // Two bytes per UTF-16 code unit, low byte first, no byte-order mark.
  static std::vector<std::uint8_t> ToBytes(std::string_view text);

  // ---- Clipboard ----------------------------------------------------------
  // Puts the text on the system clipboard (the desktop's with a window open).
  static void SystemCopy(std::string_view text);
  // The system clipboard's current text.
  static std::string SystemPaste();

  // Parses a member name of an enumeration, ignoring case, with the names
  // given: one name, a comma-separated list of names (their values OR-ed, as
  // flags) or a whole number. On failure value becomes T{} and the result is
  // false.
  template <class T>
    requires std::is_enum_v<T>
  static bool TryParseEnum(std::string_view text, std::span<const EnumName<T>> names, T& value);

 private:
  static std::string_view TrimWhiteSpace(std::string_view text);
  static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
};

template <class T>
  requires std::is_enum_v<T>
bool StringExtension::TryParseEnum(std::string_view text, std::span<const EnumName<T>> names, T& value) {
  using U = std::underlying_type_t<T>;
  value = T{};
  const std::string_view trimmed = TrimWhiteSpace(text);
  if (trimmed.empty()) return false;
  const char first = trimmed.front();
  if ((first >= '0' && first <= '9') || first == '-' || first == '+') {
    std::string_view digits = trimmed;
    if (first == '+') digits.remove_prefix(1);
    U number{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    value = static_cast<T>(number);
    return true;
  }
  U combined{};
  std::string_view rest = trimmed;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view piece = TrimWhiteSpace(rest.substr(0, comma));
    bool found = false;
    for (const auto& entry : names) {
      if (EqualsIgnoreCase(piece, entry.Name)) {
        combined = static_cast<U>(combined | static_cast<U>(entry.Value));
        found = true;
        break;
      }
    }
    if (!found) return false;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  value = static_cast<T>(combined);
  return true;
}

}  // namespace ZEL::Core::Extensions
