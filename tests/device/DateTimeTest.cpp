/*
 * Checks DateTime arithmetic and the two clocks that hand DateTime values out. Fixed instants pin
 * the tick count, the Unix seconds and the weekday, then a walk over the whole calendar proves
 * that no day is skipped or repeated. FakeClock is moved by hand and converts with a set offset,
 * while SystemClock takes its offset from the process's TZ setting. ScopedTimeZone changes that
 * setting for one scope, so a conversion has to happen while the guard is alive.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <ctime>
#include <optional>
#include <string>

#include "engine/device/Clocks.h"
#include "platform/Device.h"

namespace rm {
namespace {

using Kind = DateTime::Kind;

TEST(DateTime, KnownInstantsMatchTicksUnixSecondsAndWeekday) {
  // Ticks are tenths of a microsecond counted from the first instant of year 1, and weekdays run
  // from 0 for Sunday. The 1970 row ties the two scales together: 621355968000000000 / 10,000,000
  // = 62135596800 seconds, which is the negated Unix value of the first row.
  const struct {
    int y, mo, d, h, mi, s;
    int64_t ticks;
    int64_t unix;
    int dayOfWeek;
  } cases[] = {
      {1, 1, 1, 0, 0, 0, 0, -62135596800, 1},
      {1, 12, 31, 23, 59, 59, 315359990000000, -62104060801, 1},
      {4, 2, 29, 12, 0, 0, 997488000000000, -62035848000, 0},
      {1600, 2, 29, 6, 30, 0, 504646218000000000, -11670975000, 2},
      {1900, 2, 28, 23, 59, 59, 599317055990000000, -2203891201, 3},  // 1900 has no leap day
      {1900, 3, 1, 0, 0, 0, 599317056000000000, -2203891200, 4},
      {1970, 1, 1, 0, 0, 0, 621355968000000000, 0, 4},
      {2000, 2, 29, 13, 45, 30, 630874287300000000, 951831930, 2},
      {2024, 2, 29, 0, 0, 1, 638447616010000000, 1709164801, 4},
      {2026, 12, 23, 10, 52, 55, 639336199750000000, 1798023175, 3},
      {9999, 12, 31, 23, 59, 59, 3155378975990000000, 253402300799, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":"
                                    << c.s);
    const DateTime t = DateTime::fromParts(c.y, c.mo, c.d, c.h, c.mi, c.s, Kind::Utc);
    EXPECT_EQ(t.ticks, c.ticks);
    EXPECT_EQ(t.kind, Kind::Utc);
    // Exact comparison is fine here: every Unix value in the table is a whole number far below
    // 2^53, so a double holds it without rounding.
    EXPECT_EQ(t.toUnixSeconds(), static_cast<double>(c.unix));
    EXPECT_EQ(DateTime::fromUnixSeconds(static_cast<double>(c.unix)).ticks, c.ticks);
    EXPECT_EQ(t.year(), c.y);
    EXPECT_EQ(t.month(), c.mo);
    EXPECT_EQ(t.day(), c.d);
    EXPECT_EQ(t.hour(), c.h);
    EXPECT_EQ(t.minute(), c.mi);
    EXPECT_EQ(t.second(), c.s);
    EXPECT_EQ(t.dayOfWeek(), c.dayOfWeek);
  }
}

// Walks every day of the calendar: each must follow the one before it.
TEST(DateTime, EveryDayFromYearOneTo9999FollowsThePrevious) {
  DateTime prev = DateTime::fromParts(1, 1, 1);
  // Day 0 is already in prev, so the walk starts at 1. The last index, 3,652,058, is 31 December
  // 9999.
  for (int64_t day = 1; day < 3'652'059; ++day) {
    // Three seconds past midnight makes the date fields drop a time of day, and lets the fromParts
    // check below prove that the seconds survive the trip.
    const DateTime t{day * DateTime::kTicksPerDay + 3 * DateTime::kTicksPerSecond, Kind::Local};
    const int y = t.year(), m = t.month(), d = t.day();
    const bool nextInMonth = y == prev.year() && m == prev.month() && d == prev.day() + 1;
    // A month may end on any day as far as this test goes: 28 January followed by 1 February would
    // pass. One such slip would shift every later date, which the check for 31 December 9999 after
    // the loop catches.
    const bool nextMonth = d == 1 && ((y == prev.year() && m == prev.month() + 1) ||
                                      (y == prev.year() + 1 && m == 1 && prev.month() == 12));
    // ASSERT rather than EXPECT, so that one broken rule stops the walk instead of printing
    // millions of failures.
    ASSERT_TRUE(nextInMonth || nextMonth) << day << ": " << y << "-" << m << "-" << d;
    ASSERT_EQ(DateTime::fromParts(y, m, d, 0, 0, 3).ticks, t.ticks) << day;
    ASSERT_EQ(t.dayOfWeek(), (prev.dayOfWeek() + 1) % 7) << day;
    prev = t;
  }
  EXPECT_EQ(prev.year(), 9999);
  EXPECT_EQ(prev.month(), 12);
  EXPECT_EQ(prev.day(), 31);
}

TEST(DateTime, FractionalSecondsAndDifferences) {
  const DateTime t = DateTime::fromUnixSeconds(1.25);
  // 1.25 s at 10,000,000 ticks a second. The fraction is exact in binary, so no rounding blurs the
  // result.
  EXPECT_EQ(t.ticks - DateTime::fromUnixSeconds(0).ticks, 12'500'000);
  EXPECT_DOUBLE_EQ(t.toUnixSeconds(), 1.25);
  // One day and half a second: 00:00:01.25 on the 1st becomes 00:00:01.75 on the 2nd.
  const DateTime later = t.addSeconds(86'400.5);
  EXPECT_DOUBLE_EQ(later.secondsSince(t), 86'400.5);
  EXPECT_LT(t, later);
  EXPECT_EQ(later.day(), 2);
  EXPECT_EQ(DateTime::fromUnixSeconds(-0.5).second(), 59);  // before the epoch rounds down
}

TEST(FakeClock, StandsStillUntilMovedAndConvertsWithItsOffset) {
  FakeClock clock(DateTime::fromParts(2026, 12, 31, 23, 30, 0, Kind::Utc), 3600, "CET");
  EXPECT_EQ(clock.nowUtc(), DateTime::fromParts(2026, 12, 31, 23, 30, 0));
  // The kind gets its own check because == is expected to ignore it: these tests compare values
  // built with the default kind against both Utc and Local times.
  EXPECT_EQ(clock.nowUtc().kind, Kind::Utc);
  EXPECT_EQ(clock.timeZoneName(), "CET");

  const DateTime local = clock.nowLocal();  // an hour east: already next year
  EXPECT_EQ(local.kind, Kind::Local);
  EXPECT_EQ(local.year(), 2027);
  EXPECT_EQ(local.hour(), 0);
  EXPECT_EQ(clock.toUtc(local), clock.nowUtc());
  EXPECT_EQ(clock.toUtc(local).kind, Kind::Utc);
  // Converting a time to the kind it already has leaves it alone.
  EXPECT_EQ(clock.toLocal(local), local);
  EXPECT_EQ(clock.toUtc(clock.nowUtc()), clock.nowUtc());

  clock.advance(90.5);
  EXPECT_DOUBLE_EQ(clock.nowUtc().secondsSince(DateTime::fromParts(2026, 12, 31, 23, 30, 0)), 90.5);
  clock.setUtcOffset(-5 * 3600);
  // UTC stands at 23:31:30.5 after the advance, and five hours west of that is 18:31:30.5.
  EXPECT_EQ(clock.nowLocal().hour(), 18);
  // set keeps the clock fields and only marks them as UTC. Converting from the offset of -5 hours
  // would have given 17 instead of 12.
  clock.set(DateTime::fromParts(2027, 6, 1, 12, 0, 0, Kind::Local));
  EXPECT_EQ(clock.nowUtc().kind, Kind::Utc);
  EXPECT_EQ(clock.nowUtc().hour(), 12);
}

// Sets TZ for one test and puts the old value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // not outlive a change to the variable.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    // An empty optional means TZ was not set at all. That case has to end in unsetenv, because a
    // TZ set to nothing is not the same as no TZ.
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    // The C library keeps its own parsed copy of the zone, so restoring the variable alone would
    // leave the old rules in force.
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(SystemClock, OffsetIsEastPositiveAndFollowsDaylightSaving) {
  // POSIX zone strings count hours west of Greenwich, so their sign is opposite to the expected
  // offset: "XYZ-2" gives +7200, and "ABC+5" turns 03:00 UTC into 22:00 the evening before. The
  // CET rows use one rule in January and July to get 3600 and 7200.
  const struct {
    const char* tz;
    DateTime utc;
    int offset;
    int localHour;
  } cases[] = {
      {"UTC0", DateTime::fromParts(2026, 7, 1, 10, 0, 0, Kind::Utc), 0, 10},
      {"XYZ-2", DateTime::fromParts(2026, 7, 1, 10, 0, 0, Kind::Utc), 7200, 12},
      {"ABC+5", DateTime::fromParts(2026, 7, 1, 3, 0, 0, Kind::Utc), -18000, 22},
      {"CET-1CEST,M3.5.0,M10.5.0/3", DateTime::fromParts(2026, 1, 15, 10, 0, 0, Kind::Utc), 3600, 11},
      {"CET-1CEST,M3.5.0,M10.5.0/3", DateTime::fromParts(2026, 7, 1, 10, 0, 0, Kind::Utc), 7200, 12},
  };
  // One clock serves all the zones, so it must look the zone up at each call and not remember it
  // from construction.
  SystemClock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    ScopedTimeZone zone(c.tz);
    EXPECT_EQ(clock.utcOffsetSeconds(c.utc), c.offset);
    const DateTime local = clock.toLocal(c.utc);
    EXPECT_EQ(local.hour(), c.localHour);
    EXPECT_EQ(clock.toUtc(local), c.utc);
  }
  ScopedTimeZone zone("XYZ-2");
  EXPECT_EQ(clock.timeZoneName(), "XYZ");
}

TEST(SystemClock, NowIsTheSystemTime) {
  SystemClock clock;
  const double before = static_cast<double>(std::time(nullptr));
  const double now = clock.nowUtc().toUnixSeconds();
  const double after = static_cast<double>(std::time(nullptr));
  EXPECT_GE(now, before);
  // std::time gives whole seconds but the clock may carry a fraction. With 100.9 on the clock,
  // before and after can both read 100, hence the extra second.
  EXPECT_LT(now, after + 1.0);
  EXPECT_EQ(clock.nowUtc().kind, Kind::Utc);
}

}  // namespace
}  // namespace rm
