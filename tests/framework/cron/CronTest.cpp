/*
 * Checks cron handling from text to firing: fields are parsed into value lists, schedules find the
 * next matching moment, builders write expressions that must parse back to the same text, and cron
 * objects call handlers on a worker thread. The parsing and schedule tests are mostly tables, with
 * errors compared by their message. The threaded tests replace the clock, stepping it to keep
 * waits short or freezing it to make one endless. Handlers report through a locked counter, and
 * the test waits on that counter before it stops the object.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "framework/cron/Cron.h"

using namespace ZEL::Core::Cron;
using ZEL::Core::Utils::DateTime;

namespace {

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return DateTime(y, mo, d, h, mi, s, ms);
}

// Gives the message of a std::exception thrown by f, or an empty text when f returns normally, so
// an expected error that does not come fails the comparison.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// The start itself does not count as a match: Friday noon moves on to Monday noon, while half a
// second before noon still finds that same noon.
TEST(CronScheduleTest, NextMoments) {
  struct Case {
    const char* expr;
    DateTime start, expected;
  } cases[] = {
      // 2026-12-25 is a Friday.
      {"0 0 12 * * 1-5", At(2026, 12, 25, 12), At(2026, 12, 28, 12)},
      {"0 0 12 * * 1-5", At(2026, 12, 25, 11, 59, 59, 500), At(2026, 12, 25, 12)},
      {"0 30 * * * *", At(2026, 1, 1, 10, 30), At(2026, 1, 1, 11, 30)},
      {"30,10 * * * * *", At(2026, 1, 1, 12), At(2026, 1, 1, 12, 0, 10)},
      {"0 0 0 31 * *", At(2026, 4, 1), At(2026, 5, 31)},
      {"0 0 0 29 2 *", At(2023, 3, 1), At(2024, 2, 29)},
      {"0 0 0 1 1 *", At(2026, 12, 31, 23, 59, 59), At(2027, 1, 1)},
      {"59 59 23 31 12 *", At(2026, 12, 31, 23, 59, 58), At(2026, 12, 31, 23, 59, 59)},
      // Day 13 that is a Friday: both fields must match.
      {"0 0 0 13 * 5", At(2026, 1, 1), At(2026, 2, 13)},
  };
  for (const auto& c : cases) {
    DateTime next;
    // The assertion ends the test on failure, since next holds no match to compare then.
    ASSERT_TRUE(CronSchedule::Parse(c.expr).GetNext(c.start, next)) << c.expr;
    EXPECT_EQ(next, c.expected) << c.expr;
  }
}

TEST(CronScheduleTest, ImpossibleDaysAndEndGiveNoMoment) {
  // Starts as a real date so that the check below proves a failed search resets it to the default.
  DateTime next = At(2000, 1, 1);
  for (const char* expr : {"0 0 0 30 2 *", "0 0 0 31 4,6,9,11 *", "0 0 0 31 2 *"}) {
    EXPECT_FALSE(CronSchedule::Parse(expr).GetNext(At(2026, 1, 1), next)) << expr;
    EXPECT_EQ(next, DateTime());
  }
  // The first match after January 2nd is 2027-01-01, which equals the end; the end is exclusive,
  // so there is none.
  EXPECT_FALSE(CronSchedule::Parse("0 0 0 1 1 *").GetNext(At(2026, 1, 2), At(2027, 1, 1), next));
  // No later second can be represented after the last tick, so the search must give up instead of
  // overflowing.
  EXPECT_FALSE(CronSchedule::Parse("* * * * * *").GetNext(DateTime(DateTime::MaxTicks), next));
}

TEST(CronScheduleTest, GetAllStaysBeforeEnd) {
  auto all = CronSchedule::Parse("* * * * * *").GetAll(At(2026, 1, 1), At(2026, 1, 1, 0, 0, 10));
  // Both bounds are left out: of the seconds 0 to 10, only 1 to 9 remain.
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all.front(), At(2026, 1, 1, 0, 0, 1));
  EXPECT_EQ(all.back(), At(2026, 1, 1, 0, 0, 9));
}

TEST(CronEntryTest, ValuesAndErrors) {
  using V = std::vector<int>;
  EXPECT_EQ(Entry::SecondsCronEntry("*/20").Values(), (V{0, 20, 40}));
  // A single start with a step runs to the end of the field: 5, 25, 45, and 65 would be past 59.
  EXPECT_EQ(Entry::SecondsCronEntry("5/20").Values(), (V{5, 25, 45}));
  EXPECT_EQ(Entry::SecondsCronEntry("10-50/15").Values(), (V{10, 25, 40}));
  // Lists come out sorted and without duplicates, and blanks and a plus sign around a number are
  // accepted: the 1 given twice appears once.
  EXPECT_EQ(Entry::HoursCronEntry("5, 1 ,+3,1-2").Values(), (V{1, 2, 3, 5}));
  Entry::DaysCronEntry days("10,20");
  EXPECT_EQ(days.First(), 10);
  // Next looks upward from its argument. From 11 it finds 20; from 21 nothing is left, and it
  // reports the rollover instead of wrapping to 10 itself.
  EXPECT_EQ(days.Next(11), 20);
  EXPECT_EQ(days.Next(21), Entry::CronEntryBase::RolledOver);

  struct Case {
    // Construction is wrapped in a function because it throws; building the objects directly in
    // the table would end the test before any comparison.
    std::function<void()> make;
    std::string message;
  } cases[] = {
      {[] { Entry::MinutesCronEntry("60"); }, "Value is greater than maximum expected."},
      {[] { Entry::DaysCronEntry("0"); }, "Value is less than minimum expected."},
      {[] { Entry::DaysCronEntry("0-3"); }, "Minimum value less than expected."},
      {[] { Entry::DaysCronEntry("3-32"); }, "Maximum value greater than expected."},
      {[] { Entry::SecondsCronEntry("5-2"); }, "Maximum value less than minimum value."},
      {[] { Entry::SecondsCronEntry("*/0"); }, "Interval out of bounds."},
      {[] { Entry::SecondsCronEntry("5/x"); }, "Found unexpected character. entry=5"},
      {[] { Entry::DaysOfWeekCronEntry("MON"); }, "Found unexpected character. entry=MON"},
      {[] { Entry::SecondsCronEntry("1,,2"); }, "Entry is empty."},
      {[] { Entry::SecondsCronEntry("/5"); }, "Entry is empty."},
      {[] { Entry::SecondsCronEntry(""); }, "Expression cannot be null or empty."},
      {[] { CronSchedule::Parse("0 0 * * *"); }, "cronExpression"},
      {[] { CronSchedule::Parse("0  0 * * * *"); }, "cronExpression"},
      {[] { CronSchedule::Parse("0", "0", "", "*", "*", "*"); }, "hours"},
      {[] { CronExpression("0", "0", "0", "*", "*", ""); }, "daysOfWeek"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.make), c.message);
}

