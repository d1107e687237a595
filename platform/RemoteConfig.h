// The remote-configuration and analytics service: named values kept on a server, fetched once and
// activated, then read by key. Every answer arrives on the main thread on a later frame; the
// network work itself never runs on the main thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/Device.h"

namespace rm {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailableOther
};

inline const char* dependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "?";
}

enum class LastFetchStatus { Success, Failure, Pending };

inline const char* lastFetchStatusName(LastFetchStatus s) {
  switch (s) {
    case LastFetchStatus::Success:
      return "Success";
    case LastFetchStatus::Failure:
      return "Failure";
    case LastFetchStatus::Pending:
      return "Pending";
  }
  return "?";
}

struct FetchInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  DateTime fetchTime;  // universal time of the last successful fetch
};

// The outcome of a fetch as its continuation sees it.
struct FetchTask {
  bool isCompleted = false;
  bool isFaulted = false;
};

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  // Checks (and where it can, repairs) what the service needs on this device.
  virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void setAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual bool analyticsCollectionEnabled() const = 0;
  // In-app values used for keys the server does not define.
  virtual void setDefaults(std::map<std::string, bool> defaults, std::function<void()> done) = 0;
  // Asks the server for its values; cached ones younger than `cacheExpirationSeconds` are kept
  // instead (0: always ask).
  virtual void fetch(double cacheExpirationSeconds, std::function<void(const FetchTask&)> done) = 0;
  virtual FetchInfo info() const = 0;
  // Makes the last fetched values the ones read; `done` gets whether anything changed.
  virtual void activate(std::function<void(bool)> done) = 0;
  // The active value of `key` as a boolean: false when it is absent or not a boolean.
  virtual bool getBoolean(std::string_view key) const = 0;
};

}  // namespace rm
