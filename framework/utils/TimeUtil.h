#pragma once
// Dates and the game's clock.
//
// DateTime is a calendar date and time of day with a kind (UTC, local or
// unspecified), counted in ticks of 100 ns from 0001-01-01 00:00:00, years 1
// to 9999. Comparisons and differences look at the ticks only, not the kind.
// Adding seconds, minutes, hours or days rounds the amount to the nearest
// millisecond. Unix times are doubles in seconds since 1970-01-01 00:00 UTC.
//
// Local time is the C library's conversion with the machine's time zone (the
// TZ variable, else /etc/localtime), daylight saving included. Tests fix the
// zone with LocalTimeZone::Set ("CST-8", "EST5EDT,M3.2.0,M11.1.0" or a zone
// name such as "Asia/Shanghai").
//
// TimeUtil is the clock synchronised with the server: the current time is the
// offset _diffUnixTime plus the engine's real seconds since start, and the
// server's timestamp corrects the offset (SetServerTime). Before the first
// synchronisation the offset comes from the device's clock.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ZEL::Core::Utils {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A length of time in ticks of 100 ns.
class TimeSpan {
 public:
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t ticks) : _ticks(ticks) {}
  // Rounded to the nearest millisecond.
  static TimeSpan FromSeconds(double seconds);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromHours(double hours);
  static TimeSpan FromDays(double days);

  constexpr std::int64_t Ticks() const { return _ticks; }
  // Whole parts, truncated toward zero.
  constexpr int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>(_ticks / TicksPerHour % 24); }
  constexpr int Minutes() const { return static_cast<int>(_ticks / TicksPerMinute % 60); }
  constexpr int Seconds() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }
  double TotalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
  double TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(_ticks) / TicksPerMillisecond; }

  constexpr TimeSpan operator-() const { return TimeSpan(-_ticks); }
  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(_ticks + o._ticks); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(_ticks - o._ticks); }
  friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

 private:
  std::int64_t _ticks = 0;
};

class DateTime {
 public:
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

  // 0001-01-01 00:00:00, unspecified.
  constexpr DateTime() = default;
  // Throws std::out_of_range for a field outside its range.
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);
  // Throws std::out_of_range outside [0, MaxTicks].
  explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);

  // 1970-01-01 00:00:00 UTC.
  static DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }
  static bool IsLeapYear(int year);
  // Throws std::out_of_range for a month outside 1..12.
  static int DaysInMonth(int year, int month);

  std::int64_t Ticks() const { return _ticks; }
  DateTimeKind Kind() const { return _kind; }
  int Year() const;
  int Month() const;
  int Day() const;
  int DayOfYear() const;
  Utils::DayOfWeek DayOfWeek() const;
  int Hour() const { return static_cast<int>(_ticks / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(_ticks / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMillisecond % 1000); }
  // Midnight of the same day, same kind.
  DateTime Date() const;
  TimeSpan TimeOfDay() const { return TimeSpan(_ticks % TimeSpan::TicksPerDay); }

  // The same ticks with another kind.
  static DateTime SpecifyKind(const DateTime& value, DateTimeKind kind);

  // Each throws std::out_of_range when the result leaves the range of years.
  DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
  DateTime AddTicks(std::int64_t ticks) const;
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;
  // Keeps the day of the month, cut to the last day of a shorter month.
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const { return AddMonths(years * 12); }

  // UTC to local with the zone's offset at that instant; a local value stays.
  // An unspecified value counts as UTC.
  DateTime ToLocalTime() const;
  // Local to UTC; a UTC value stays. An unspecified value counts as local.
  DateTime ToUniversalTime() const;

  TimeSpan operator-(const DateTime& other) const { return TimeSpan(_ticks - other._ticks); }
  DateTime operator+(TimeSpan span) const { return AddTicks(span.Ticks()); }
  DateTime operator-(TimeSpan span) const { return AddTicks(-span.Ticks()); }
  friend bool operator==(const DateTime& a, const DateTime& b) { return a._ticks == b._ticks; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a._ticks <=> b._ticks; }

 private:
  void Civil(int& year, int& month, int& day) const;
  DateTime AddScaled(double value, std::int64_t millisecondsPerUnit) const;

  std::int64_t _ticks = 0;
  DateTimeKind _kind = DateTimeKind::Unspecified;
  // For a local value made from UTC in the hour that repeats when daylight
  // saving ends: it is the daylight-saving reading, so it converts back to
  // the same instant.
  bool _daylightInRepeat = false;
};

