#pragma once
// Six-field cron schedules with a resolution of one second.
//
// Text: "seconds minutes hours days months daysOfWeek" separated by single
// spaces. A field is parts joined by ","; a part is "*", n or a-b, each
// optionally followed by "/k". Day of month and weekday must both match.
// CronObject runs a worker thread and raises OnCronTrigger at each moment.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/utils/TimeUtil.h"
#include "platform/core/Event.h"

namespace ZEL::Core::Cron {

using Utils::DateTime;

namespace Entry {

class ICronEntry {
 public:
  virtual ~ICronEntry() = default;
  virtual const std::vector<int>& Values() const = 0;
  virtual const std::string& Expression() const = 0;
  virtual int MinValue() const = 0;
  virtual int MaxValue() const = 0;
  virtual int First() const = 0;
  virtual int Next(int start) const = 0;
};

// Parse errors throw std::invalid_argument (empty expression) or
// std::runtime_error with the message of the fault.
class CronEntryBase : public ICronEntry {
 public:
  static constexpr int RolledOver = -1;

  const std::vector<int>& Values() const override { return _values; }
  const std::string& Expression() const override { return _expression; }
  int MinValue() const override { return _minValue; }
  int MaxValue() const override { return _maxValue; }
  int First() const override { return _values.front(); }
  int Next(int start) const override;

 protected:
  void Initialize(const std::string& expression, int minValue, int maxValue);

 private:
  void ParseEntry(const std::string& entry);
  void AddRange(int lo, int hi, int step);

  std::vector<int> _values;
  std::string _expression;
  int _minValue = 0;
  int _maxValue = 0;
};

#define ZEL_CRON_ENTRY(Name, Lo, Hi) \
  class Name : public CronEntryBase { \
   public: \
    explicit Name(const std::string& expression) { Initialize(expression, Lo, Hi); } \
  };
ZEL_CRON_ENTRY(SecondsCronEntry, 0, 59)
ZEL_CRON_ENTRY(MinutesCronEntry, 0, 59)
ZEL_CRON_ENTRY(HoursCronEntry, 0, 23)
ZEL_CRON_ENTRY(DaysCronEntry, 1, 31)
ZEL_CRON_ENTRY(MonthsCronEntry, 1, 12)
ZEL_CRON_ENTRY(DaysOfWeekCronEntry, 0, 6)
#undef ZEL_CRON_ENTRY

}  // namespace Entry

class CronSchedule {
 public:
  // Throws std::invalid_argument("cronExpression") unless there are exactly six fields.
  static CronSchedule Parse(const std::string& cronExpression);
  // Throws std::invalid_argument naming the first empty field.
  static CronSchedule Parse(const std::string& seconds, const std::string& minutes, const std::string& hours,
                            const std::string& days, const std::string& months, const std::string& daysOfWeek);

  // First matching moment strictly after start (and strictly before end);
  // false and the minimum date when there is none, also for schedules whose
  // days never fall in their months.
  bool GetNext(const DateTime& start, DateTime& next) const;
  bool GetNext(const DateTime& start, const DateTime& end, DateTime& next) const;
  std::vector<DateTime> GetAll(const DateTime& start, const DateTime& end) const;
  std::string ToString() const;

 private:
  CronSchedule(const std::string& s, const std::string& mi, const std::string& h, const std::string& d,
               const std::string& mo, const std::string& dow);
  bool GetNextOnce(const DateTime& start, const DateTime& end, DateTime& next, bool& dayMismatch) const;

  std::shared_ptr<const Entry::SecondsCronEntry> _seconds;
  std::shared_ptr<const Entry::MinutesCronEntry> _minutes;
  std::shared_ptr<const Entry::HoursCronEntry> _hours;
  std::shared_ptr<const Entry::DaysCronEntry> _days;
  std::shared_ptr<const Entry::MonthsCronEntry> _months;
  std::shared_ptr<const Entry::DaysOfWeekCronEntry> _daysOfWeek;
};

class CronExpression {
 public:
  CronExpression() = default;
  // Throws std::invalid_argument naming the first empty field; texts are not parsed.
  CronExpression(std::string seconds, std::string minutes, std::string hours, std::string days, std::string months,
                 std::string daysOfWeek);

  const std::string& Seconds() const { return _seconds; }
  const std::string& Minutes() const { return _minutes; }
  const std::string& Hours() const { return _hours; }
  const std::string& Days() const { return _days; }
  const std::string& Months() const { return _months; }
  const std::string& DaysOfWeek() const { return _daysOfWeek; }
  void SetSeconds(std::string v) { _seconds = std::move(v); }
  void SetMinutes(std::string v) { _minutes = std::move(v); }
  void SetHours(std::string v) { _hours = std::move(v); }
  void SetDays(std::string v) { _days = std::move(v); }
  void SetMonths(std::string v) { _months = std::move(v); }
  void SetDaysOfWeek(std::string v) { _daysOfWeek = std::move(v); }
  std::string ToString() const;

 private:
  std::string _seconds = "*", _minutes = "*", _hours = "*", _days = "*", _months = "*", _daysOfWeek = "*";
};

class CronBuilder {
 public:
  CronBuilder() = delete;
  enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
  using Ints = std::vector<int>;
  using Dows = std::vector<DayOfWeek>;

