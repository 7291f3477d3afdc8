/*
 * Converts dates to Unix time, finds the Monday that starts a week, and words the age of a date.
 * The wording is a chain of tests from the most recent span to the oldest where the first match
 * wins, so each test relies on the earlier ones having failed and their order matters.
 */
#include "framework/extensions/DateTimeExtension.h"

#include <cmath>
#include <cstdio>

namespace ZEL::Core::Extensions {

using Utils::DateTime;
using Utils::DateTimeKind;
using Utils::TimeSpan;

double DateTimeExtension::ToUnixTime(const DateTime& date, bool toMillisecond) {
  const TimeSpan span = date.ToUniversalTime() - DateTime::UnixEpoch();
  return toMillisecond ? span.TotalMilliseconds() : span.TotalSeconds();
}

DateTime DateTimeExtension::StartOfWeek(const DateTime& date) {
  // Adding 7 keeps the remainder within 0..6 even for a day numbered below Monday: a difference of
  // -1 becomes 6 days back, while Wednesday gives 2.
  const int diff = (7 + (static_cast<int>(date.DayOfWeek()) - static_cast<int>(Utils::DayOfWeek::Monday))) % 7;
  return date.AddDays(-diff).Date();
}

std::string DateTimeExtension::ToFriendlyDateTime(const DateTime& date) {
  const DateTime now = Utils::TimeUtil::ToUtcDateTime(Utils::TimeUtil::DeviceUnixTime()).ToLocalTime();
  const TimeSpan span = now - date;
  const DateTime today = now.Date();
  const double seconds = span.TotalSeconds();
  auto n = [](long long v, const char* unit) { return std::to_string(v) + unit; };

  if (date.Date() == today) {
    if (seconds < 60) return "刚刚";
    if (seconds < 120) return "1分钟前";
    if (seconds < 3600) return n(static_cast<long long>(std::floor(seconds / 60)), "分钟前");
    if (seconds < 7200) return "1小时前";
    return n(static_cast<long long>(std::floor(seconds / 3600)), "小时前");
  }
  if (date.Date() == today.AddDays(-1)) return "昨天";
  const DateTime weekStart = StartOfWeek(now);
  // Today and yesterday are already handled, so this starts at two days: on a Thursday, Monday
  // gives 3.
  if (date >= weekStart && date < now) return n((today - date.Date()).Days(), "天前");
  if (date >= weekStart.AddDays(-7) && date < weekStart) return "上周";
  if (date.Month() == now.Month() && date.Year() == now.Year())
    return n(static_cast<long long>(std::ceil(span.TotalDays() / 7)), "周前");
  if (date.Month() == now.AddMonths(-1).Month() && date.Year() == now.Year()) return "上个月";
  if (date.Year() == now.Year() && date < now && date.Month() <= now.Month())
    return n(now.Month() - date.Month(), "个月前");
  if (date.Year() == now.Year() - 1) return "去年";
  if (date.Year() >= now.Year() || date >= now) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d年%d月%d日", date.Year(), date.Month(), date.Day());
    return buf;
  }
  // Last year was answered above, so the count here is at least 2.
  return n(now.Year() - date.Year(), "年前");
}

}  // namespace ZEL::Core::Extensions
