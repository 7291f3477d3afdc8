/*
 * Checks the conversion between big numbers, held as a mantissa and a power of ten, and short
 * texts such as 1.50K. The unit tables are tested first, because writing and reading both depend
 * on their spellings; then come writing, reading and a round trip. Unreadable text is expected to
 * log an error and give zero, while a malformed number in front of a known unit throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/extensions/ArgumentErrors.h"
#include "framework/extensions/BigNumberExtension.h"
#include "framework/utils/StringConverter.h"
#include "platform/core/Log.h"

namespace {

using ZEL::Core::Types::BigNumber;
using ZEL::Extension::BigNumberExtension;

TEST(BigNumberExtensionTest, UnitTables) {
  const auto& units = BigNumberExtension::ExponentToNumberUnit();
  // Units sit at multiples of three from 3 to 948, and 948 / 3 = 316.
  ASSERT_EQ(units.size(), 316u);
  ASSERT_EQ(BigNumberExtension::NumberUnitToExponent().size(), 316u);
  // The rows pin the points where the letter case or length changes. A run of 26 letters spans 78
  // exponents, so aa at 15 ends with zz at 90 and Aa follows at 93.
  const std::pair<std::int64_t, const char*> table[] = {
      {3, "K"}, {12, "T"}, {15, "aa"}, {90, "zz"}, {93, "Aa"}, {168, "Zz"}, {171, "AA"}, {249, "aaa"},
      {405, "AAa"}, {483, "AAA"}, {561, "aaaa"}, {795, "AAAa"}, {873, "AAAA"}, {948, "ZZZZ"},
  };
  for (const auto& [exponent, unit] : table) {
    EXPECT_EQ(units.at(exponent), unit);
    EXPECT_EQ(BigNumberExtension::NumberUnitToExponent().at(unit), exponent);
  }
}

TEST(BigNumberExtensionTest, ToHumanReadable) {
  // The exponent drops to the nearest multiple of three and the rest moves into the number: 3e16
  // becomes 30 at exponent 15. Whole results carry no decimals, others get two. Rounding does not
  // step up to the next unit, so 999.999K prints as 1000.00K. Past 948 no unit exists and plain
  // digits are written.
  const std::pair<BigNumber, std::string> table[] = {
      {BigNumber(1000.0), "1K"},
      {BigNumber(1500.0), "1.50K"},
      {BigNumber(12500.0), "12.50K"},
      {BigNumber(1e6), "1M"},
      {BigNumber(2250000.0), "2.25M"},
      {BigNumber(1.0, 15), "1aa"},
      {BigNumber(1.0, 948), "1ZZZZ"},
      {BigNumber(3.0, 16), "30aa"},
      {BigNumber(999999.0), "1000.00K"},
      {BigNumber(-1500.0), "-1.50K"},
      {BigNumber(1.23456, 4), "12.35K"},
      {BigNumber(999.0), "999"},
      {BigNumber(0.0), "0"},
      {[] {
         BigNumber unnormalised;  // fields set by hand, far outside 1..10
         unnormalised.Mantissa = 1.5e12;
         unnormalised.Exponent = 3;
         return unnormalised;
       }(),
       "1500000000000K"},
      {BigNumber(1.0, 951), "1" + std::string(951, '0')},
  };
  for (const auto& [num, text] : table) EXPECT_EQ(BigNumberExtension::ToHumanReadable(num), text) << text;
}

TEST(BigNumberExtensionTest, ToBigNumberReadsUnitsAndPlainNumbers) {
  // Outer white space is ignored, including the ideographic space U+3000, and a comma may group
  // thousands.
  const std::pair<const char*, BigNumber> table[] = {
      {"1.5K", BigNumber(1.5, 3)},   {"2aa", BigNumber(2.0, 15)},  {"  3M \t", BigNumber(3.0, 6)}, {"\u30002K\u3000", BigNumber(2.0, 3)},
      {"1500", BigNumber(1500.0)},   {"1.50K", BigNumber(1.5, 3)}, {"7ZZZZ", BigNumber(7.0, 948)},
      {"-1.5K", BigNumber(-1.5, 3)}, {"1,500", BigNumber(1500.0)},
  };
  Engine::LogCapture log;
  for (const auto& [text, expected] : table) {
    const BigNumber n = BigNumberExtension::ToBigNumber(text);
    EXPECT_DOUBLE_EQ(n.Mantissa, expected.Mantissa) << text;
    EXPECT_EQ(n.Exponent, expected.Exponent) << text;
  }
  EXPECT_EQ(log.Count(Engine::LogType::Error), 0u);
}

TEST(BigNumberExtensionTest, RoundTripOfWrittenTexts) {
  // These values survive the two decimals of the written form, so reading must give them back;
  // 4.5e20 is written as 450 at exponent 18.
  for (double v : {1000.0, 1500.0, -1500.0, 2250000.0, 4.5e20}) {
    const BigNumber back = BigNumberExtension::ToBigNumber(BigNumberExtension::ToHumanReadable(BigNumber(v)));
    EXPECT_DOUBLE_EQ(back.Mantissa * std::pow(10.0, static_cast<double>(back.Exponent)), v);
  }
}

TEST(BigNumberExtensionTest, UnreadableTextsLogAndGiveZero) {
  // Unit letters are case sensitive and must directly follow the number, so 1k and 1.5 K both
  // fail.
  for (const char* text : {"1.5 K", "1k", "", "abc", "1.5Kx"}) {
    // A new capture per text keeps the expected count at one.
    Engine::LogCapture log;
    const BigNumber n = BigNumberExtension::ToBigNumber(text);
    EXPECT_EQ(n, BigNumber()) << text;
    EXPECT_EQ(log.Count(Engine::LogType::Error), 1u) << text;
    EXPECT_TRUE(log.Contains(Engine::LogType::Error, std::string(text) + " -> ")) << text;
  }
}

TEST(BigNumberExtensionTest, MalformedNumberBeforeAUnitThrows) {
  // The K is recognised here, so the failure lies in the number part and surfaces as an exception,
  // not as a log entry.
  EXPECT_THROW(BigNumberExtension::ToBigNumber("1.2.3K"), ZEL::Core::Extensions::FormatError);
}

}  // namespace
