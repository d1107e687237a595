// The real clock of the machine and a settable one for tests and replays.
#pragma once

#include <string>

#include "platform/Device.h"

namespace rm {

// Wall-clock time with the time zone of the process (TZ or /etc/localtime).
class SystemClock final : public Clock {
 public:
  DateTime nowUtc() const override;
  int utcOffsetSeconds(DateTime utc) const override;
  std::string timeZoneName() const override;  // abbreviation in force now, e.g. "CET"
};

// Time stands still until moved; the local offset and zone name are fixed.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(DateTime utc = DateTime::fromParts(2026, 12, 23, 10, 52, 55, DateTime::Kind::Utc),
                     int utcOffsetSeconds = 0, std::string zoneName = "UTC")
      : now_{utc.ticks, DateTime::Kind::Utc}, offset_(utcOffsetSeconds), zone_(std::move(zoneName)) {}

  DateTime nowUtc() const override { return now_; }
  int utcOffsetSeconds(DateTime) const override { return offset_; }
  std::string timeZoneName() const override { return zone_; }

  void set(DateTime utc) { now_ = {utc.ticks, DateTime::Kind::Utc}; }
  void advance(double seconds) { now_ = now_.addSeconds(seconds); }
  void setUtcOffset(int seconds) { offset_ = seconds; }
  void setTimeZoneName(std::string name) { zone_ = std::move(name); }

 private:
  DateTime now_;
  int offset_;
  std::string zone_;
};

}  // namespace rm
