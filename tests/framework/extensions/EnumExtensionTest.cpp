/*
 * Checks enum helpers that step through members, look up display names, convert to the underlying
 * type and count set bits. Stepping and names depend on a registry filled before the fixture's
 * tests run, since C++ cannot list enum members by itself. Conversions and bit counts need just
 * the value and its underlying type, so their test uses no fixture.
 */
#include <gtest/gtest.h>

#include <functional>

#include "framework/extensions/EnumExtension.h"

namespace enum_test {
enum class Three : int { A = 0, B = 1, C = 2 };
// The members are neither in signed nor in unsigned order, so a correct step shows that the helper
// sorts them itself.
enum class Signed : std::int8_t { Two = 2, Minus = -1, Zero = 0 };
enum class Shared : int { X = 1, Y = 1, Z = 2 };
enum class Small : std::uint8_t { P = 7 };
// The value is above the largest int, which the overflow check at the end needs.
enum class Wide : std::uint32_t { All = 0xFFFFFFFFu };
enum class Letter : char16_t { Q = u'Q' };
enum class Unregistered { U };
}  // namespace enum_test

namespace {

using namespace enum_test;
using ZEL::Core::Extensions::EnumExtension;
using ZEL::Core::Extensions::EnumRegistry;

class EnumExtensionTest : public ::testing::Test {
 protected:
  // Runs once before the first test of this fixture. B gets no display name on purpose, and
  // Unregistered is left out so that the error for a missing registration can be tested.
  static void SetUpTestSuite() {
    EnumRegistry::Register<Three>({{Three::A, "A", "甲"}, {Three::B, "B"}, {Three::C, "C", "丙"}});
    EnumRegistry::Register<Signed>({{Signed::Two, "Two"}, {Signed::Minus, "Minus"}, {Signed::Zero, "Zero"}});
    EnumRegistry::Register<Shared>({{Shared::X, "X"}, {Shared::Y, "Y"}, {Shared::Z, "Z"}});
  }
};

TEST_F(EnumExtensionTest, NextAndPreviousWrapInValueOrder) {
  EXPECT_EQ(EnumExtension::Next(Three::A), Three::B);
  EXPECT_EQ(EnumExtension::Next(Three::C), Three::A);
  EXPECT_EQ(EnumExtension::Previous(Three::A), Three::C);
  // Ordered as unsigned numbers of the underlying width: 0, 2, 0xFF (-1).
  EXPECT_EQ(EnumExtension::Next(Signed::Two), Signed::Minus);
  EXPECT_EQ(EnumExtension::Next(Signed::Minus), Signed::Zero);
  EXPECT_EQ(EnumExtension::Previous(Signed::Zero), Signed::Minus);
  // A shared value is found at its first place, so Next gives it again.
  EXPECT_EQ(EnumExtension::Next(Shared::Y), Shared::Y);
  // Not a member: Next gives the first, Previous the last.
  EXPECT_EQ(EnumExtension::Next(static_cast<Three>(7)), Three::A);
  // The value 7 has no position in the list, so each direction falls back to the end where it
  // would begin.
  EXPECT_EQ(EnumExtension::Previous(static_cast<Three>(7)), Three::C);
  EXPECT_THROW(EnumExtension::Next(Unregistered::U), std::logic_error);
}

TEST_F(EnumExtensionTest, InspectorNames) {
  EXPECT_EQ(EnumExtension::GetInspectorName(Three::A), "甲");
  // B is registered but has no display name, which is an error; the member name appears in the
  // message instead of being returned.
  try {
    (void)EnumExtension::GetInspectorName(Three::B);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "No attributes where found on the enum value B.");
  }
  // A value outside the registered members fails with the same kind of exception.
  EXPECT_THROW((void)EnumExtension::GetInspectorName(static_cast<Three>(9)), std::logic_error);
}

TEST(EnumConversionTest, CheckedConversionsAndSetFlags) {
  EXPECT_EQ(EnumExtension::ToByte(Small::P), 7);
  EXPECT_EQ(EnumExtension::ToInt(Three::C), 2);
  EXPECT_EQ(EnumExtension::ToChar(Letter::Q), u'Q');
  // The underlying type must match exactly and nothing is widened: Signed is stored in int8_t, so
  // even its small value 2 is refused as an int.
  const std::pair<std::function<void()>, const char*> wrong[] = {
      {[] { (void)EnumExtension::ToByte(Three::A); }, "Underlying type of enum value isn't byte."},
      {[] { (void)EnumExtension::ToChar(Small::P); }, "Underlying type of enum value isn't char."},
      {[] { (void)EnumExtension::ToInt(Signed::Two); }, "Underlying type of enum value isn't int."},
  };
  for (const auto& [call, message] : wrong) {
    try {
      call();
      ADD_FAILURE() << message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }

  // 11 is 1011 in binary, which has three set bits.
  EXPECT_EQ(EnumExtension::GetNumberOfSetFlags(static_cast<Three>(11)), 3);
  EXPECT_EQ(EnumExtension::GetNumberOfSetFlags(static_cast<Three>(-1)), 32);
  // The value is widened to a 32-bit int with its sign before counting, so -1 in 8 bits gives 32
  // and not 8.
  EXPECT_EQ(EnumExtension::GetNumberOfSetFlags(Signed::Minus), 32);
  EXPECT_THROW(EnumExtension::GetNumberOfSetFlags(Wide::All), std::overflow_error);
}

}  // namespace
