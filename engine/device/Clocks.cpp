#include "engine/device/Clocks.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace rm {

namespace {

// tzset first: localtime_r alone may keep the zone it saw at start-up, and a laptop changes zones.
std::tm localParts(std::time_t t) {
  tzset();
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

}  // namespace

DateTime SystemClock::nowUtc() const {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, DateTime::kTicksPerSecond>>;
  const auto sinceEpoch =
      std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  return {DateTime::fromUnixSeconds(0).ticks + sinceEpoch.count(), DateTime::Kind::Utc};
}

int SystemClock::utcOffsetSeconds(DateTime utc) const {
  const auto t = static_cast<std::time_t>(std::floor(utc.toUnixSeconds()));
  return static_cast<int>(localParts(t).tm_gmtoff);
}

std::string SystemClock::timeZoneName() const {
  const std::tm parts = localParts(std::time(nullptr));
  return parts.tm_zone != nullptr ? parts.tm_zone : "";
}

}  // namespace rm