// Days given as Saturday, Monday are written in order as 1,6. The list 30, 5, 5 is sorted too but
// keeps its duplicate.
TEST(CronBuilderTest, WritesSchedules) {
  using D = CronBuilder::DayOfWeek;
  struct Case {
    CronExpression expr;
    const char* text;
  } cases[] = {
      {CronBuilder::CreateDailyOnlyWeekEndTrigger(9), "0 0 9 * * 0,6"},
      {CronBuilder::CreateDailyOnlyWeekDayTrigger(), "0 0 0 * * 1,2,3,4,5"},
      {CronBuilder::CreateHourlyTrigger(0, 30, 10), "0 0-30/10 * * * *"},
      {CronBuilder::CreateHourlyTrigger(0, 30), "0 0-30 * * * *"},
      {CronBuilder::CreateMinutelyTrigger(std::vector<int>{30, 5, 5}), "5,5,30 * * * * *"},
      {CronBuilder::CreateDailyTrigger(8, std::vector<D>{D::Saturday, D::Monday}), "0 0 8 * * 1,6"},
      {CronBuilder::CreateMonthlyTrigger(15), "0 0 0 15 * *"},
      {CronBuilder::CreateYearlyTrigger(), "0 0 0 1 1 *"},
      {CronBuilder::CreateSecondlyTrigger(), "* * * * * *"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expr.ToString(), c.text);
    // The schedule keeps the text it was parsed from, so even 5,5,30 comes back unchanged although
    // its values are a set.
    EXPECT_EQ(CronSchedule::Parse(c.expr.ToString()).ToString(), c.text);
  }
}

namespace {

// A clock that moves on one second per reading, so every wait is short.
struct SteppingClock {
  // Shared with the clock functions, so a worker can go on reading after this struct is gone, and
  // atomic because readings may come from several threads.
  std::shared_ptr<std::atomic<std::int64_t>> ticks =
      std::make_shared<std::atomic<std::int64_t>>(At(2026, 1, 1).Ticks());
  CronObject::Clock Get() const {
    auto t = ticks;
    // fetch_add returns the value before the step: the first reading is 00:00:00, the second
    // 00:00:01, whichever thread asks.
    return [t] { return DateTime(t->fetch_add(ZEL::Core::Utils::TimeSpan::TicksPerSecond)); };
  }
};

std::shared_ptr<CronObjectDataContext> Context(const char* expr = "* * * * * *") {
  auto c = std::make_shared<CronObjectDataContext>();
  c->Object = std::make_shared<int>(7);
  c->CronSchedules.push_back(CronSchedule::Parse(expr));
  return c;
}

struct Counter {
  std::mutex m;
  std::condition_variable cv;
  int count = 0;
  void Hit() {
    // The count changes under the same mutex that WaitFor tests it with, so a hit cannot slip
    // between that test and the start of the wait.
    std::lock_guard g(m);
    ++count;
    cv.notify_all();
  }
  bool WaitFor(int n) {
    std::unique_lock l(m);
    // The condition also covers hits made before the call. After 20 seconds it returns false, so a
    // worker that does not fire fails the test instead of hanging it.
    return cv.wait_for(l, std::chrono::seconds(20), [&] { return count >= n; });
  }
};

}  // namespace

