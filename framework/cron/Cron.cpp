/*
 * Parses six-field cron expressions, finds the times they match and runs a thread that raises an
 * event at those times. Each field becomes a sorted list of distinct integers; GetNextOnce steps
 * through these lists from seconds up to months, and GetNext repeats it until the weekday matches
 * too. CronBuilder only writes expression text, whose syntax is checked when it is parsed.
 * CronObject takes the earliest next time over its schedules, counted from LastTrigger, and shares
 * a Worker with its thread so that Stop can wait for it or let it go.
 */
#include "framework/cron/Cron.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

namespace ZEL::Core::Cron {

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Decimal integer: surrounding white space and a leading '+' allowed.
std::optional<int> ParseInt(const std::string& text) {
  std::string t = Trim(text);
  size_t i = 0;
  if (i < t.size() && t[i] == '+') ++i;
  if (i == t.size()) return std::nullopt;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return std::nullopt;
    v = v * 10 + (t[i] - '0');
    // Checked after each digit, so v stays far below the limit of long long however long the text
    // is.
    if (v > INT_MAX) return std::nullopt;
  }
  return static_cast<int>(v);
}

// Keeps empty pieces: n separators give n + 1 parts, so "1,,2" yields an empty middle part, which
// ParseEntry refuses.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) return parts;
    start = p + 1;
  }
}

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

}  // namespace

namespace Entry {

// Finds the first allowed value not below start by binary search, which relies on AddRange keeping
// _values sorted.
int CronEntryBase::Next(int start) const {
  auto it = std::lower_bound(_values.begin(), _values.end(), start);
  return it == _values.end() ? RolledOver : *it;
}

void CronEntryBase::Initialize(const std::string& expression, int minValue, int maxValue) {
  if (expression.empty()) throw std::invalid_argument("Expression cannot be null or empty.");
  _expression = expression;
  _minValue = minValue;
  _maxValue = maxValue;
  _values.clear();
  if (expression.find(',') == std::string::npos) {
    ParseEntry(expression);
  } else {
    for (const auto& piece : Split(expression, ',')) ParseEntry(Trim(piece));
  }
}

void CronEntryBase::ParseEntry(const std::string& entryText) {
  std::string entry = entryText;
  if (entry.empty()) Fail("Entry is empty.");
  int step = 1;
  bool hasStep = false;
  // The step is cut off first, so what remains is "*", a range or a single number. Split returns
  // at least two parts once the separator is found, so parts[1] exists.
  if (auto slash = entry.find('/'); slash != std::string::npos) {
    auto parts = Split(entry, '/');
    entry = parts[0];
    if (entry.empty()) Fail("Entry is empty.");
    auto k = ParseInt(parts[1]);
    if (!k) Fail("Found unexpected character. entry=" + entry);
    if (*k <= 0) Fail("Interval out of bounds.");
    step = *k;
    hasStep = true;
  }
  if (entry == "*") {
    AddRange(_minValue, _maxValue, step);
    return;
  }
  if (entry.find('-') != std::string::npos) {
    auto parts = Split(entry, '-');
    auto a = ParseInt(parts[0]);
    if (!a) Fail("Found unexpected character. entry=" + entry);
    if (*a < _minValue) Fail("Minimum value less than expected.");
    auto b = ParseInt(parts[1]);
    if (!b) Fail("Found unexpected character. entry=" + entry);
    if (*b > _maxValue) Fail("Maximum value greater than expected.");
    if (*b < *a) Fail("Maximum value less than minimum value.");
    AddRange(*a, *b, step);
    return;
  }
  auto n = ParseInt(entry);
  if (!n) Fail("Found unexpected character. entry=" + entry);
  if (*n < _minValue) Fail("Value is less than minimum expected.");
  if (*n > _maxValue) Fail("Value is greater than maximum expected.");
  // A lone number with a step runs on to the maximum: with a maximum of 59, "5/20" gives 5, 25 and
  // 45, while "5" gives just 5.
  AddRange(*n, hasStep ? _maxValue : *n, step);
}

// Inserts each value in its sorted place and skips those present, so "5,1-3,2" ends as 1, 2, 3, 5.
// The counter is a long long so that adding a large step cannot overflow int.
void CronEntryBase::AddRange(int lo, int hi, int step) {
  for (long long v = lo; v <= hi; v += step) {
    auto it = std::lower_bound(_values.begin(), _values.end(), static_cast<int>(v));
    if (it == _values.end() || *it != v) _values.insert(it, static_cast<int>(v));
  }
}

}  // namespace Entry