// The local time zone used by every local conversion.
class LocalTimeZone {
 public:
  // Uses the zone named by a TZ value; "" goes back to the machine's zone.
  static void Set(const std::string& tz);
  // The TZ value set, "" for the machine's zone.
  static std::string Current();
  // Offset of local time from UTC, in seconds, at the given instant.
  static std::int64_t OffsetSeconds(std::int64_t unixSeconds);
  // True when daylight saving is in effect at the given instant.
  static bool IsDaylightSaving(std::int64_t unixSeconds);
};

class TimeUtil {
 public:
  TimeUtil() = delete;

  // The synchronised current time, rounded to the millisecond, as UTC.
  static DateTime UtcNow();
  static DateTime LocalNow();
  static double CurrentUnixTime();
  // Offset of the local zone from UTC now, minutes and daylight saving included.
  static TimeSpan TimezoneOffset();

  // The server's current Unix time: the clock follows it from now on.
  static void SetServerTime(double unixTime);

  // The epoch plus unixTime seconds, rounded to the millisecond.
  static DateTime ToUtcDateTime(double unixTime);
  static DateTime UnixTimeToUtcDateTime(double unixTime) { return ToUtcDateTime(unixTime); }
  static DateTime ToLocalDateTime(double unixTime);
  static DateTime UnixTimeToLocalDateTime(double unixTime) { return ToLocalDateTime(unixTime); }
  // ToUnixTime (seconds) of the date; a local or unspecified date is local time.
  static double DateTimeToUnixTime(const DateTime& date);

  // Seconds from unixTime to now; 0 when unixTime lies in the future.
  static double SecondsElapsed(double unixTime);
  // Seconds from unixTime2 to unixTime1; 0 when unixTime2 is the later one.
  static double SecondsElapsed(double unixTime1, double unixTime2);

  // Same year and same day of the year (the kinds are not looked at).
  static bool IsSameDay(const DateTime& date1, const DateTime& date2);
  static bool IsUtcSameDay(double unixTime1, double unixTime2);
  static bool IsLocalSameDay(double unixTime1, double unixTime2);
  // 00:00:00.000 of the date's day, with the given kind.
  static DateTime ToZeroOfTheDay(const DateTime& date, DateTimeKind kind);

  // The start as a UTC date, plus months, days, hours, minutes and seconds in
  // that order, back to Unix seconds.
  static double GetFinishUnixTime(std::int64_t startUnixTime, int addMonths, double addDays, double addHours,
                                  double addMinutes, double addSeconds);
  // The number of calendar days the interval touches, the start day included
  // (UTC or local days): ceil((end - midnight of the start day) in days).
  static int GetCrossDaysSpan(double startUnixTime, double endUnixTime, bool useUtc);
  // The number of calendar months between the two dates (always >= 0).
  static int GetCrossMonthsSpan(double startUnixTime, double endUnixTime, bool useUtc);

  // Round-trip text: 2024-03-05T08:09:10.1234567Z for UTC, with the local
  // offset (+08:00) for local, nothing for unspecified.
  static std::string ToISO8601String(const DateTime& date);
  // Reads yyyy-MM-dd[(T| )HH:mm[:ss[.fffffff]]][Z|+HH:mm|-HH:mm|+HHmm|+HH]:
  // "Z" gives UTC, an offset gives the local time of that instant, none gives
  // unspecified. False (and `date` untouched) for anything else.
  static bool TryParseISO8601String(std::string_view text, DateTime& date);

  // The device's own clock as Unix seconds (not synchronised).
  static double DeviceUnixTime();
  // Replaces the device's clock (none: the system clock) and sets the offset
  // from it again, as at start-up. For tests.
  static void SetDeviceClock(std::function<double()> unixNow);

 private:
  static double DiffUnixTime();
  static double SecondsSinceStart();
};

}  // namespace ZEL::Core::Utils