TEST(CronObjectTest, RejectsBadContext) {
  EXPECT_EQ(ErrorOf([] { CronObject o(nullptr); }), "cronObjectDataContext");
  // Each case spoils one part of a valid context, so the message must name exactly that part.
  auto noObject = Context();
  noObject->Object.reset();
  EXPECT_EQ(ErrorOf([&] { CronObject o(noObject); }), "cronObjectDataContext.Object");
  auto noSchedules = Context();
  noSchedules->CronSchedules.clear();
  EXPECT_EQ(ErrorOf([&] { CronObject o(noSchedules); }), "cronObjectDataContext.CronSchedules");
}

TEST(CronObjectTest, FiresOnWorkerAndStopsAndRestarts) {
  SteppingClock clock;
  CronObject cron(Context(), clock.Get());
  EXPECT_EQ(cron.Id().size(), 36u);
  Counter fired;
  int started = 0, stopped = 0;
  auto mainThread = std::this_thread::get_id();
  // Starts true and is cleared by any handler call on the test's own thread; it means something
  // only because three calls are awaited before it is read.
  std::atomic<bool> onWorker{true};
  cron.OnCronTrigger.Add([&](CronObject& o) {
    if (std::this_thread::get_id() == mainThread) onWorker = false;
    EXPECT_EQ(*std::static_pointer_cast<int>(o.Object()), 7);
    fired.Hit();
  });
  cron.OnStarted.Add([&](CronObject&) { ++started; });
  cron.OnStopped.Add([&](CronObject&) { ++stopped; });

  // Stopping an object that is not running, or starting one that is, returns false and changes
  // nothing.
  EXPECT_FALSE(cron.Stop());
  ASSERT_TRUE(cron.Start());
  EXPECT_FALSE(cron.Start());
  ASSERT_TRUE(fired.WaitFor(3));
  EXPECT_TRUE(cron.Stop());
  EXPECT_GT(cron.LastTrigger(), At(2026, 1, 1));
  EXPECT_TRUE(onWorker);
  int afterStop = fired.count;
  ASSERT_TRUE(cron.Start());
  // One hit more than at the stop can only come from the second run.
  ASSERT_TRUE(fired.WaitFor(afterStop + 1));
  EXPECT_TRUE(cron.Stop());
  // Refused calls raise no event: three starts and three stops were asked for, two of each took
  // effect.
  EXPECT_EQ(started, 2);
  EXPECT_EQ(stopped, 2);
}

TEST(CronObjectTest, StopWakesAFarWaitAndAbandonsABusyHandler) {
  // Next moment a year away: Stop must not wait for it.
  auto yearly = Context("0 0 0 1 1 *");
  yearly->LastTrigger = At(2026, 1, 1);
  // The clock stands still on a matching moment, which does not count as its own successor, so the
  // wait is for 2027-01-01 and only Stop can end it.
  CronObject far(yearly, [] { return At(2026, 1, 1); });
  int aborted = 0;
  far.OnThreadAbort.Add([&](CronObject&) { ++aborted; });
  ASSERT_TRUE(far.Start());
  EXPECT_TRUE(far.Stop());
  // The worker woke and ended within the timeout, so it was not given up.
  EXPECT_EQ(aborted, 0);

  // A handler that does not return within the stop timeout.
  auto release = std::make_shared<std::atomic<bool>>(false);
  Counter entered;
  SteppingClock clock;
  CronObject busy(Context(), clock.Get());
  busy.SetStopTimeout(std::chrono::milliseconds(20));
  busy.OnCronTrigger.Add([release, &entered](CronObject&) {
    entered.Hit();
    while (!*release) std::this_thread::yield();
  });
  busy.OnThreadAbort.Add([&](CronObject&) { ++aborted; });
  ASSERT_TRUE(busy.Start());
  // Stop must come while the handler is spinning; if it came earlier, the worker could end in time
  // and no abort would be raised.
  ASSERT_TRUE(entered.WaitFor(1));
  // Stop still succeeds when it gives up on the worker, and the abort event tells the two outcomes
  // apart.
  EXPECT_TRUE(busy.Stop());
  EXPECT_EQ(aborted, 1);
  EXPECT_FALSE(busy.IsStarted());
  *release = true;
}
