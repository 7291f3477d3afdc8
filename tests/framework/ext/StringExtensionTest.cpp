/*
 * Tests string helpers mostly through tables of input and expected result, covering patterns,
 * paths, random texts, case changes, searching, cutting, encodings and enum parsing. Texts are
 * UTF-8, but search positions and start indexes count UTF-16 units, which is why many rows mix
 * Chinese characters with an emoji of two units. Argument errors are caught and checked by the
 * name of the parameter. The data path and the random generator are shared by the whole program,
 * so the tests that use them save or seed them first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/extensions/StringExtension.h"
#include "platform/core/Application.h"
#include "platform/math/Random.h"
#include "platform/text/Text.h"
#include "tests/support/TempDir.h"

using namespace ZEL::Core::Extensions;
using SE = StringExtension;

namespace {

// A fixed font metric: ASCII 10, ".", 3, "~" 15, CJK 20, anything else 10.
float FixedWidth(char32_t c) {
  if (c == U'.') return 3;
  if (c == U'~') return 15;
  // Other characters, such as the emoji in the tests below, fall through to 10.
  if (c >= 0x4E00 && c <= 0x9FFF) return 20;
  return 10;
}

float Width(const std::string& text) {
  float sum = 0;
  // DecodeUtf8 moves pos past the character it reads, so the loop has no step of its own.
  // Measuring by whole characters matches how the ellipsis tests count.
  for (std::size_t pos = 0; pos < text.size();) sum += FixedWidth(Engine::Utf16::DecodeUtf8(text, pos));
  return sum;
}

template <class E, class F>
E Catch(F&& f) {
  // Returns the error by value so that the caller can look at its parameter name. An error of
  // another type passes through, and a normal return raises one below, so neither can look like
  // success.
  try {
    f();
  } catch (const E& e) {
    return e;
  }
  throw std::logic_error("expected error not raised");
}

}  // namespace

TEST(StringExtension, WhiteSpaceTest) {
  struct Case {
    const char* text;
    bool blank;
  } cases[] = {{"", true},     {" \t\r\n", true}, {"\u3000\u00a0", true}, {"a", false},
               {" a ", false}, {"修", false},     {"\xff", false}};
  // Blank includes the ideographic and the no-break space, not just ASCII. A lone 0xFF byte is not
  // valid UTF-8, yet it counts as content.
  for (const auto& c : cases) EXPECT_EQ(SE::IsNullOrEmptyOrWhiteSpace(c.text), c.blank) << c.text;
  // The cast picks the pointer overload, where null counts as blank.
  EXPECT_TRUE(SE::IsNullOrEmptyOrWhiteSpace(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(SE::IsNullOrEmptyOrWhiteSpace(std::string("x")));
}

TEST(StringExtension, PatternTests) {
  struct Case {
    // The pointer type also selects the one-argument form of IsValidGuid, which has a second form
    // taking a format.
    bool (*test)(std::string_view);
    const char* text;
    bool expected;
  } cases[] = {
      {SE::IsHexadecimal, "#abc", true},
      {SE::IsHexadecimal, "#A0b1C2", true},
      {SE::IsHexadecimal, "#abcd", false},
      {SE::IsHexadecimal, "#aabbccdd", false},
      {SE::IsHexadecimal, "abc", false},
      {SE::IsHexadecimal, "#ggg", false},
      {SE::IsHexadecimal, "#abc\n", false},
      {SE::IsVariableName, "hp_Max2", true},
      {SE::IsVariableName, "a-b", false},
      {SE::IsVariableName, "", false},
      {SE::IsVariableName, "变量", false},
      {SE::IsWebUrl, "see https://example.com/x?y=1 now", true},
      {SE::IsWebUrl, "www.example.org", true},
      {SE::IsWebUrl, "plain text", false},
      {SE::IsEmailAddress, "john.doe@example.com", true},
      {SE::IsEmailAddress, "ab@cd.ef", true},
      {SE::IsEmailAddress, "a@b.c", false},
      {SE::IsEmailAddress, "john@example", false},
      {SE::IsEmailAddress, "", false},
      {SE::IsValidIPv4, "192.168.1.1", true},
      {SE::IsValidIPv4, "http://10.0.0.1:8080", true},
      {SE::IsValidIPv4, "ip 1.2.3.4 here", true},
      {SE::IsValidIPv4, "256.1.1.1", false},
      {SE::IsValidIPv4, "1.2.3", false},
      {SE::IsValidIPv4, "a1.2.3.4", false},
      {SE::IsValidIPv4, "", false},
      {SE::IsEmail, "a@b.com", true},
      {SE::IsEmail, "修仙 <dao@example.cn>", true},
      {SE::IsEmail, "\"A B\" <a.b@host>", true},
      {SE::IsEmail, "\"at@in quotes\"@host", true},
      {SE::IsEmail, "a@@b", false},
      {SE::IsEmail, "no at sign", false},
      {SE::IsEmail, "a..b@host", false},
      {SE::IsEmail, "   ", false},
      {SE::IsValidGuid, "0f8fad5b-d9cb-469f-a165-70867728950e", true},
      {SE::IsValidGuid, "  0F8FAD5BD9CB469FA16570867728950E ", true},
      {SE::IsValidGuid, "{0f8fad5b-d9cb-469f-a165-70867728950e}", true},
      {SE::IsValidGuid, "(0f8fad5b-d9cb-469f-a165-70867728950e)", true},
      {SE::IsValidGuid, "{0x0f8fad5b,0xd9cb,0x469f,{0xa1,0x65,0x70,0x86,0x77,0x28,0x95,0x0e}}", true},
      {SE::IsValidGuid, "0f8fad5b-d9cb-469f-a165-70867728950", false},
      {SE::IsValidGuid, "{0f8fad5b-d9cb-469f-a165-70867728950e)", false},
      {SE::IsValidGuid, "0g8fad5b-d9cb-469f-a165-70867728950e", false},
      {SE::IsHTMLModel, "<!DOCTYPE html><html></html>", true},
      {SE::IsHTMLModel, "<html lang=\"zh\">", true},
      {SE::IsHTMLModel, " <html>", false},
      {SE::IsHTMLModel, "<HTML>", false},
      {SE::IsHTMLModel, "  ", false},
      {SE::IsValidUrlWithOptionalParams, "https://example.com/path?x=1&y=2#top", true},
      {SE::IsValidUrlWithOptionalParams, "/relative/path?q=1", true},
      {SE::IsValidUrlWithOptionalParams, "https://例子.测试/路径?名=值", true},
      {SE::IsValidUrlWithOptionalParams, "mailto:someone@example.com", true},
      {SE::IsValidUrlWithOptionalParams, "http://[::1]:8080/", true},
      {SE::IsValidUrlWithOptionalParams, "http://exa mple.com", false},
      {SE::IsValidUrlWithOptionalParams, "http://", false},
      {SE::IsValidUrlWithOptionalParams, "http://host:99999/", false},
      {SE::IsValidUrlWithOptionalParams, "a%zz", false},
      {SE::IsValidUrlWithOptionalParams, "c:\\windows", false},
      {SE::IsValidUrlWithOptionalParams, "", false},
  };
  // Some tests search and others match the whole text: an address inside a sentence passes
  // IsWebUrl and IsValidIPv4, but a trailing newline fails IsHexadecimal. The two mail tests
  // differ as well: IsEmail takes display names, quoted parts and a host without a dot, while
  // IsEmailAddress rejects "john@example". The URL test accepts relative paths, but not a port
  // above 65535, a broken percent escape or a backslash path.
  for (const auto& c : cases) EXPECT_EQ(c.test(c.text), c.expected) << c.text;

  // The format letter may be in either case. "N" means 32 bare digits, so the same text fails
  // under "D", which wants hyphens; an unknown or longer format gives false, not an error.
  EXPECT_TRUE(SE::IsValidGuid("0f8fad5bd9cb469fa16570867728950e", "n"));
  EXPECT_FALSE(SE::IsValidGuid("0f8fad5bd9cb469fa16570867728950e", "D"));
  EXPECT_FALSE(SE::IsValidGuid("0f8fad5b-d9cb-469f-a165-70867728950e", "Z"));
  EXPECT_FALSE(SE::IsValidGuid("0f8fad5b-d9cb-469f-a165-70867728950e", "DD"));

  // An empty address is an error, whereas the blank one in the table is merely not an address.
  EXPECT_EQ(Catch<ArgumentError>([] { SE::IsEmail(""); }).ParamName(), "address");
  EXPECT_TRUE(SE::IsPackagePath("Packages/com.zel.core/Runtime"));
  // The folder must come first in the path, not just somewhere in it.
  EXPECT_FALSE(SE::IsPackagePath("Assets/Packages/x"));
  EXPECT_EQ(Catch<ArgumentNullError>([] { SE::IsPackagePath(""); }).ParamName(), "assetPath");
}

TEST(StringExtension, Paths) {
  struct Case {
    const char* path;
    int index;
    const char* piece;
  } cases[] = {{"a/b", 5, ""}, {"a//b", 1, ""}, {"a/b/c", 2, "c"}, {"a/b", -1, ""}, {"", 0, ""}, {"修/仙", 1, "仙"}};
  // An index outside the path gives an empty text, the same as an empty piece between two slashes,
  // so callers cannot tell the two apart by the result.
  for (const auto& c : cases) EXPECT_EQ(SE::GetPathElementAt(c.path, c.index), c.piece) << c.path << " " << c.index;
  EXPECT_TRUE(SE::ContainsDirectory("a/b/c", "b"));
  // Whole pieces are compared, so "b" is not found in "bc"; an empty name does match the empty
  // piece in "a//c".
  EXPECT_FALSE(SE::ContainsDirectory("a/bc", "b"));
  EXPECT_TRUE(SE::ContainsDirectory("a//c", ""));

  // The data path is global, so it is kept here and put back once the conversions are checked.
  const std::string savedData = Engine::Application::dataPath();
  // The trailing slash must not matter: the folder itself, given without one, still becomes
  // "Assets".
  Engine::Application::SetDataPath("/proj/content/");
  EXPECT_EQ(SE::ToAssetPath("\\proj\\content\\ui\\a.png"), "Assets/ui/a.png");
  EXPECT_EQ(SE::ToAssetPath("/proj/content"), "Assets");
  // A shared beginning is not enough; "content2" is another folder, so the path stays as it is.
  EXPECT_EQ(SE::ToAssetPath("/proj/content2/a.png"), "/proj/content2/a.png");
  // Paths outside the data folder are not shortened, but their backslashes still become slashes.
  EXPECT_EQ(SE::ToAssetPath("elsewhere\\a.png"), "elsewhere/a.png");
  Engine::Application::SetDataPath(savedData);
  EXPECT_EQ(Catch<ArgumentNullError>([] { SE::ToAssetPath(""); }).ParamName(), "fullPathOfAsset");

  const ZelTest::TempDir root;
  const auto nested = root.Path() / "a" / "修仙";
  // Neither level exists yet, so the parent has to be created along with the last folder.
  SE::EnsureDirectoryExistence(nested.string());
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  SE::EnsureDirectoryExistence(nested.string());  // already there: fine
  EXPECT_EQ(Catch<ArgumentNullError>([] { SE::EnsureDirectoryExistence(""); }).ParamName(), "directoryPath");
}

TEST(StringExtension, RandomTexts) {
  Engine::Random::InitState(5);
  // The first two numbers after this seed, kept for comparison once the generator is seeded the
  // same way again.
  const int a = Engine::Random::Range(0, 1 << 30), b = Engine::Random::Range(0, 1 << 30);

  Engine::Random::InitState(5);
  const std::string first = SE::RandomInsecure(8, 42);
  // The same length and seed give the same text each time.
  EXPECT_EQ(SE::RandomInsecure(8, 42), first);
  EXPECT_EQ(first.size(), 8u);
  EXPECT_EQ(first.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
  EXPECT_EQ(Engine::Random::Range(0, 1 << 30), a);  // the seeded calls drew nothing from the sequence
  EXPECT_EQ(Engine::Random::Range(0, 1 << 30), b);

  const auto before = Engine::Random::state();
  EXPECT_EQ(SE::RandomInsecure(4).size(), 4u);
  EXPECT_NE(Engine::Random::state(), before);  // without a seed the generator moves on
  EXPECT_EQ(SE::RandomInsecure(0, 1), "");
  // A negative length is an error here, while GenerateRandomString below returns an empty text for
  // it.
  EXPECT_EQ(Catch<ArgumentOutOfRangeError>([] { SE::RandomInsecure(-1); }).ParamName(), "length");

  EXPECT_EQ(SE::GenerateRandomString(0), "");
  EXPECT_EQ(SE::GenerateRandomString(-3), "");
  const std::string r = SE::GenerateRandomString(40);
  EXPECT_EQ(r.size(), 40u);
  // This alphabet has no capitals, unlike the one of RandomInsecure.
  EXPECT_EQ(r.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
}

TEST(StringExtension, CaseConversions) {
  struct Case {
    // All conversions share this signature, so one table can drive them. Some rows fix finer
    // rules: only one prefix is removed, so "_m_x" becomes "M_x"; a run of capitals stays together
    // up to the one that starts a word, giving "ABC Def"; and a space already there is not
    // doubled.
    std::string (*convert)(std::string_view);
    const char* text;
    const char* expected;
  } cases[] = {
      {SE::ToUpperFirstLetter, "", ""},
      {SE::ToUpperFirstLetter, "abc", "Abc"},
      {SE::ToUpperFirstLetter, "ärger", "Ärger"},
      {SE::ToUpperFirstLetter, "σοφία", "Σοφία"},
      {SE::ToUpperFirstLetter, "修仙", "修仙"},
      {SE::ToDisplayName, "m_health", "Health"},
      {SE::ToDisplayName, "_m_x", "M_x"},
      {SE::ToDisplayName, "speed", "Speed"},
      {SE::AddSpacesBeforeCapitals, "PlayerHealthBar", "Player Health Bar"},
      {SE::AddSpacesBeforeCapitals, "ABCDef", "ABC Def"},
      {SE::AddSpacesBeforeCapitals, "Ab", "Ab"},
      {SE::AddSpacesBeforeCapitals, "Already Spaced", "Already Spaced"},
      {SE::AddSpacesBeforeCapitals, "修仙PlayerBar", "修仙 Player Bar"},
      {SE::FromAllCapsToReadableFormat, "MAX_HP_VALUE", "Max Hp Value"},
      {SE::FromAllCapsToReadableFormat, "", ""},
      // Empty pieces stay empty instead of failing.
      {SE::FromAllCapsToReadableFormat, "_X", " X"},
      {SE::FromAllCapsToReadableFormat, "X_", "X "},
      {SE::FromAllCapsToReadableFormat, "A__B", "A  B"},
      {SE::FromAllCapsToReadableFormat, "_", " "},
      {SE::FromReadableFormatToAllCaps, "Max Hp", "MAX_HP"},
      {SE::FromReadableFormatToAllCaps, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.convert(c.text), c.expected) << c.text;
  // Once the prefix is removed nothing is left to show, which is an error and not an empty name.
  for (const char* bad : {"", "_", "m_"}) EXPECT_THROW(SE::ToDisplayName(bad), ArgumentOutOfRangeError) << bad;
}

TEST(StringExtension, IndexOfNthCountsUtf16Units) {
  struct Case {
    const char* text;
    const char* sub;
    int nth;
    int expected;
  } cases[] = {
      {"a.b.c", ".", 2, 3},
      {"a.b", ".", 3, -1},
      {"a.b", ".", 0, 1},
      {"a.b", ".", 1, 1},
      {"aaa", "aa", 2, 1},  // overlapping occurrences count
      {"abc", "x", 1, -1},
      {"修仙.之路.😀.完", ".", 3, 8},  // 😀 is two units
      {"😀修😀修", "修", 2, 5},
      {"道心😀道心", "道心", 2, 4},
      {"ab", "", 3, 2},
      {"", "", 2, -1},
  };
  // An nth of 0 means the same as 1. In the row with the emoji the dots stand at 2, 5 and 8,
  // because the emoji takes units 6 and 7. An empty search text matches at every position
  // including the end: in "ab" at 0, 1 and 2, so the third is 2, while an empty text has only one
  // such match.
  for (const auto& c : cases) EXPECT_EQ(SE::IndexOfNth(c.text, c.sub, c.nth), c.expected) << c.text << " " << c.nth;
  EXPECT_EQ(SE::IndexOfNth("a.b.c", '.', 2), 3);
  // The full-width comma does not fit in a char, so this form takes a char32_t; the commas stand
  // at 1 and 3.
  EXPECT_EQ(SE::IndexOfNth("甲，乙，丙", U'，', 2), 3);
  EXPECT_EQ(Catch<ArgumentOutOfRangeError>([] { SE::IndexOfNth("abc", "x", -1); }).ParamName(), "nth");
}

TEST(StringExtension, SubstringCountsUtf16Units) {
  struct Case {
    const char* text;
    int start;
    const char* end;
    bool includeEnd;
    const char* expected;
  } cases[] = {
      {"a/b/c", 0, "/", false, "a/b"},
      {"a/b/c", 0, "/", true, "a/b/"},
      {"abc", 2, "a", false, "c"},  // end before start: the rest
      {"abc", 0, "x", false, "abc"},
      {"abc", 3, "x", false, ""},
      {"修仙/之路/终章", 0, "/", false, "修仙/之路"},
      {"修仙/之路/终章", 3, "/", true, "之路/"},
      {"x😀/y", 1, "/", false, "😀"},
      {"😀a/😀b/", 3, "😀", true, "/😀"},
  };
  // The cut is made at the last occurrence of the end text, so "a/b/c" gives "a/b" and not "a". If
  // none lies at or after the start, the rest is returned. In the last row the start 3 is the
  // slash, and the second emoji at units 4 and 5 is the last one, giving "/😀".
  for (const auto& c : cases)
    EXPECT_EQ(SE::Substring(c.text, c.start, c.end, c.includeEnd), c.expected) << c.text << " " << c.start;
  // Without a start index the search begins at 0.
  EXPECT_EQ(SE::Substring("a/b/c", "/", false), "a/b");
  // A start equal to the length is allowed and gives an empty text, as in the table; one more is
  // an error.
  EXPECT_EQ(Catch<ArgumentOutOfRangeError>([] { SE::Substring("abc", 4, "a", false); }).ParamName(), "startIndex");
  EXPECT_THROW(SE::Substring("abc", -1, "a", false), ArgumentOutOfRangeError);
}

TEST(StringExtension, CuttingAndReordering) {
  // Characters move from the front to the back. The count may run from 0 to the length, and both
  // ends of that range leave the text unchanged.
  EXPECT_EQ(SE::Rotate("abcd", 1), "bcda");
  EXPECT_EQ(SE::Rotate("修仙之路", 2), "之路修仙");
  EXPECT_EQ(SE::Rotate("abc", 0), "abc");
  EXPECT_EQ(SE::Rotate("abc", 3), "abc");
  EXPECT_EQ(Catch<ArgumentOutOfRangeError>([] { SE::Rotate("abc", 4); }).ParamName(), "count");

  EXPECT_EQ(SE::Reverse("abc"), "cba");
  EXPECT_EQ(SE::Reverse("a😀修"), "修😀a");  // the pair stays whole
  EXPECT_EQ(SE::Reverse(""), "");

  struct Case {
    const char* text;
    const char* stripped;
  } html[] = {{"<b>bold</b> and <color=#fff>x</color>", "bold and x"},
              {"a < b > c", "a  c"},
              {"<a\nb>", "<a\nb>"},  // a tag does not span lines
              {"<<b>>", ">"},
              {"无标签", "无标签"}};
  // A tag runs from an opening bracket to the nearest closing one. So "<<b>>" loses "<<b>" and
  // keeps the last bracket, and "a < b > c" is cut like a tag, leaving both spaces around it.
  for (const auto& c : html) EXPECT_EQ(SE::StripHtmlTags(c.text), c.stripped) << c.text;

  struct Xml {
    const char* text;
    // The brackets are char32_t so that full-width pairs such as 【】 work like ASCII ones.
    char32_t open, close;
    const char* expected;
  } xml[] = {{"a<b>c", '<', '>', "ac"},
             {"a<<b>c>d", '<', '>', "ac>d"},
             {"a<b", '<', '>', "a<b"},
             {"x>y<z", '<', '>', "x>y<z"},
             {"获得【金币】100【", U'【', U'】', "获得100【"},
             {"", '<', '>', ""}};
  // Nesting is not followed: in "a<<b>c>d" the cut ends at the first closing mark, leaving "c>d".
  // An opening mark without a later closing one stays in the text.
  for (const auto& c : xml) EXPECT_EQ(SE::RemoveXMLTags(c.text, c.open, c.close), c.expected) << c.text;
}

TEST(StringExtension, EllipsisFitsTheEllipsisToo) {
  struct Case {
    const char* text;
    int maxWidth;
    char32_t dot;
    int count;
    const char* expected;
  } cases[] = {
      {"abc", 30, '.', 3, "abc"},        // fits: unchanged
      {"abcdef", 40, '.', 3, "abc..."},  // 30 + 9 <= 40
      {"abc", 15, '.', 3, "..."},        // overflow at the second character: the ellipsis alone
      {"修仙之路", 50, '.', 3, "修仙..."},
      {"a😀b😀c", 32, '.', 3, "a😀..."},  // a character is never split
      {"abcdef", 59, '~', 3, "a~~~"},     // the wide ellipsis is measured: 10 + 45
      {"abcdef", 40, '~', 3, "~~"},       // not even the ellipsis fits: as many as fit
      {"abcdef", 25, '.', 0, "ab"},
      {"", 0, '.', 3, ""},
  };
  for (const auto& c : cases) {
    // A text that fits stays whole; otherwise the ellipsis width is taken off first. With 50,
    // three dots need 9, leaving 41, enough for two Chinese characters at 20 each. With 40 and
    // three "~" at 15, the 45 do not fit, so only two are returned. A count of 0 just cuts the
    // text.
    const std::string result = SE::Ellipsis(c.text, c.maxWidth, c.dot, FixedWidth, c.count);
    EXPECT_EQ(result, c.expected) << c.text << " " << c.maxWidth;
    // Measured again independently, so a row with a wrong expected text could not hide a result
    // that is too wide.
    EXPECT_LE(Width(result), static_cast<float>(c.maxWidth)) << c.text << " " << c.maxWidth;
  }
  // The short form uses three dots by default.
  EXPECT_EQ(SE::Ellipsis("abcdef", 40, FixedWidth), "abc...");
  // An empty width function is refused before anything is measured, and the error names the
  // parameter "font".
  EXPECT_EQ(Catch<ArgumentNullError>([] { SE::Ellipsis("abc", 10, CharacterWidth{}); }).ParamName(), "font");
  EXPECT_THROW(SE::Ellipsis("abc", 10, '.', FixedWidth, -1), ArgumentOutOfRangeError);
}

TEST(StringExtension, Encodings) {
  struct Case {
    const char* text;
    const char* base64;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"修仙", "5L+u5LuZ"}, {"道😀", "6YGT8J+YgA=="}};
  for (const auto& c : cases) {
    // The text is encoded as its UTF-8 bytes: two Chinese characters are six bytes and need no
    // padding, while the row with the emoji has seven and ends in "==".
    EXPECT_EQ(SE::ToBase64String(c.text), c.base64) << c.text;
    EXPECT_EQ(SE::FromBase64String(c.base64), c.text) << c.base64;
  }
  // White space is skipped wherever it stands, including between groups of four.
  EXPECT_EQ(SE::FromBase64String(" Zm9v\r\nZm8= "), "foofo");
  // Padding must complete the last group and may not be followed by more data, which rules out
  // "Zg=" and "Zg==Zg==".
  for (const char* bad : {"Zg=", "Z!==", "Zg==Zg==", "Z===", "====", "修仙"})
    EXPECT_THROW(SE::FromBase64String(bad), FormatError) << bad;
  // Bytes that are valid Base64 but not valid text become the replacement character instead of
  // raising an error.
  EXPECT_EQ(SE::FromBase64String("/w=="), "\uFFFD");  // a lone 0xFF byte is not UTF-8

  // Two bytes per UTF-16 unit, low byte first and without a byte order mark: 修 is U+4FEE, giving
  // EE 4F, and the emoji is the pair D83D DE00.
  EXPECT_EQ(SE::ToBytes("A修😀"), (std::vector<std::uint8_t>{0x41, 0x00, 0xEE, 0x4F, 0x3D, 0xD8, 0x00, 0xDE}));
  EXPECT_TRUE(SE::ToBytes("").empty());
}

namespace {
// The values are single bits, so a list of names can be combined: Metal and Water give 1 | 4 = 5.
enum class Element : int { None = 0, Metal = 1, Wood = 2, Water = 4 };
constexpr EnumName<Element> kElementNames[] = {
    {"None", Element::None}, {"Metal", Element::Metal}, {"Wood", Element::Wood}, {"Water", Element::Water}};
}  // namespace

TEST(StringExtension, TryParseEnum) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"Wood", true, 2},    {"wOOD", true, 2},     {" water ", true, 4}, {"Metal, Water", true, 5},
               {"4", true, 4},       {"-1", true, -1},      {"+2", true, 2},      {"Fire", false, 0},
               {"Metal,Fire", false, 0}, {"", false, 0},    {"2x", false, 0},     {"99999999999", false, 0}};
  for (const auto& c : cases) {
    // Starts at a value other than zero so that the failing rows prove it is reset to 0.
    Element value = Element::Water;
    // Names ignore case and surrounding blanks, and one unknown name fails the whole list. A
    // number needs no matching name, so -1 is accepted, but one too large for the int underneath
    // is refused.
    EXPECT_EQ(SE::TryParseEnum<Element>(c.text, kElementNames, value), c.ok) << c.text;
    EXPECT_EQ(static_cast<int>(value), c.value) << c.text;
  }
}
