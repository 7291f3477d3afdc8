/*
 * Tests date and time arithmetic against fixed clocks and zones, so that results do not depend on
 * the machine. SetUp resets the frame clock and selects UTC+8; a test may then inject a device
 * clock, a server time or another zone. Expected instants are mostly written as ISO text and
 * turned into seconds by Unix(), so many checks also lean on the ISO parser. The clock and the
 * zone are static state, which is why TearDown sets both again.
 */
#include <gtest/gtest.h>

#include "framework/extensions/DateTimeExtension.h"
#include "framework/utils/TimeUtil.h"
#include "platform/core/FrameDriver.h"

namespace {

using ZEL::Core::Extensions::DateTimeExtension;
using ZEL::Core::Utils::DateTime;
using ZEL::Core::Utils::DateTimeKind;
using ZEL::Core::Utils::DayOfWeek;
using ZEL::Core::Utils::LocalTimeZone;
using ZEL::Core::Utils::TimeUtil;

// In POSIX zone strings the sign counts westwards, so "-8" lies east of Greenwich, at UTC+8.
constexpr const char* kChina = "CST-8";                        // UTC+8, no daylight saving
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";     // UTC-5, daylight saving UTC-4
constexpr const char* kIndia = "IST-5:30";                     // UTC+5:30

class TimeUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::FrameDriver::Reset();
    LocalTimeZone::Set(kChina);
  }
  void TearDown() override {
    // The first test installs a lambda that refers to a local variable of its body; left in place,
    // it would read a dead variable in a later test.
    TimeUtil::SetDeviceClock(nullptr);
    LocalTimeZone::Set("");
  }

  // Unix seconds of an ISO-8601 text with its offset or "Z".
  static double Unix(const char* text) {
    // A text with an offset becomes local time in the zone set at that moment and is converted
    // back at once. Set the zone before calling this, not in between.
    DateTime d;
    EXPECT_TRUE(TimeUtil::TryParseISO8601String(text, d)) << text;
    return TimeUtil::DateTimeToUnixTime(d);
  }
};

