#include "framework/utils/TimeUtil.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/core/FrameDriver.h"

namespace ZEL::Core::Utils {

namespace {

constexpr std::int64_t kDaysTo1970 = 719'162;  // days from 0001-01-01 to 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

void CheckTicks(std::int64_t ticks) {
  if (ticks < 0 || ticks > DateTime::MaxTicks)
    throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
}

// Milliseconds of an amount of units, rounded half away from zero.
std::int64_t RoundedMilliseconds(double value, std::int64_t millisecondsPerUnit) {
  const double ms = value * static_cast<double>(millisecondsPerUnit) + (value >= 0 ? 0.5 : -0.5);
  constexpr double kMaxMs = static_cast<double>(DateTime::MaxTicks / TimeSpan::TicksPerMillisecond);
  if (!(ms > -kMaxMs && ms < kMaxMs)) throw std::out_of_range("Value to add was out of range.");
  return static_cast<std::int64_t>(ms);
}

// ---------------------------------------------------------------------------
// Local zone

std::mutex& ZoneMutex() {
  static std::mutex m;
  return m;
}

struct ZoneState {
  bool captured = false;
  std::optional<std::string> machineTz;  // TZ as found at the first Set
  std::string current;
};

ZoneState& Zone() {
  static ZoneState z;
  return z;
}

std::tm LocalTm(std::int64_t unixSeconds) {
  std::tm tm{};
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::lock_guard lock(ZoneMutex());
  if (localtime_r(&t, &tm) == nullptr) {
    throw std::out_of_range("The time cannot be converted to local time.");
  }
  return tm;
}

std::int64_t OffsetAt(std::int64_t unixSeconds) { return LocalTm(unixSeconds).tm_gmtoff; }

// The instant of a local wall-clock reading (seconds as if it were UTC).
// A reading in the hour that repeats is taken as standard time unless
// `daylight` asks for the daylight-saving one; a reading skipped by the
// change to daylight saving is read with the offset in force before it.
std::int64_t LocalToUnix(std::int64_t localSeconds, bool daylight) {
  constexpr std::int64_t kDay = 86'400;
  const std::int64_t before = OffsetAt(localSeconds - kDay);
  const std::int64_t after = OffsetAt(localSeconds + kDay);
  const bool beforeFits = OffsetAt(localSeconds - before) == before;
  const bool afterFits = before != after && OffsetAt(localSeconds - after) == after;
  if (beforeFits && afterFits) {
    const std::int64_t chosen = daylight ? std::max(before, after) : std::min(before, after);
    return localSeconds - chosen;
  }
  if (afterFits) return localSeconds - after;
  if (beforeFits) return localSeconds - before;
  // Inside the skipped hour: read with the offset in force before it, so the
  // reading moves forward by the change.
  return localSeconds - before;
}

bool IsRepeatedReading(std::int64_t localSeconds) {
  constexpr std::int64_t kDay = 86'400;
  const std::int64_t before = OffsetAt(localSeconds - kDay);
  const std::int64_t after = OffsetAt(localSeconds + kDay);
  return before != after && OffsetAt(localSeconds - before) == before && OffsetAt(localSeconds - after) == after;
}

// ---------------------------------------------------------------------------
// Device clock

std::function<double()>& DeviceClock() {
  static std::function<double()> clock;
  return clock;
}

double SystemUnixTime() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct ClockState {
  bool ready = false;
  double diffUnixTime = 0;
};

ClockState& Clock() {
  static ClockState s;
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// TimeSpan

TimeSpan TimeSpan::FromSeconds(double seconds) {
  return TimeSpan(RoundedMilliseconds(seconds, 1000) * TicksPerMillisecond);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
  return TimeSpan(RoundedMilliseconds(minutes, 60'000) * TicksPerMillisecond);
}
TimeSpan TimeSpan::FromHours(double hours) {
  return TimeSpan(RoundedMilliseconds(hours, 3'600'000) * TicksPerMillisecond);
}
TimeSpan TimeSpan::FromDays(double days) {
  return TimeSpan(RoundedMilliseconds(days, 86'400'000) * TicksPerMillisecond);
}

// ---------------------------------------------------------------------------
// DateTime

bool DateTime::IsLeapYear(int year) {
  if (year < 1 || year > 9999) throw std::out_of_range("Year must be between 1 and 9999.");
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) throw std::out_of_range("Month must be between one and twelve.");
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : _kind(kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    throw std::out_of_range("Hour, Minute, and Second parameters describe an un-representable DateTime.");
  if (millisecond < 0 || millisecond > 999) throw std::out_of_range("Millisecond must be between 0 and 999.");
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
  _ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {
  if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

void DateTime::Civil(int& year, int& month, int& day) const {
  CivilFromDays(_ticks / TimeSpan::TicksPerDay - kDaysTo1970, year, month, day);
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}
int DateTime::DayOfYear() const {
  int y, m, d;
  Civil(y, m, d);
  return static_cast<int>(_ticks / TimeSpan::TicksPerDay - (DaysFromCivil(y, 1, 1) + kDaysTo1970)) + 1;
}
DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<Utils::DayOfWeek>((_ticks / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const {
  DateTime d = *this;
  d._ticks -= _ticks % TimeSpan::TicksPerDay;
  d._daylightInRepeat = false;
  return d;
}

DateTime DateTime::SpecifyKind(const DateTime& value, DateTimeKind kind) {
  DateTime d(value._ticks, kind);
  return d;
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
  if ((ticks > 0 && _ticks > MaxTicks - ticks) || (ticks < 0 && _ticks < -ticks)) CheckTicks(-1);
  return DateTime(_ticks + ticks, _kind);
}

DateTime DateTime::AddScaled(double value, std::int64_t millisecondsPerUnit) const {
  return AddTicks(RoundedMilliseconds(value, millisecondsPerUnit) * TimeSpan::TicksPerMillisecond);
}
DateTime DateTime::AddMilliseconds(double value) const { return AddScaled(value, 1); }
DateTime DateTime::AddSeconds(double value) const { return AddScaled(value, 1000); }
DateTime DateTime::AddMinutes(double value) const { return AddScaled(value, 60'000); }
DateTime DateTime::AddHours(double value) const { return AddScaled(value, 3'600'000); }
DateTime DateTime::AddDays(double value) const { return AddScaled(value, 86'400'000); }

DateTime DateTime::AddMonths(int months) const {
  if (months < -120'000 || months > 120'000) throw std::out_of_range("Months value must be between +/-120000.");
  int y, m, d;
  Civil(y, m, d);
  const int total = (y * 12 + (m - 1)) + months;
  const int ny = total / 12;
  const int nm = total % 12 + 1;
  if (ny < 1 || ny > 9999) CheckTicks(-1);
  const int nd = std::min(d, DaysInMonth(ny, nm));
  const std::int64_t days = DaysFromCivil(ny, static_cast<unsigned>(nm), static_cast<unsigned>(nd)) + kDaysTo1970;
  return DateTime(days * TimeSpan::TicksPerDay + _ticks % TimeSpan::TicksPerDay, _kind);
}

DateTime DateTime::ToLocalTime() const {
  if (_kind == DateTimeKind::Local) return *this;
  const std::int64_t sub = _ticks % TimeSpan::TicksPerSecond;
  const std::int64_t unix = FloorDiv(_ticks - UnixEpochTicks, TimeSpan::TicksPerSecond);
  const std::int64_t offset = OffsetAt(unix);
  const std::int64_t localSeconds = unix + offset;
  DateTime local((localSeconds * TimeSpan::TicksPerSecond) + UnixEpochTicks + sub, DateTimeKind::Local);
  local._daylightInRepeat = IsRepeatedReading(localSeconds) && LocalTm(unix).tm_isdst > 0;
  return local;
}

DateTime DateTime::ToUniversalTime() const {
  if (_kind == DateTimeKind::Utc) return *this;
  const std::int64_t sub = _ticks % TimeSpan::TicksPerSecond;
  const std::int64_t localSeconds = FloorDiv(_ticks - UnixEpochTicks, TimeSpan::TicksPerSecond);
  const std::int64_t unix = LocalToUnix(localSeconds, _daylightInRepeat);
  const std::int64_t ticks = unix * TimeSpan::TicksPerSecond + UnixEpochTicks + sub;
  CheckTicks(ticks);
  return DateTime(ticks, DateTimeKind::Utc);
}

// ---------------------------------------------------------------------------
// LocalTimeZone

void LocalTimeZone::Set(const std::string& tz) {
  std::lock_guard lock(ZoneMutex());
  ZoneState& z = Zone();
  if (!z.captured) {
    if (const char* env = std::getenv("TZ")) z.machineTz = std::string(env);
    z.captured = true;
  }
  if (tz.empty()) {
    if (z.machineTz) {
      setenv("TZ", z.machineTz->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  } else {
    setenv("TZ", tz.c_str(), 1);
  }
  z.current = tz;
  tzset();
}

std::string LocalTimeZone::Current() {
  std::lock_guard lock(ZoneMutex());
  return Zone().current;
}

std::int64_t LocalTimeZone::OffsetSeconds(std::int64_t unixSeconds) { return OffsetAt(unixSeconds); }

bool LocalTimeZone::IsDaylightSaving(std::int64_t unixSeconds) { return LocalTm(unixSeconds).tm_isdst > 0; }

// ---------------------------------------------------------------------------
// TimeUtil

double TimeUtil::DeviceUnixTime() {
  const auto& clock = DeviceClock();
  return clock ? clock() : SystemUnixTime();
}

void TimeUtil::SetDeviceClock(std::function<double()> unixNow) {
  DeviceClock() = std::move(unixNow);
  ClockState& c = Clock();
  c.diffUnixTime = DeviceUnixTime() - SecondsSinceStart();
  c.ready = true;
}

double TimeUtil::SecondsSinceStart() { return Engine::Time::realtimeSinceStartupAsDouble(); }

double TimeUtil::DiffUnixTime() {
  ClockState& c = Clock();
  if (!c.ready) {
    c.diffUnixTime = DeviceUnixTime() - SecondsSinceStart();
    c.ready = true;
  }
  return c.diffUnixTime;
}

void TimeUtil::SetServerTime(double unixTime) {
  ClockState& c = Clock();
  c.diffUnixTime = unixTime - SecondsSinceStart();
  c.ready = true;
}

DateTime TimeUtil::UtcNow() { return ToUtcDateTime(DiffUnixTime() + SecondsSinceStart()); }
DateTime TimeUtil::LocalNow() { return UtcNow().ToLocalTime(); }
double TimeUtil::CurrentUnixTime() { return DateTimeToUnixTime(UtcNow()); }

TimeSpan TimeUtil::TimezoneOffset() {
  const DateTime now = UtcNow();
  const std::int64_t unix = FloorDiv(now.Ticks() - DateTime::UnixEpochTicks, TimeSpan::TicksPerSecond);
  return TimeSpan(LocalTimeZone::OffsetSeconds(unix) * TimeSpan::TicksPerSecond);
}

DateTime TimeUtil::ToUtcDateTime(double unixTime) { return DateTime::UnixEpoch().AddSeconds(unixTime); }
DateTime TimeUtil::ToLocalDateTime(double unixTime) { return ToUtcDateTime(unixTime).ToLocalTime(); }

double TimeUtil::DateTimeToUnixTime(const DateTime& date) {
  return (date.ToUniversalTime() - DateTime::UnixEpoch()).TotalSeconds();
}

double TimeUtil::SecondsElapsed(double unixTime) { return SecondsElapsed(CurrentUnixTime(), unixTime); }

double TimeUtil::SecondsElapsed(double unixTime1, double unixTime2) {
  const double d = unixTime1 - unixTime2;
  return d > 0 ? d : 0.0;
}

bool TimeUtil::IsSameDay(const DateTime& a, const DateTime& b) {
  return a.Year() == b.Year() && a.DayOfYear() == b.DayOfYear();
}
bool TimeUtil::IsUtcSameDay(double t1, double t2) { return IsSameDay(ToUtcDateTime(t1), ToUtcDateTime(t2)); }
bool TimeUtil::IsLocalSameDay(double t1, double t2) { return IsSameDay(ToLocalDateTime(t1), ToLocalDateTime(t2)); }

DateTime TimeUtil::ToZeroOfTheDay(const DateTime& date, DateTimeKind kind) {
  return DateTime::SpecifyKind(date.Date(), kind);
}

double TimeUtil::GetFinishUnixTime(std::int64_t startUnixTime, int addMonths, double addDays, double addHours,
                                   double addMinutes, double addSeconds) {
  DateTime d = ToUtcDateTime(static_cast<double>(startUnixTime));
  d = d.AddMonths(addMonths).AddDays(addDays).AddHours(addHours).AddMinutes(addMinutes).AddSeconds(addSeconds);
  return DateTimeToUnixTime(d);
}

int TimeUtil::GetCrossDaysSpan(double startUnixTime, double endUnixTime, bool useUtc) {
  const DateTime start = useUtc ? ToUtcDateTime(startUnixTime) : ToLocalDateTime(startUnixTime);
  const DateTime end = useUtc ? ToUtcDateTime(endUnixTime) : ToLocalDateTime(endUnixTime);
  // Wall-clock difference, so a day shortened or lengthened by daylight
  // saving still counts as one calendar day.
  return static_cast<int>(std::ceil((end - start.Date()).TotalDays()));
}

int TimeUtil::GetCrossMonthsSpan(double startUnixTime, double endUnixTime, bool useUtc) {
  const DateTime start = useUtc ? ToUtcDateTime(startUnixTime) : ToLocalDateTime(startUnixTime);
  const DateTime end = useUtc ? ToUtcDateTime(endUnixTime) : ToLocalDateTime(endUnixTime);
  const int a = start.Year() * 12 + start.Month();
  const int b = end.Year() * 12 + end.Month();
  return a > b ? a - b : b - a;
}

std::string TimeUtil::ToISO8601String(const DateTime& date) {
  char buf[48];
  const int fraction = static_cast<int>(date.Ticks() % TimeSpan::TicksPerSecond);
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07d", date.Year(), date.Month(), date.Day(),
                date.Hour(), date.Minute(), date.Second(), fraction);
  std::string text = buf;
  if (date.Kind() == DateTimeKind::Utc) {
    text += 'Z';
  } else if (date.Kind() == DateTimeKind::Local) {
    const DateTime utc = date.ToUniversalTime();
    const std::int64_t offsetMinutes = (date - utc).Ticks() / TimeSpan::TicksPerMinute;
    const std::int64_t m = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', static_cast<int>(m / 60),
                  static_cast<int>(m % 60));
    text += buf;
  }
  return text;
}

bool TimeUtil::TryParseISO8601String(std::string_view text, DateTime& date) {
  std::size_t pos = 0;
  auto digits = [&](std::size_t count, int& out) {
    if (pos + count > text.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text[pos + i];
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    out = v;
    pos += count;
    return true;
  };
  auto accept = [&](char c) {
    if (pos < text.size() && text[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  };

  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int64_t fractionTicks = 0;
  if (!digits(4, year) || !accept('-') || !digits(2, month) || !accept('-') || !digits(2, day)) return false;
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
    ++pos;
    if (!digits(2, hour) || !accept(':') || !digits(2, minute)) return false;
    if (accept(':')) {
      if (!digits(2, second)) return false;
      if (accept('.')) {
        int n = 0;
        std::int64_t scale = TimeSpan::TicksPerSecond;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
          if (++n > 7) return false;
          scale /= 10;
          fractionTicks += (text[pos] - '0') * scale;
          ++pos;
        }
        if (n == 0) return false;
      }
    }
  }
  DateTimeKind kind = DateTimeKind::Unspecified;
  int offsetSign = 0, offsetHours = 0, offsetMinutes = 0;
  if (accept('Z') || accept('z')) {
    kind = DateTimeKind::Utc;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    offsetSign = text[pos] == '-' ? -1 : 1;
    ++pos;
    if (!digits(2, offsetHours)) return false;
    if (accept(':')) {
      if (!digits(2, offsetMinutes)) return false;
    } else if (pos < text.size()) {
      if (!digits(2, offsetMinutes)) return false;
    }
    if (offsetHours > 14 || offsetMinutes > 59 || offsetHours * 60 + offsetMinutes > 14 * 60) return false;
    kind = DateTimeKind::Local;
  }
  if (pos != text.size()) return false;

  try {
    if (month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month)) return false;
    DateTime value = DateTime(year, month, day, hour, minute, second, 0, DateTimeKind::Unspecified)
                         .AddTicks(fractionTicks);
    if (kind == DateTimeKind::Utc) {
      value = DateTime::SpecifyKind(value, DateTimeKind::Utc);
    } else if (kind == DateTimeKind::Local) {
      const std::int64_t offsetTicks = offsetSign * (offsetHours * TimeSpan::TicksPerHour + offsetMinutes * TimeSpan::TicksPerMinute);
      value = DateTime::SpecifyKind(value.AddTicks(-offsetTicks), DateTimeKind::Utc).ToLocalTime();
    }
    date = value;
    return true;
  } catch (const std::out_of_range&) {
    return false;
  }
}

}  // namespace ZEL::Core::Utils