  static CronExpression CreateSecondlyTrigger();
  static CronExpression CreateMinutelyTrigger();
  static CronExpression CreateMinutelyTrigger(int triggerSecond);
  static CronExpression CreateMinutelyTrigger(const Ints& triggerSeconds);
  static CronExpression CreateMinutelyTrigger(int firstSecondToTrigger, int lastSecondToTrigger, int interval = 1);
  static CronExpression CreateHourlyTrigger();
  static CronExpression CreateHourlyTrigger(int triggerMinute);
  static CronExpression CreateHourlyTrigger(const Ints& triggerMinutes);
  static CronExpression CreateHourlyTrigger(int firstMinuteToTrigger, int lastMinuteToTrigger, int interval = 1);
  static CronExpression CreateDailyTrigger();
  static CronExpression CreateDailyTrigger(int triggerHour);
  static CronExpression CreateDailyTrigger(const Ints& triggerHours);
  static CronExpression CreateDailyTrigger(int firstHourToTrigger, int lastHourToTrigger, int interval = 1);
  static CronExpression CreateDailyTrigger(const Dows& daysOfWeekFilter);
  static CronExpression CreateDailyTrigger(int triggerHour, const Dows& daysOfWeekFilter);
  static CronExpression CreateDailyTrigger(const Ints& triggerHours, const Dows& daysOfWeekFilter);
  static CronExpression CreateDailyTrigger(int firstHourToTrigger, int lastHourToTrigger, const Dows& daysOfWeekFilter);
  static CronExpression CreateDailyTrigger(int firstHourToTrigger, int lastHourToTrigger, int interval,
                                           const Dows& daysOfWeekFilter);
  static CronExpression CreateDailyOnlyWeekDayTrigger();
  static CronExpression CreateDailyOnlyWeekDayTrigger(int triggerHour);
  static CronExpression CreateDailyOnlyWeekDayTrigger(const Ints& triggerHours);
  static CronExpression CreateDailyOnlyWeekDayTrigger(int firstHourToTrigger, int lastHourToTrigger, int interval = 1);
  static CronExpression CreateDailyOnlyWeekEndTrigger();
  static CronExpression CreateDailyOnlyWeekEndTrigger(int triggerHour);
  static CronExpression CreateDailyOnlyWeekEndTrigger(const Ints& triggerHours);
  static CronExpression CreateDailyOnlyWeekEndTrigger(int firstHourToTrigger, int lastHourToTrigger, int interval = 1);
  static CronExpression CreateMonthlyTrigger();
  static CronExpression CreateMonthlyTrigger(int triggerDay);
  static CronExpression CreateMonthlyTrigger(const Ints& triggerDays);
  static CronExpression CreateMonthlyTrigger(int firstDayToTrigger, int lastDayToTrigger, int interval = 1);
  static CronExpression CreateYearlyTrigger();
  static CronExpression CreateYearlyTrigger(int triggerMonth);
  static CronExpression CreateYearlyTrigger(const Ints& triggerMonths);
  static CronExpression CreateYearlyTrigger(int firstMonthToTrigger, int lastMonthToTrigger, int interval = 1);

  static Dows GetWeekDays();
  static Dows GetWeekEndDays();
  static std::string ConvertArrayToString(const Ints& values);
  static std::string ConvertArrayToString(const Dows& values);
};

struct CronObjectDataContext {
  std::shared_ptr<void> Object;  // required
  DateTime LastTrigger;          // minimum date at first
  std::vector<CronSchedule> CronSchedules;  // at least one
};

class CronObject {
 public:
  using CronEvent = Engine::DelegateList<CronObject&>;
  // The local clock; tests inject their own.
  using Clock = std::function<DateTime()>;

  // Throws std::invalid_argument: "cronObjectDataContext" (null),
  // "cronObjectDataContext.Object", "cronObjectDataContext.CronSchedules".
  explicit CronObject(std::shared_ptr<CronObjectDataContext> cronObjectDataContext, Clock clock = {});
  ~CronObject();
  CronObject(const CronObject&) = delete;
  CronObject& operator=(const CronObject&) = delete;

  // Handlers are added before Start. OnCronTrigger runs on the worker thread.
  CronEvent OnCronTrigger, OnStarted, OnStopped, OnThreadAbort;

  const std::string& Id() const { return _id; }
  std::shared_ptr<void> Object() const { return _cronObjectDataContext->Object; }
  DateTime LastTrigger() const;
  bool IsStarted() const;

  bool Start();
  // Waits for the worker up to the stop timeout (5 s); a worker still busy
  // in a handler is then abandoned: it raises nothing more and ends alone.
  bool Stop();
  void SetStopTimeout(std::chrono::milliseconds timeout) { _stopTimeout = timeout; }

 private:
  struct Worker;  // shared with the thread so an abandoned worker stays valid
  void Run(std::shared_ptr<Worker> worker);
  DateTime NextTrigger() const;

  std::shared_ptr<CronObjectDataContext> _cronObjectDataContext;
  Clock _clock;
  std::string _id;
  mutable std::mutex _startStopLock;
  mutable std::mutex _lastTriggerLock;
  std::shared_ptr<Worker> _worker;
  std::thread _thread;
  bool _isStarted = false;
  DateTime _nextCronTrigger;
  std::chrono::milliseconds _stopTimeout{5000};
};

}  // namespace ZEL::Core::Cron
