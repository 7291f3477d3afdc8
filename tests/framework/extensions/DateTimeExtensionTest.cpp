/*
 * Checks the Unix time conversion and the search for the start of a week, which runs from Monday
 * to Sunday.
 */
#include "framework/extensions/DateTimeExtension.h"

#include <gtest/gtest.h>

#include "framework/utils/TimeUtil.h"

namespace {

using ZEL::Core::Extensions::DateTimeExtension;
using ZEL::Core::Utils::DateTime;
using ZEL::Core::Utils::DateTimeKind;

TEST(DateTimeExtensionTest, UnixTimeAndStartOfWeek) {
  EXPECT_DOUBLE_EQ(DateTimeExtension::ToUnixTime(DateTime::UnixEpoch()), 0);
  // The flag switches the result from seconds to milliseconds, so one second gives 1000.
  EXPECT_DOUBLE_EQ(DateTimeExtension::ToUnixTime(DateTime::UnixEpoch().AddSeconds(1), true), 1000);

  // Sunday is the last day of its week, so the result lies six days back, at midnight and with the
  // kind preserved.
  const DateTime sunday(2024, 3, 10, 15, 0, 0, 0, DateTimeKind::Local);
  EXPECT_EQ(DateTimeExtension::StartOfWeek(sunday), DateTime(2024, 3, 4));
  EXPECT_EQ(DateTimeExtension::StartOfWeek(sunday).Kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTimeExtension::StartOfWeek(DateTime(2024, 3, 4, 23, 0, 0)), DateTime(2024, 3, 4));
  EXPECT_EQ(DateTimeExtension::StartOfWeek(DateTime(2024, 3, 9)), DateTime(2024, 3, 4));
}

}  // namespace