TEST_F(TimeUtilTest, ClockFollowsDeviceThenServerAndIgnoresLaterDeviceChanges) {
  double device = 1'700'000'000.0;
  // The lambda captures by reference, so the later change of device is visible through the clock.
  TimeUtil::SetDeviceClock([&device] { return device; });
  EXPECT_DOUBLE_EQ(TimeUtil::CurrentUnixTime(), 1'700'000'000.0);

  Engine::FrameDriver::Step(10.0f);  // 10 s since start
  const double server = 1'800'000'000.0;
  // Ties the server time to the present 10 s mark. At 25 s the clock must therefore read server +
  // 15, not server + 25.
  TimeUtil::SetServerTime(server);
  Engine::FrameDriver::Step(15.0f);  // 25 s since start
  EXPECT_DOUBLE_EQ(TimeUtil::CurrentUnixTime(), server + 15);

  device += 3600;  // the player moves the device clock
  EXPECT_DOUBLE_EQ(TimeUtil::CurrentUnixTime(), server + 15);
  EXPECT_EQ(TimeUtil::UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(TimeUtil::LocalNow().Kind(), DateTimeKind::Local);
  // Once synchronised, the clock advances with the frame steps, so two reads without a step give
  // the same instant and the difference is exactly 8 hours.
  EXPECT_EQ(TimeUtil::LocalNow() - TimeUtil::UtcNow(), ZEL::Core::Utils::TimeSpan::FromHours(8));
}

TEST_F(TimeUtilTest, SecondsElapsedNeverCountsTheFuture) {
  TimeUtil::SetServerTime(1000);
  EXPECT_DOUBLE_EQ(TimeUtil::SecondsElapsed(400), 600);
  EXPECT_DOUBLE_EQ(TimeUtil::SecondsElapsed(1600), 0);  // stored time ahead of the clock
  // With two arguments the first is the later time: 1000 - 250 = 750. Swapped, the negative
  // difference is cut to 0.
  EXPECT_DOUBLE_EQ(TimeUtil::SecondsElapsed(1000, 250), 750);
  EXPECT_DOUBLE_EQ(TimeUtil::SecondsElapsed(250, 1000), 0);
}

TEST_F(TimeUtilTest, TimezoneOffsetKeepsMinutesAndDaylightSaving) {
  LocalTimeZone::Set(kIndia);
  EXPECT_DOUBLE_EQ(TimeUtil::TimezoneOffset().TotalMinutes(), 330);

  LocalTimeZone::Set(kNewYork);
  // The offset is taken at the clock's own date, so one zone gives -4 in July and -5 in January.
  TimeUtil::SetServerTime(Unix("2024-07-01T12:00:00Z"));
  EXPECT_DOUBLE_EQ(TimeUtil::TimezoneOffset().TotalHours(), -4);
  TimeUtil::SetServerTime(Unix("2024-01-15T12:00:00Z"));
  EXPECT_DOUBLE_EQ(TimeUtil::TimezoneOffset().TotalHours(), -5);
}

// One row for GetCrossDaysSpan. The zone applies both to parsing the texts and, unless useUtc is
// set, to finding the midnights.
struct CrossDaysCase {
  const char* zone;
  const char* start;
  const char* end;
  bool useUtc;
  // Counts days from the start day's midnight, with a begun day counted whole. From 03-05 09:00 to
  // 03-12 09:00 is 7.375 days after that midnight, so 8; an end exactly on a midnight begins no
  // new day.
  int expected;
};

TEST_F(TimeUtilTest, CrossDaysSpanCountsTouchedCalendarDays) {
  const CrossDaysCase cases[] = {
      {kChina, "2024-03-05T23:00:00+08:00", "2024-03-06T01:00:00+08:00", false, 2},
      {kChina, "2024-03-05T09:00:00+08:00", "2024-03-05T18:00:00+08:00", false, 1},
      {kChina, "2024-03-05T09:00:00+08:00", "2024-03-06T00:00:00+08:00", false, 1},  // exactly next midnight
      {kChina, "2024-03-05T09:00:00+08:00", "2024-03-06T00:01:00+08:00", false, 2},
      {kChina, "2024-03-05T09:00:00+08:00", "2024-03-05T00:00:00+08:00", false, 0},  // the start day's midnight
      {kChina, "2024-03-05T09:00:00+08:00", "2024-03-12T09:00:00+08:00", false, 8},
      // The same instants on UTC days: 15:00Z and 17:00Z of one day.
      {kChina, "2024-03-05T23:00:00+08:00", "2024-03-06T01:00:00+08:00", true, 1},
      // A day shortened to 23 hours by daylight saving is still one day.
      {kNewYork, "2024-03-10T00:30:00-05:00", "2024-03-11T00:30:00-04:00", false, 2},
      {kNewYork, "2024-03-10T00:30:00-05:00", "2024-03-11T00:00:00-04:00", false, 1},
  };
  for (const auto& c : cases) {
    // Must come before the Unix() calls below, which convert through the current zone.
    LocalTimeZone::Set(c.zone);
    EXPECT_EQ(TimeUtil::GetCrossDaysSpan(Unix(c.start), Unix(c.end), c.useUtc), c.expected)
        << c.start << " .. " << c.end << (c.useUtc ? " utc" : " local");
  }
}

TEST_F(TimeUtilTest, LocalConversionRoundTripsThroughDaylightSavingChanges) {
  LocalTimeZone::Set(kNewYork);
  // 01:30 happens twice on 2024-11-03: first in daylight time, then in standard time.
  for (const char* utc : {"2024-11-03T05:30:00Z", "2024-11-03T06:30:00Z", "2024-07-04T16:00:00Z",
                          "2024-01-01T00:00:00.5Z"}) {
    // The first two instants both read 01:30 local time, so the clock fields alone cannot tell
    // them apart. The local value has to carry which of the two it is, or one would come back an
    // hour off.
    const double t = Unix(utc);
    const DateTime local = TimeUtil::ToLocalDateTime(t);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_DOUBLE_EQ(TimeUtil::DateTimeToUnixTime(local), t) << utc;
  }
  EXPECT_EQ(TimeUtil::ToLocalDateTime(Unix("2024-11-03T05:30:00Z")).Hour(), 1);
  EXPECT_EQ(TimeUtil::ToLocalDateTime(Unix("2024-11-03T06:30:00Z")).Hour(), 1);
  EXPECT_EQ(TimeUtil::ToISO8601String(TimeUtil::ToLocalDateTime(Unix("2024-11-03T05:30:00Z"))),
            "2024-11-03T01:30:00.0000000-04:00");

  // 02:30 does not exist on 2024-03-10; it reads as 03:30 daylight time.
  const DateTime skipped(2024, 3, 10, 2, 30, 0, 0, DateTimeKind::Local);
  // The missing time is read at the standard offset: 02:30 + 5 h = 07:30Z, which the zone shows as
  // 03:30 at UTC-4.
  EXPECT_DOUBLE_EQ(TimeUtil::DateTimeToUnixTime(skipped), Unix("2024-03-10T07:30:00Z"));
}

TEST_F(TimeUtilTest, SameDayComparesYearAndDayOfYear) {
  // Only two hours apart, but on two dates. The next pair shares day-of-year 1 and differs in the
  // year, so both parts must be compared.
  EXPECT_FALSE(TimeUtil::IsSameDay(DateTime(2023, 12, 31, 23, 0, 0), DateTime(2024, 1, 1, 1, 0, 0)));
  EXPECT_FALSE(TimeUtil::IsSameDay(DateTime(2023, 1, 1), DateTime(2024, 1, 1)));
  // The kinds differ, yet the dates are compared as written, without converting either to the
  // other's zone.
  EXPECT_TRUE(TimeUtil::IsSameDay(DateTime(2024, 2, 29, 0, 0, 0, 0, DateTimeKind::Utc),
                                  DateTime(2024, 2, 29, 23, 59, 59, 999, DateTimeKind::Local)));
  // 15:00Z and 17:00Z: one UTC day, two days in UTC+8.
  EXPECT_TRUE(TimeUtil::IsUtcSameDay(Unix("2024-03-05T15:00:00Z"), Unix("2024-03-05T17:00:00Z")));
  EXPECT_FALSE(TimeUtil::IsLocalSameDay(Unix("2024-03-05T15:00:00Z"), Unix("2024-03-05T17:00:00Z")));
  // The second argument labels the result and does not shift it: the date stays March 5.
  const DateTime zero = TimeUtil::ToZeroOfTheDay(DateTime(2024, 3, 5, 8, 9, 10, 11), DateTimeKind::Utc);
  EXPECT_EQ(zero, DateTime(2024, 3, 5));
  EXPECT_EQ(zero.Kind(), DateTimeKind::Utc);
}

TEST_F(TimeUtilTest, FinishTimeAddsMonthsFirstAndCutsToTheMonthEnd) {
  const auto jan31 = static_cast<std::int64_t>(Unix("2024-01-31T10:20:30Z"));
  // After the start come months, days, hours, minutes and seconds. February 2024 has no 31st, so
  // the day is cut to 29.
  EXPECT_DOUBLE_EQ(TimeUtil::GetFinishUnixTime(jan31, 1, 0, 0, 0, 0), Unix("2024-02-29T10:20:30Z"));
  const auto jan31of2023 = static_cast<std::int64_t>(Unix("2023-01-31T10:20:30Z"));
  EXPECT_DOUBLE_EQ(TimeUtil::GetFinishUnixTime(jan31of2023, 1, 0, 0, 0, 0), Unix("2023-02-28T10:20:30Z"));
  // Months before days: Jan 31 + 1 month + 1 day is Mar 1, not Mar 2 or Mar 3.
  EXPECT_DOUBLE_EQ(TimeUtil::GetFinishUnixTime(jan31, 1, 1, 2, 3, 4), Unix("2024-03-01T12:23:34Z"));
  // Seconds may exceed a minute or a day: 259,200 of them simply move the result three days on.
  EXPECT_DOUBLE_EQ(TimeUtil::GetFinishUnixTime(jan31, 0, 0, 0, 0, 86'400 * 3), static_cast<double>(jan31 + 86'400 * 3));
  // Negative months cross year ends: 12 back is January 2023 and one more is December 2022, which
  // has a 31st to keep.
  EXPECT_DOUBLE_EQ(TimeUtil::GetFinishUnixTime(jan31, -13, 0, 0, 0, 0), Unix("2022-12-31T10:20:30Z"));
}

TEST_F(TimeUtilTest, CrossMonthsSpan) {
  // Only year and month count, not the days: August minus March is 5, though barely four months
  // have passed. The order of the arguments does not matter.
  EXPECT_EQ(TimeUtil::GetCrossMonthsSpan(Unix("2024-03-31T12:00:00Z"), Unix("2024-08-01T12:00:00Z"), true), 5);
  EXPECT_EQ(TimeUtil::GetCrossMonthsSpan(Unix("2024-08-01T12:00:00Z"), Unix("2024-03-31T12:00:00Z"), true), 5);
  // Across a year end the years count as 12 months each: 12 + 2 - 11 = 3.
  EXPECT_EQ(TimeUtil::GetCrossMonthsSpan(Unix("2023-11-15T12:00:00Z"), Unix("2024-02-01T12:00:00Z"), true), 3);
  // 2024-03-31 20:00Z is already April in UTC+8.
  EXPECT_EQ(TimeUtil::GetCrossMonthsSpan(Unix("2024-03-31T20:00:00Z"), Unix("2024-04-02T00:00:00Z"), false), 0);
}

TEST_F(TimeUtilTest, Iso8601RoundTripKeepsKind) {
  DateTime d;
  // Seven fraction digits are the finest step a DateTime holds, 100 ns, so this text must come
  // back without loss.
  ASSERT_TRUE(TimeUtil::TryParseISO8601String("2024-03-05T08:09:10.1234567Z", d));
  EXPECT_EQ(d.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(TimeUtil::ToISO8601String(d), "2024-03-05T08:09:10.1234567Z");

  ASSERT_TRUE(TimeUtil::TryParseISO8601String("2024-03-05T08:09:10.5", d));
  EXPECT_EQ(d.Kind(), DateTimeKind::Unspecified);
  EXPECT_EQ(TimeUtil::ToISO8601String(d), "2024-03-05T08:09:10.5000000");

  // An offset gives the local time of that instant (UTC+8 here).
  ASSERT_TRUE(TimeUtil::TryParseISO8601String("2024-03-05T08:09:10+01:00", d));
  EXPECT_EQ(d.Kind(), DateTimeKind::Local);
  // 08:09:10 at +01:00 is 07:09:10Z, which is 15:09:10 at UTC+8. The original offset is not kept.
  EXPECT_EQ(TimeUtil::ToISO8601String(d), "2024-03-05T15:09:10.0000000+08:00");

  const DateTime local = TimeUtil::ToLocalDateTime(Unix("2024-03-05T00:00:00Z"));
  ASSERT_TRUE(TimeUtil::TryParseISO8601String(TimeUtil::ToISO8601String(local), d));
  EXPECT_EQ(d, local);
  EXPECT_EQ(d.Kind(), DateTimeKind::Local);

  const DateTime untouched(2000, 1, 1);
  for (const char* bad : {"", "hello", "2024-13-01", "2024-02-30T00:00", "2024-03-05T25:00", "2024-03-05T08:60",
                          "2024-03-05T08:09:10.12345678Z", "2024-03-05T08:09:10Zx", "2024-03-05T08:09:10+15:00",
                          "2024-3-5", "2024-03-05T08:09:10."}) {
    // Set again for each input, so that a stray write by one does not count against the next. A
    // failed parse must leave the output alone.
    d = untouched;
    EXPECT_FALSE(TimeUtil::TryParseISO8601String(bad, d)) << bad;
    EXPECT_EQ(d, untouched);
  }
}

TEST(DateTimeTest, CalendarFieldsAndArithmetic) {
  const DateTime d(2024, 3, 5, 8, 9, 10, 11);
  EXPECT_EQ(d.DayOfWeek(), DayOfWeek::Tuesday);
  EXPECT_EQ(d.DayOfYear(), 31 + 29 + 5);
  EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), DayOfWeek::Monday);
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
  // A millisecond has 10,000 ticks, so adding 9,999 to the last millisecond reaches the last tick
  // of year 9999.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).AddTicks(9999), DateTime(DateTime::MaxTicks));
  EXPECT_EQ(DateTime(2024, 12, 31).AddDays(1), DateTime(2025, 1, 1));
  // The month step cuts the day to the target month's length going backwards too: February 31
  // becomes 29.
  EXPECT_EQ(DateTime(2024, 3, 31).AddMonths(-1), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTime(2024, 1, 1).AddSeconds(0.0016).Millisecond(), 2);  // rounded to the millisecond
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
  // Both ends of the calendar are closed: a step past year 9999 or before year 1 throws and does
  // not wrap.
  EXPECT_THROW((void)DateTime(9999, 12, 31).AddDays(1), std::out_of_range);
  EXPECT_THROW((void)DateTime(1, 1, 1).AddMonths(-1), std::out_of_range);
}

TEST_F(TimeUtilTest, FriendlyDateTimeAgainstTheDeviceClock) {
  // Now: Wednesday 2024-03-13 12:00 in UTC+8. The synchronised clock is not used.
  TimeUtil::SetDeviceClock([] { return 1'710'302'400.0; });
  // Puts the synchronised clock in 1970, so a text measured from it would not match the table.
  TimeUtil::SetServerTime(0);
  const DateTime now(2024, 3, 13, 12, 0, 0, 0, DateTimeKind::Local);
  // Short spans round down: 90 seconds is 1 minute. From yesterday on, calendar units decide:
  // yesterday 01:00 is 35 hours back, and May 2020 is "4 years" by 2024 - 2020, though fewer than
  // four full years have passed. A date well in the future is written out.
  struct Case {
    DateTime date;
    const char* text;
  } cases[] = {
      {now.AddSeconds(-30), "刚刚"},
      {now.AddSeconds(30), "刚刚"},
      {now.AddSeconds(-90), "1分钟前"},
      {now.AddMinutes(-59), "59分钟前"},
      {now.AddMinutes(-90), "1小时前"},
      {now.AddHours(-11), "11小时前"},
      {DateTime(2024, 3, 12, 1, 0, 0), "昨天"},
      {DateTime(2024, 3, 11, 9, 0, 0), "2天前"},
      {DateTime(2024, 3, 5, 9, 0, 0), "上周"},
      {DateTime(2024, 3, 1, 12, 0, 0), "2周前"},
      {DateTime(2024, 2, 10), "上个月"},
      {DateTime(2024, 1, 5), "2个月前"},
      {DateTime(2023, 12, 20), "去年"},
      {DateTime(2020, 5, 1), "4年前"},
      {DateTime(2024, 5, 1), "2024年5月1日"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeExtension::ToFriendlyDateTime(c.date), c.text) << TimeUtil::ToISO8601String(c.date);
  }
}

}  // namespace
