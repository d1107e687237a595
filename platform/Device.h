// Device and application services: device type, local date-time and time zone, the locale's
// number and date texts, the package identifier, web pages, quitting and the screen sleep time-out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rm {

// A point in time as 100-nanosecond ticks since 0001-01-01 00:00:00 of the proleptic Gregorian
// calendar, marked universal or local (the layout the daily reward stores).
struct DateTime {
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
  enum class Kind { Utc, Local };

  int64_t ticks = 0;
  Kind kind = Kind::Local;

  static DateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            Kind kind = Kind::Local);
  static DateTime fromUnixSeconds(double seconds, Kind kind = Kind::Utc);
  double toUnixSeconds() const;
  int year() const;
  int month() const;  // 1..12
  int day() const;    // 1..31
  int hour() const;   // 0..23
  int minute() const;
  int second() const;
  int dayOfWeek() const;  // 0 = Sunday
  DateTime addSeconds(double s) const { return {ticks + static_cast<int64_t>(s * kTicksPerSecond), kind}; }
  // Seconds from `other` to this (positive when this is later).
  double secondsSince(DateTime other) const {
    return static_cast<double>(ticks - other.ticks) / kTicksPerSecond;
  }
  auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
  bool operator==(const DateTime& o) const { return ticks == o.ticks; }
};

// The device's clock and time zone. Tests use a fake one they can move.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime nowUtc() const = 0;
  // Offset of local time from universal time at that instant, in seconds (east positive).
  virtual int utcOffsetSeconds(DateTime utc) const = 0;
  virtual std::string timeZoneName() const = 0;

  DateTime nowLocal() const { return toLocal(nowUtc()); }
  DateTime toLocal(DateTime utc) const;
  DateTime toUtc(DateTime local) const;
};

// The device locale's texts for numbers and dates. Tests and headless runs use a fixed one.
class Locale {
 public:
  virtual ~Locale() = default;
  virtual std::string name() const = 0;  // e.g. "en-US"
  // Fixed-point number with the locale's group separators: formatNumber(1500, 0) -> "1,500".
  virtual std::string formatNumber(double value, int decimals) const = 0;
  virtual bool parseNumber(std::string_view text, double& out) const = 0;
  // The locale's default date-and-time text: en-US "12/23/2026 10:52:55 AM".
  virtual std::string formatDateTime(DateTime local) const = 0;
  virtual bool parseDateTime(std::string_view text, DateTime& out) const = 0;
};

enum class DeviceType { Desktop, Handheld, Console, Unknown };

class Device {
 public:
  virtual ~Device() = default;
  virtual DeviceType deviceType() const = 0;
  virtual const Clock& clock() const = 0;
  virtual const Locale& locale() const = 0;
  virtual std::string packageIdentifier() const = 0;
  // Opens a web page in the user's browser. Only http:// and https:// addresses are opened;
  // anything else is refused with one logged error. Returns whether the page was handed over.
  virtual bool openUrl(std::string_view url) = 0;
  // A named page address of the build settings ("privacy", "store"); empty when there is none.
  virtual std::string pageAddress(std::string_view name) const { return {}; }
  // Asks the application to quit at the end of the frame (saving first).
  virtual void quit() = 0;
  virtual bool quitRequested() const = 0;
  // Screen sleep time-out in seconds; -1 = never sleep (the game keeps the screen on in missions).
  virtual void setSleepTimeout(int seconds) = 0;
  virtual int sleepTimeout() const = 0;
};

}  // namespace rm
