// Remote configuration over HTTP(S) or from a file: one JSON object of named values, fetched on a
// background job and handed to the main thread. A source that cannot be read, an answer that is
// not a JSON object, too large or too late, all count as a failed fetch: nothing is activated and
// every key reads false. Values that are not booleans read false too.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "engine/remote/Background.h"
#include "engine/remote/Http.h"
#include "platform/RemoteConfig.h"

namespace rm::engine {

struct RemoteConfigSource {
  std::string location;  // an http(s) address or a file path; empty: none
  net::HttpLimits limits{5000, 64 * 1024};
};

// The parsed document: booleans by key, and the keys whose values are something else.
struct RemoteDocument {
  std::map<std::string, bool> values;
  std::set<std::string> notBoolean;
};
// Reads the text of a document; on failure returns nothing and sets `error` to one line.
std::optional<RemoteDocument> parseRemoteDocument(const std::string& text, std::string& error);
// Whether `location` names an address (else it is a file). Only http and https are fetched.
bool looksLikeUrl(const std::string& location);

class RemoteConfigClient final : public RemoteConfig, public System {
 public:
  RemoteConfigClient(Engine& engine, RemoteConfigSource source);
  ~RemoteConfigClient() override;

  void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void setAnalyticsCollectionEnabled(bool enabled) override { analytics_ = enabled; }
  bool analyticsCollectionEnabled() const override { return analytics_; }
  void setDefaults(std::map<std::string, bool> defaults, std::function<void()> done) override;
  void fetch(double cacheExpirationSeconds, std::function<void(const FetchTask&)> done) override;
  FetchInfo info() const override { return info_; }
  void activate(std::function<void(bool)> done) override;
  bool getBoolean(std::string_view key) const override;

  void frame(float) override {
    if (waitForAnswers_) jobs_.waitIdle();
    queue_.drain();
  }
  // Headless runs are simulations: there a fetch's answer arrives in the frame after it started,
  // whatever the machine's speed, so a script sees the same run every time. The window never waits.
  void setWaitForAnswers(bool wait) { waitForAnswers_ = wait; }
  // Joins a fetch in flight so its answer is delivered in the next frame (tests, benchmarks).
  void waitForFetch() { jobs_.waitIdle(); }
  bool fetching() { return jobs_.running() > 0; }
  const RemoteConfigSource& source() const { return source_; }
  void setSource(RemoteConfigSource source) { source_ = std::move(source); }

 private:
  Engine& engine_;
  RemoteConfigSource source_;
  MainThreadQueue queue_;
  BackgroundJobs jobs_;
  bool analytics_ = false;
  bool waitForAnswers_ = false;
  FetchInfo info_;
  std::map<std::string, bool> defaults_;
  std::optional<RemoteDocument> fetched_;
  RemoteDocument active_;
};

}  // namespace rm::engine
