// rm::DateTime and the Clock conversions between universal and local time.
#include <cmath>

#include "engine/device/Calendar.h"
#include "platform/Device.h"

namespace rm {

namespace {

constexpr int64_t kUnixEpochTicks = calendar::kUnixEpochDay * DateTime::kTicksPerDay;

// Floor division keeps instants before 0001-01-01 on the right day instead of rounding up.
constexpr int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t dayOf(int64_t ticks) { return floorDiv(ticks, DateTime::kTicksPerDay); }
int64_t secondOfDay(int64_t ticks) {
  return (ticks - dayOf(ticks) * DateTime::kTicksPerDay) / DateTime::kTicksPerSecond;
}

}  // namespace

// Fields are not range-checked: out-of-range days, hours and so on carry into the next unit.
DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second, Kind kind) {
  const int64_t days = calendar::daysFromCivil(year, month, day);
  const int64_t seconds = static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
  return {days * kTicksPerDay + seconds * kTicksPerSecond, kind};
}

// Whole seconds apart from the fraction: seconds * 1e7 would not fit a double's 53 bits near 9999.
DateTime DateTime::fromUnixSeconds(double seconds, Kind kind) {
  const double whole = std::floor(seconds);
  const int64_t fraction = std::llround((seconds - whole) * static_cast<double>(kTicksPerSecond));
  return {kUnixEpochTicks + static_cast<int64_t>(whole) * kTicksPerSecond + fraction, kind};
}

double DateTime::toUnixSeconds() const {
  return static_cast<double>(ticks - kUnixEpochTicks) / static_cast<double>(kTicksPerSecond);
}

int DateTime::year() const { return calendar::civilFromDays(dayOf(ticks)).year; }
int DateTime::month() const { return calendar::civilFromDays(dayOf(ticks)).month; }
int DateTime::day() const { return calendar::civilFromDays(dayOf(ticks)).day; }
int DateTime::hour() const { return static_cast<int>(secondOfDay(ticks) / 3600); }
int DateTime::minute() const { return static_cast<int>(secondOfDay(ticks) / 60 % 60); }
int DateTime::second() const { return static_cast<int>(secondOfDay(ticks) % 60); }

// 0001-01-01 was a Monday.
int DateTime::dayOfWeek() const { return static_cast<int>((dayOf(ticks) % 7 + 8) % 7); }

DateTime Clock::toLocal(DateTime utc) const {
  if (utc.kind == DateTime::Kind::Local) return utc;
  return {utc.ticks + static_cast<int64_t>(utcOffsetSeconds(utc)) * DateTime::kTicksPerSecond,
          DateTime::Kind::Local};
}

// The offset belongs to the universal instant, which is what we are looking for: guess with the
// offset at the local reading, then correct with the offset at the guess (right across DST changes
// except inside the skipped or repeated hour itself).
DateTime Clock::toUtc(DateTime local) const {
  if (local.kind == DateTime::Kind::Utc) return local;
  DateTime guess{local.ticks - static_cast<int64_t>(utcOffsetSeconds({local.ticks, DateTime::Kind::Utc})) *
                                   DateTime::kTicksPerSecond,
                 DateTime::Kind::Utc};
  return {local.ticks - static_cast<int64_t>(utcOffsetSeconds(guess)) * DateTime::kTicksPerSecond,
          DateTime::Kind::Utc};
}

}  // namespace rm
