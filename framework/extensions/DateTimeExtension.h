#pragma once
// Date helpers: Unix time, the start of the week, and a short Chinese text
// for how long ago a date was.
#include <string>

#include "framework/utils/TimeUtil.h"

namespace ZEL::Core::Extensions {

class DateTimeExtension {
 public:
  DateTimeExtension() = delete;

  // The date as UTC (a local or unspecified date counts as local time) minus
  // the Unix epoch, in seconds, or milliseconds when toMillisecond.
  static double ToUnixTime(const Utils::DateTime& date, bool toMillisecond = false);
  // 00:00 of the Monday of the date's week (Monday to Sunday), same kind.
  static Utils::DateTime StartOfWeek(const Utils::DateTime& date);
  // "刚刚", "5分钟前", "昨天", "上周", "去年", ... measured against the
  // device's local time (not the synchronised clock).
  static std::string ToFriendlyDateTime(const Utils::DateTime& date);
};

}  // namespace ZEL::Core::Extensions
