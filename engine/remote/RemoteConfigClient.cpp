/*
 * Keeps a set of named booleans that a web address or a local file can override while the game
 * runs. A fetch copies the source, reads and parses it on a background job, and returns a function
 * that stores the document in fetched_. Nothing read by getBoolean() changes until activate()
 * moves that document into active_. Completion callbacks go through the queue that frame() drains,
 * so they arrive after the call that asked for them has returned.
 */
#include "engine/remote/RemoteConfigClient.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace rm::engine {

namespace {

struct FetchOutcome {
  std::optional<RemoteDocument> document;
  std::string problem;  // one line, already naming the source
};

// Runs on the background job and works only from its argument, touching no client state. Every
// failure comes back as a problem text with no document.
FetchOutcome fetchNow(const RemoteConfigSource& source) {
  FetchOutcome out;
  std::string text;
  std::string where;
  if (source.location.empty()) {
    out.problem = "remote config: no source (the build setting \"remoteConfigUrl\" or --remote-config)";
    return out;
  }
  if (looksLikeUrl(source.location)) {
    where = net::redactUrl(source.location);
    if (!net::isHttpUrl(source.location)) {
      out.problem = "remote config: " + where + ": only http:// and https:// addresses are fetched";
      return out;
    }
    net::HttpResult r = net::httpGet(source.location, source.limits);
    if (!r.ok) {
      out.problem = "remote config: " + where + ": " + r.error;
      return out;
    }
    text = std::move(r.body);
  } else {
    where = source.location;
    std::ifstream in(source.location, std::ios::binary);
    if (!in) {
      out.problem = "remote config: " + where + ": cannot open the file";
      return out;
    }
    // Asks for one byte more than allowed, which tells a full file from an oversized one without
    // reading it all: with a cap of 65536, getting 65537 bytes means too large. A shorter file
    // ends the read early and gcount() gives its real length.
    text.resize(source.limits.maxBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > source.limits.maxBytes) {
      out.problem =
          "remote config: " + where + ": larger than " + std::to_string(source.limits.maxBytes) + " bytes";
      return out;
    }
  }
  std::string error;
  out.document = parseRemoteDocument(text, error);
  if (!out.document) out.problem = "remote config: " + where + ": " + error;
  return out;
}

}  // namespace

bool looksLikeUrl(const std::string& location) { return location.find("://") != std::string::npos; }

// Sorts the top-level entries by type: {"a": true, "b": 1} yields a = true in `values` and "b" in
// `notBoolean`. One wrong value therefore does not reject the document.
std::optional<RemoteDocument> parseRemoteDocument(const std::string& text, std::string& error) {
  // With exceptions off, bad input gives a discarded value, which must be tested before any other
  // use.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    error = "the answer is not JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "the answer is not a JSON object of named values";
    return std::nullopt;
  }
  RemoteDocument doc;
  for (auto& [key, value] : j.items()) {
    if (value.is_boolean()) {
      doc.values[key] = value.get<bool>();
    } else {
      doc.notBoolean.insert(key);
    }
  }
  return doc;
}

RemoteConfigClient::RemoteConfigClient(Engine& engine, RemoteConfigSource source)
    : engine_(engine), source_(std::move(source)), jobs_(queue_) {
  engine_.addSystem(this);
  engine_.setRemoteConfig(this);
}

RemoteConfigClient::~RemoteConfigClient() {
  // Comes first: a running job and the function it returns both hold `this`.
  jobs_.waitIdle();
  engine_.setRemoteConfig(nullptr);
  engine_.removeSystem(this);
}

void RemoteConfigClient::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
  // What the service needs here is a transfer library that speaks HTTP; it is linked in, so the
  // answer only has to arrive the way a real check's would: later, on the main thread.
  queue_.post([done = std::move(done)] { done(DependencyStatus::Available); });
}

// Replaces the earlier defaults as a whole and at once; only the callback is delayed.
void RemoteConfigClient::setDefaults(std::map<std::string, bool> defaults, std::function<void()> done) {
  defaults_ = std::move(defaults);
  queue_.post(std::move(done));
}

void RemoteConfigClient::fetch(double, std::function<void(const FetchTask&)> done) {
  // Nothing is cached between runs, so every fetch asks the source (a cache expiration of 0).
  info_.lastFetchStatus = LastFetchStatus::Pending;
  // The source is copied into the job, so setSource() during a fetch affects only the next one.
  jobs_.run([this, source = source_, done = std::move(done)]() -> std::function<void()> {
    FetchOutcome outcome = fetchNow(source);
    return [this, outcome = std::move(outcome), done] {
      if (outcome.document) {
        // Stored but not yet visible to getBoolean(). A failed fetch leaves both fetched_ and
        // active_ as they were.
        fetched_ = outcome.document;
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.fetchTime = engine_.device().clock().nowUtc();
        if (!outcome.document->notBoolean.empty()) {
          std::string keys;
          for (auto& k : outcome.document->notBoolean) keys += (keys.empty() ? "\"" : ", \"") + k + "\"";
          engine_.log().warning("remote config: not booleans, read as false: " + keys);
        }
      } else {
        info_.lastFetchStatus = LastFetchStatus::Failure;
        engine_.log().warning(outcome.problem);
      }
      done(FetchTask{true, !outcome.document});
    };
  });
}

// Reports whether the booleans differ from the active ones; a change in `notBoolean` alone does
// not count. Without a newly fetched document it reports false, so a second call in a row does
// too.
void RemoteConfigClient::activate(std::function<void(bool)> done) {
  bool changed = false;
  if (fetched_) {
    // Compared before the move, which gives up the fetched values.
    changed = fetched_->values != active_.values;
    active_ = std::move(*fetched_);
    fetched_.reset();
  }
  queue_.post([done = std::move(done), changed] { done(changed); });
}

// The active document wins over the defaults, even with a value of the wrong type: a key whose
// default is true reads false if the document holds "yes" for it. A key found nowhere reads false.
bool RemoteConfigClient::getBoolean(std::string_view key) const {
  auto it = active_.values.find(std::string(key));
  if (it != active_.values.end()) return it->second;
  if (active_.notBoolean.count(std::string(key))) return false;
  auto d = defaults_.find(std::string(key));
  return d != defaults_.end() && d->second;
}

}  // namespace rm::engine
