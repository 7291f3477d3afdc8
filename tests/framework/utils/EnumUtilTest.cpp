/*
 * Checks that EnumUtil::GetValues returns the members registered for an enum in ascending order of
 * their unsigned value. Registration has to come first, since the values are read from
 * EnumRegistry.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/utils/EnumUtil.h"

using ZEL::Core::Extensions::EnumRegistry;
using ZEL::Core::Utils::EnumUtil;

namespace {
// Declared out of order, with a negative and a repeated value, so that declaration order cannot
// pass for sorted order.
enum class Signed : std::int32_t { Low = -1, Zero = 0, Two = 2, One = 1, AlsoOne = 1 };
enum class Small : std::uint8_t { Top = 255, Bottom = 0 };
enum class Unlisted { A };
}  // namespace

TEST(EnumUtilTest, ValuesAscendByTheirUnsignedValue) {
  EnumRegistry::Register<Signed>({{Signed::Low, "Low"},
                                  {Signed::Zero, "Zero"},
                                  {Signed::Two, "Two"},
                                  {Signed::One, "One"},
                                  {Signed::AlsoOne, "AlsoOne"}});
  // Negative values come last (read as unsigned); members sharing a value
  // both appear.
  EXPECT_EQ(EnumUtil::GetValues<Signed>(),
            (std::vector<Signed>{Signed::Zero, Signed::One, Signed::AlsoOne, Signed::Two, Signed::Low}));
  EnumRegistry::Register<Small>({{Small::Top, "Top"}, {Small::Bottom, "Bottom"}});
  EXPECT_EQ(EnumUtil::GetValues<Small>(), (std::vector<Small>{Small::Bottom, Small::Top}));
  // Unlisted is never registered, which is an error rather than an empty list.
  EXPECT_THROW(EnumUtil::GetValues<Unlisted>(), std::logic_error);
}