// ---- CronSchedule ----

CronSchedule::CronSchedule(const std::string& s, const std::string& mi, const std::string& h, const std::string& d,
                           const std::string& mo, const std::string& dow)
    : _seconds(std::make_shared<Entry::SecondsCronEntry>(s)),
      _minutes(std::make_shared<Entry::MinutesCronEntry>(mi)),
      _hours(std::make_shared<Entry::HoursCronEntry>(h)),
      _days(std::make_shared<Entry::DaysCronEntry>(d)),
      _months(std::make_shared<Entry::MonthsCronEntry>(mo)),
      _daysOfWeek(std::make_shared<Entry::DaysOfWeekCronEntry>(dow)) {}

CronSchedule CronSchedule::Parse(const std::string& cronExpression) {
  if (cronExpression.empty()) throw std::invalid_argument("cronExpression");
  // Fields are parted by exactly one space: a doubled space between six fields makes an empty
  // seventh part, and the count check rejects the expression.
  auto parts = Split(cronExpression, ' ');
  if (parts.size() != 6) throw std::invalid_argument("cronExpression");
  return Parse(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
}

CronSchedule CronSchedule::Parse(const std::string& seconds, const std::string& minutes, const std::string& hours,
                                 const std::string& days, const std::string& months, const std::string& daysOfWeek) {
  const std::pair<const std::string*, const char*> fields[] = {{&seconds, "seconds"}, {&minutes, "minutes"},
                                                               {&hours, "hours"},     {&days, "days"},
                                                               {&months, "months"},   {&daysOfWeek, "daysOfWeek"}};
  for (const auto& [text, name] : fields)
    if (text->empty()) throw std::invalid_argument(name);
  return CronSchedule(seconds, minutes, hours, days, months, daysOfWeek);
}

bool CronSchedule::GetNext(const DateTime& start, DateTime& next) const {
  return GetNext(start, DateTime(DateTime::MaxTicks), next);
}

// Finds the first match strictly after start and before end. On false, next is a default DateTime.
bool CronSchedule::GetNext(const DateTime& start, const DateTime& end, DateTime& next) const {
  next = DateTime();
  // Weekdays repeat every 400 years of the Gregorian calendar: a search that
  // runs past that finds nothing (days that never fall in the months).
  DateTime current = start;
  const int lastYear = start.Year() + 401;
  for (;;) {
    bool dayMismatch = false;
    if (!GetNextOnce(current, end, next, dayMismatch)) return false;
    if (!dayMismatch) return true;
    // next holds the rejected day; go on after its last second.
    DateTime dayEnd(next.Year(), next.Month(), next.Day(), 23, 59, 59, 0, start.Kind());
    next = DateTime();
    if (dayEnd.Year() > lastYear) return false;
    // GetNextOnce adds a second, so the search goes on from midnight of the following day.
    current = dayEnd;
  }
}

// Finds the next time that fits all fields but the weekday, which it only reports through
// dayMismatch; the rejected time then stays in next so that GetNext can skip its day. When a unit
// moves to a later value or wraps, the smaller ones go back to their first values. With "0 30 9 *
// * *" from 09:30:00, the second wraps to 0, minute 31 wraps to 30, hour 10 wraps to 9, and the
// result is 09:30:00 the next day.
bool CronSchedule::GetNextOnce(const DateTime& start, const DateTime& end, DateTime& next, bool& dayMismatch) const {
  next = DateTime();
  if (start.Ticks() > DateTime::MaxTicks - Utils::TimeSpan::TicksPerSecond) return false;
  // Starting one second on makes the result strictly later than start, even though the candidate
  // drops fractions of a second.
  DateTime from = start.AddTicks(Utils::TimeSpan::TicksPerSecond);
  int s = from.Second(), mi = from.Minute(), h = from.Hour(), d = from.Day(), mo = from.Month(), y = from.Year();
  const int lastYear = from.Year() + 401;
  constexpr int RO = Entry::CronEntryBase::RolledOver;

  auto resetSeconds = [&] { s = _seconds->First(); };
  auto resetMinutes = [&] { mi = _minutes->First(); resetSeconds(); };
  auto resetHours = [&] { h = _hours->First(); resetMinutes(); };
  auto resetDays = [&] { d = _days->First(); resetHours(); };
  auto resetMonths = [&] { mo = _months->First(); resetDays(); };
  auto daysIn = [&] { return DateTime::DaysInMonth(y, mo); };

  int v = _seconds->Next(s);
  if (v == RO) { s = _seconds->First(); ++mi; } else s = v;

  v = _minutes->Next(mi);
  if (v == RO) { resetMinutes(); ++h; } else { if (v > mi) resetSeconds(); mi = v; }

  v = _hours->Next(h);
  if (v == RO) { resetHours(); ++d; } else { if (v > h) resetMinutes(); h = v; }

  v = _days->Next(d);
  if (v == RO) {
    resetDays();
    if (++mo > 12) { mo = 1; ++y; }
  } else {
    if (v > d) resetHours();
    d = v;
  }

  // The day may not exist in this month: a schedule for day 31 searched from 10 April moves on to
  // 31 May.
  while (d > daysIn()) {
    resetDays();
    if (++mo > 12) { mo = 1; ++y; }
  }

  v = _months->Next(mo);
  if (v == RO) { resetMonths(); ++y; } else { if (v > mo) resetDays(); mo = v; }

  // A new month can again be too short. For day 29 in month 2 from January 2023, February has 28
  // days, Next(3) rolls over, and the year goes to 2024, where the 29th exists.
  while (d > daysIn()) {
    if (y > lastYear || y > 9999) return false;  // days never fall in these months
    resetDays();
    v = _months->Next(mo + 1);
    if (v == RO) { mo = _months->First(); ++y; } else mo = v;
  }
  if (y > 9999) return false;

  DateTime candidate(y, mo, d, h, mi, s, 0, start.Kind());
  if (candidate >= end) return false;
  next = candidate;
  const auto& dows = _daysOfWeek->Values();
  dayMismatch = !std::binary_search(dows.begin(), dows.end(), static_cast<int>(candidate.DayOfWeek()));
  return true;
}

// Collects the matches between start and end, both exclusive. Each result is the next start, so
// the times strictly increase.
std::vector<DateTime> CronSchedule::GetAll(const DateTime& start, const DateTime& end) const {
  std::vector<DateTime> all;
  DateTime current = start, next;
  while (current <= end && GetNext(current, end, next)) {
    all.push_back(next);
    current = next;
  }
  return all;
}

std::string CronSchedule::ToString() const {
  return _seconds->Expression() + " " + _minutes->Expression() + " " + _hours->Expression() + " " +
         _days->Expression() + " " + _months->Expression() + " " + _daysOfWeek->Expression();
}

// ---- CronExpression / CronBuilder ----

CronExpression::CronExpression(std::string seconds, std::string minutes, std::string hours, std::string days,
                               std::string months, std::string daysOfWeek) {
  const std::pair<const std::string*, const char*> fields[] = {{&seconds, "seconds"}, {&minutes, "minutes"},
                                                               {&hours, "hours"},     {&days, "days"},
                                                               {&months, "months"},   {&daysOfWeek, "daysOfWeek"}};
  for (const auto& [text, name] : fields)
    if (text->empty()) throw std::invalid_argument(name);
  _seconds = std::move(seconds);
  _minutes = std::move(minutes);
  _hours = std::move(hours);
  _days = std::move(days);
  _months = std::move(months);
  _daysOfWeek = std::move(daysOfWeek);
}

std::string CronExpression::ToString() const {
  return _seconds + " " + _minutes + " " + _hours + " " + _days + " " + _months + " " + _daysOfWeek;
}

namespace {
using B = CronBuilder;
std::string N(int v) { return std::to_string(v); }
// R(0, 30, 5) gives "0-30/5"; a step of 1 is left out as it is the parser's default.
std::string R(int a, int b, int k) { return N(a) + "-" + N(b) + (k != 1 ? "/" + N(k) : ""); }
CronExpression E(std::string s, std::string mi, std::string h, std::string d, std::string mo, std::string dow = "*") {
  return CronExpression(std::move(s), std::move(mi), std::move(h), std::move(d), std::move(mo), std::move(dow));
}
}  // namespace

// Works on a sorted copy: 5, 1, 3 become "1,3,5". An empty list gives an empty string, which the
// CronExpression constructor refuses with std::invalid_argument.
std::string B::ConvertArrayToString(const Ints& values) {
  Ints sorted = values;
  std::sort(sorted.begin(), sorted.end());
  std::string out;
  for (size_t i = 0; i < sorted.size(); ++i) out += (i ? "," : "") + N(sorted[i]);
  return out;
}
std::string B::ConvertArrayToString(const Dows& values) {
  Ints ints;
  for (auto d : values) ints.push_back(static_cast<int>(d));
  return ConvertArrayToString(ints);
}
B::Dows B::GetWeekDays() {
  return {DayOfWeek::Monday, DayOfWeek::Tuesday, DayOfWeek::Wednesday, DayOfWeek::Thursday, DayOfWeek::Friday};
}
B::Dows B::GetWeekEndDays() { return {DayOfWeek::Sunday, DayOfWeek::Saturday}; }

// In the triggers below, units smaller than the one chosen are fixed at their start (0, or 1 for
// day and month) and larger ones are "*": CreateHourlyTrigger(15) gives "0 15 * * * *". Numbers
// are not range-checked here but when the text is parsed.
CronExpression B::CreateSecondlyTrigger() { return E("*", "*", "*", "*", "*"); }
CronExpression B::CreateMinutelyTrigger() { return E("0", "*", "*", "*", "*"); }
CronExpression B::CreateMinutelyTrigger(int s) { return E(N(s), "*", "*", "*", "*"); }
CronExpression B::CreateMinutelyTrigger(const Ints& s) { return E(ConvertArrayToString(s), "*", "*", "*", "*"); }
CronExpression B::CreateMinutelyTrigger(int a, int b, int k) { return E(R(a, b, k), "*", "*", "*", "*"); }
CronExpression B::CreateHourlyTrigger() { return E("0", "0", "*", "*", "*"); }
CronExpression B::CreateHourlyTrigger(int m) { return E("0", N(m), "*", "*", "*"); }
CronExpression B::CreateHourlyTrigger(const Ints& m) { return E("0", ConvertArrayToString(m), "*", "*", "*"); }
CronExpression B::CreateHourlyTrigger(int a, int b, int k) { return E("0", R(a, b, k), "*", "*", "*"); }
CronExpression B::CreateDailyTrigger() { return E("0", "0", "0", "*", "*"); }
CronExpression B::CreateDailyTrigger(int h) { return E("0", "0", N(h), "*", "*"); }
CronExpression B::CreateDailyTrigger(const Ints& h) { return E("0", "0", ConvertArrayToString(h), "*", "*"); }
CronExpression B::CreateDailyTrigger(int a, int b, int k) { return E("0", "0", R(a, b, k), "*", "*"); }
CronExpression B::CreateDailyTrigger(const Dows& f) { return E("0", "0", "0", "*", "*", ConvertArrayToString(f)); }
CronExpression B::CreateDailyTrigger(int h, const Dows& f) {
  return E("0", "0", N(h), "*", "*", ConvertArrayToString(f));
}
CronExpression B::CreateDailyTrigger(const Ints& h, const Dows& f) {
  return E("0", "0", ConvertArrayToString(h), "*", "*", ConvertArrayToString(f));
}
CronExpression B::CreateDailyTrigger(int a, int b, const Dows& f) { return CreateDailyTrigger(a, b, 1, f); }
CronExpression B::CreateDailyTrigger(int a, int b, int k, const Dows& f) {
  return E("0", "0", R(a, b, k), "*", "*", ConvertArrayToString(f));
}
CronExpression B::CreateDailyOnlyWeekDayTrigger() { return CreateDailyTrigger(GetWeekDays()); }
CronExpression B::CreateDailyOnlyWeekDayTrigger(int h) { return CreateDailyTrigger(h, GetWeekDays()); }
CronExpression B::CreateDailyOnlyWeekDayTrigger(const Ints& h) { return CreateDailyTrigger(h, GetWeekDays()); }
CronExpression B::CreateDailyOnlyWeekDayTrigger(int a, int b, int k) {
  return CreateDailyTrigger(a, b, k, GetWeekDays());
}
CronExpression B::CreateDailyOnlyWeekEndTrigger() { return CreateDailyTrigger(GetWeekEndDays()); }
CronExpression B::CreateDailyOnlyWeekEndTrigger(int h) { return CreateDailyTrigger(h, GetWeekEndDays()); }
CronExpression B::CreateDailyOnlyWeekEndTrigger(const Ints& h) { return CreateDailyTrigger(h, GetWeekEndDays()); }
CronExpression B::CreateDailyOnlyWeekEndTrigger(int a, int b, int k) {
  return CreateDailyTrigger(a, b, k, GetWeekEndDays());
}
CronExpression B::CreateMonthlyTrigger() { return E("0", "0", "0", "1", "*"); }
// A day such as 31 skips the months that are too short for it, as GetNextOnce moves on to the next
// month.
CronExpression B::CreateMonthlyTrigger(int d) { return E("0", "0", "0", N(d), "*"); }
CronExpression B::CreateMonthlyTrigger(const Ints& d) { return E("0", "0", "0", ConvertArrayToString(d), "*"); }
CronExpression B::CreateMonthlyTrigger(int a, int b, int k) { return E("0", "0", "0", R(a, b, k), "*"); }
CronExpression B::CreateYearlyTrigger() { return E("0", "0", "0", "1", "1"); }
CronExpression B::CreateYearlyTrigger(int m) { return E("0", "0", "0", "1", N(m)); }
CronExpression B::CreateYearlyTrigger(const Ints& m) { return E("0", "0", "0", "1", ConvertArrayToString(m)); }
CronExpression B::CreateYearlyTrigger(int a, int b, int k) { return E("0", "0", "0", "1", R(a, b, k)); }

// ---- CronObject ----

struct CronObject::Worker {
  // The owner and the thread each hold the Worker by shared_ptr, so it stays valid after a detach
  // even when the CronObject is gone. This lock guards the flags below.
  std::mutex lock;
  std::condition_variable cv;
  bool signalled = false;  // auto-reset
  bool stopRequested = false;
  bool finished = false;
  bool abandoned = false;
};

namespace {
std::string NewGuid() {
  // The generator is shared by all callers and not thread-safe by itself; the lock covers just the
  // two draws.
  static std::mutex m;
  static std::mt19937_64 rng{std::random_device{}()};
  std::uint64_t hi, lo;
  {
    std::lock_guard g(m);
    hi = rng();
    lo = rng();
  }
  hi = (hi & ~0xF000ULL) | 0x4000ULL;                      // version 4
  lo = (lo & ~(0xC0ULL << 56)) | (0x80ULL << 56);          // variant
  char buf[37];
  std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
  return buf;
}
}  // namespace

CronObject::CronObject(std::shared_ptr<CronObjectDataContext> context, Clock clock)
    : _cronObjectDataContext(std::move(context)), _clock(std::move(clock)), _id(NewGuid()) {
  if (!_cronObjectDataContext) throw std::invalid_argument("cronObjectDataContext");
  if (!_cronObjectDataContext->Object) throw std::invalid_argument("cronObjectDataContext.Object");
  if (_cronObjectDataContext->CronSchedules.empty())
    throw std::invalid_argument("cronObjectDataContext.CronSchedules");
  if (!_clock) _clock = [] { return Utils::TimeUtil::LocalNow(); };
}

// Destroying a std::thread that is still joinable ends the program, so the thread is joined or
// detached first.
CronObject::~CronObject() { Stop(); }

DateTime CronObject::LastTrigger() const {
  std::lock_guard g(_lastTriggerLock);
  return _cronObjectDataContext->LastTrigger;
}

bool CronObject::IsStarted() const {
  std::lock_guard g(_startStopLock);
  return _isStarted;
}

// Counts from the last trigger and not from the present, so the result may lie in the past;
// MaxTicks means that no schedule has a further match.
DateTime CronObject::NextTrigger() const {
  DateTime last = LastTrigger();
  DateTime best(DateTime::MaxTicks), next;
  for (const auto& schedule : _cronObjectDataContext->CronSchedules)
    if (schedule.GetNext(last, next) && next < best) best = next;
  return best;
}

bool CronObject::Start() {
  {
    std::lock_guard g(_startStopLock);
    if (_isStarted) return false;
    _isStarted = true;
    _worker = std::make_shared<Worker>();
    // The thread gets its own reference to the worker, since Stop resets _worker.
    _thread = std::thread([this, w = _worker] { Run(w); });
  }
  OnStarted.Invoke(*this);
  return true;
}

// Asks the thread to end and waits up to _stopTimeout. _startStopLock is held meanwhile, so Start
// and IsStarted on other threads block for as long.
bool CronObject::Stop() {
  {
    std::lock_guard g(_startStopLock);
    if (!_isStarted) return false;
    _isStarted = false;
    auto w = _worker;
    bool ended;
    {
      std::unique_lock l(w->lock);
      w->stopRequested = true;
      w->signalled = true;
      w->cv.notify_all();
      ended = w->cv.wait_for(l, _stopTimeout, [&] { return w->finished; });
      // The check of finished and this write happen under one hold of w->lock, so the thread
      // either reports its end in time or later finds itself abandoned.
      if (!ended) w->abandoned = true;
    }
    if (ended) {
      _thread.join();
    } else {
      // Threads cannot be killed safely: the worker is left to end on its own
      // once its handler returns, and touches this object no more.
      _thread.detach();
      OnThreadAbort.Invoke(*this);
    }
    _worker.reset();
  }
  OnStopped.Invoke(*this);
  return true;
}

// Waits for the next trigger, raises OnCronTrigger and records the time, until stopped. Missed
// triggers are not made up one by one: with a trigger each minute, LastTrigger 09:00 and the clock
// at 12:00, 09:01 is past, so it fires once after 50 ms, LastTrigger becomes 12:00 and the next is
// 12:01.
void CronObject::Run(std::shared_ptr<Worker> w) {
  // Long waits are cut into slices so spans beyond any timer's range work.
  constexpr auto MaxSlice = std::chrono::hours(1);
  for (;;) {
    {
      std::lock_guard l(w->lock);
      if (w->stopRequested || w->abandoned) break;
    }
    _nextCronTrigger = NextTrigger();
    auto now = _clock();
    std::chrono::milliseconds wait{50};
    if (_nextCronTrigger >= now) {
      auto ms = static_cast<std::int64_t>((_nextCronTrigger - now).TotalMilliseconds());
      wait = std::chrono::milliseconds(std::min<std::int64_t>(ms, std::chrono::milliseconds(MaxSlice).count()));
    }
    // A trigger 2.5 hours off takes two waits of an hour, each recomputed from the clock, and a
    // last one of half an hour, which is due. A wait of a full slice leaves the decision to the
    // clock below.
    bool due = wait.count() < std::chrono::milliseconds(MaxSlice).count();
    {
      std::unique_lock l(w->lock);
      if (w->cv.wait_for(l, wait, [&] { return w->signalled; })) {
        w->signalled = false;
        continue;
      }
    }
    if (!due && _clock() < _nextCronTrigger) continue;  // one slice of a long wait
    // Called without w->lock, so that Stop can take it and time out while a handler is still
    // running.
    OnCronTrigger.Invoke(*this);
    {
      std::lock_guard l(w->lock);
      if (w->abandoned) return;  // the owner may be gone
    }
    std::lock_guard g(_lastTriggerLock);
    // Taken after the handler returns, so times that pass while it runs are skipped: fired at
    // 10:00:00 and busy for 5 seconds, an every-second schedule goes on at 10:00:06.
    _cronObjectDataContext->LastTrigger = _clock();
  }
  std::lock_guard l(w->lock);
  w->finished = true;
  w->cv.notify_all();
}

}  // namespace ZEL::Core::Cron
