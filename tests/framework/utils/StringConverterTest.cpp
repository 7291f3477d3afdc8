/*
 * Table-driven checks of text conversion in both directions. TryConvert parses text into a typed
 * value, while StringConverter<>::Get looks up the converter for a type and gives null if there is
 * none. The tables also fix what the output holds after a failed parse, and a last test covers the
 * rounding of fixed-point number text.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "framework/utils/StringConverter.h"

namespace {

using Engine::Rect;
using ZEL::Utils::StringConvert::StringConverter;
using ZEL::Utils::StringConvert::StringConverterExtension;

struct RectCase {
  const char* text;
  bool ok;
  Rect expected;
};

TEST(StringConverterTest, Rectangles) {
  const RectCase table[] = {
      {"1,2,3,4", true, {1, 2, 3, 4}},
      {" 1 , 2 ,\t3, 4 ", true, {1, 2, 3, 4}},
      {"1,2,3,4,5", true, {1, 2, 3, 4}},
      {"-1.5,2e1,+3,.25", true, {-1.5f, 20, 3, 0.25f}},
      {"1,2,3", false, {}},
      {"1,,3,4", false, {}},
      {"x,2,3,4", false, {}},
      {"1,2,3,x", false, {}},
      {"", false, {}},
  };
  for (const auto& c : table) {
    // Starts from values that no row expects, so a failed parse must overwrite the output with the
    // default rectangle.
    Rect r{9, 9, 9, 9};
    EXPECT_EQ(StringConverterExtension::TryConvert(std::string(c.text), r), c.ok) << c.text;
    EXPECT_EQ(r.x, c.expected.x) << c.text;
    EXPECT_EQ(r.y, c.expected.y) << c.text;
    EXPECT_EQ(r.width, c.expected.width) << c.text;
    EXPECT_EQ(r.height, c.expected.height) << c.text;
  }
}

TEST(StringConverterTest, Booleans) {
  const std::tuple<const char*, bool, bool> table[] = {
      {"True", true, true},   {" TRUE  ", true, true}, {"false", true, false},
      {"\tFaLsE\u3000", true, false}, {"yes", false, false},  {"", false, false}, {"1", false, false},
  };
  for (const auto& [text, ok, value] : table) {
    // Starts as the opposite of the expected value. For "yes" it begins as true and must end as
    // false, so a failed parse also writes the output.
    bool result = !value;
    EXPECT_EQ(StringConverterExtension::TryConvert(std::string(text), result), ok) << text;
    EXPECT_EQ(result, value) << text;
  }
}

TEST(StringConverterTest, StringsAndTextForms) {
  std::string out = "old";
  EXPECT_TRUE(StringConverterExtension::TryConvert(std::string(" any text "), out));
  EXPECT_EQ(out, " any text ");
  EXPECT_EQ(StringConverter<>::Get<bool>()->ConvertToString(true), "True");
  EXPECT_EQ(StringConverter<>::Get<bool>()->ConvertToString(false), "False");
  EXPECT_EQ(StringConverter<>::Get<std::string>()->ConvertToString("abc"), "abc");
  EXPECT_EQ(StringConverter<>::Get<Rect>()->ConvertToString(Rect{1, 2, 3, 4}), Engine::ToString(Rect{1, 2, 3, 4}));
}

TEST(StringConverterTest, UnregisteredTypes) {
  EXPECT_EQ(StringConverter<>::Get<int>(), nullptr);
  EXPECT_EQ(StringConverter<>::Get<const char*>(), nullptr);
  int value = 7;
  EXPECT_FALSE(StringConverterExtension::TryConvert(std::string("5"), value));
  // With no converter for the type, the output stays untouched, unlike the failed parses of
  // rectangles and booleans above.
  EXPECT_EQ(value, 7);
  EXPECT_EQ(StringConverter<>::Get<bool>(), StringConverter<>::Get<bool>());  // shared
}

TEST(NumberTextTest, FixedFormatRoundsHalvesAwayFromZero) {
  using ZEL::Utils::StringConvert::NumberText;
  // Rounding works on the stored binary value: 1.125 is exact and goes up to 1.13, while 1.005 is
  // stored slightly below the half and gives 1.00. Rounding 999.999 carries into a new digit.
  const std::tuple<double, int, const char*> table[] = {
      {1.125, 2, "1.13"}, {1.005, 2, "1.00"}, {2.5, 0, "3"},      {-2.5, 0, "-3"},
      {999.999, 2, "1000.00"}, {12.5, 2, "12.50"}, {0.0, 0, "0"}, {123456789.0, 0, "123456789"},
  };
  for (const auto& [v, d, text] : table) EXPECT_EQ(NumberText::FormatFixed(v, d), text) << v;
}

}  // namespace
