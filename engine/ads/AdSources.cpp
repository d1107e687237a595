/*
 * Turns a request for an ad into a Creative or an AdError, through two sources with the same
 * interface. The house source decides its answer at once from the settings and hands it over after
 * a delay. The server source builds a query address, fetches it in a background job and lets
 * parseCreative check the body before an ad is made from it. Both read the shared settings when a
 * request starts, so a later change affects the next request and not one already waiting.
 */
#include "engine/ads/AdSources.h"

#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace rm::engine {

namespace {

const char* formatKey(std::optional<AdFormat> f) { return f ? adFormatName(*f) : "banner"; }

// `out` is written only after all six digits have been read, so a bad digit leaves it as it was.
bool parseColor(const std::string& text, Color& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  unsigned v = 0;
  for (size_t i = 1; i < 7; ++i) {
    char c = text[i];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  // "#1a7fd0" gives v = 0x1a7fd0, split into 26, 127 and 208, or about 0.10, 0.50 and 0.82. Alpha
  // is fixed at 1.
  out = {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1};
  return true;
}

// The house ads' creatives: a few of the game's own promotions, in turn.
Creative houseCreative(std::optional<AdFormat> format, int n, const AdSettings& s) {
  static const struct {
    const char* title;
    const char* body;
    Color color;
  } kinds[] = {
      {"Rescue Missions: Night Shift",
       "Five new storms to drive through. Coming soon.",
       {0.15f, 0.32f, 0.62f, 1}},
      {"Fire Truck Pro Kit", "Longer hoses, faster pumps. In the garage now.", {0.72f, 0.20f, 0.14f, 1}},
      {"Harbour Patrol", "Take the boat out past the lighthouse.", {0.08f, 0.50f, 0.52f, 1}},
  };
  // `n` starts at 0 and is shared by all formats. The fourth ad has n = 3, so it shows the first
  // promotion again, but its id ends in "-4" and stays distinct.
  const auto& k = kinds[n % 3];
  Creative c;
  c.id = std::string("house-") + formatKey(format) + "-" + std::to_string(n + 1);
  c.title = k.title;
  c.body = k.body;
  c.color = k.color;
  c.reward = {s.rewardType, s.rewardAmount};
  return c;
}

}  // namespace

std::optional<Creative> parseCreative(const std::string& text, const std::string& serverOrigin,
                                      std::string& error) {
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
  // tests.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the answer is not a JSON object";
    return std::nullopt;
  }
  Creative c;
  c.source = "server";
  // Reads one string field. A missing optional field counts as success and leaves `out` at its
  // default; a field that is present must be a string within `maxLen`, counted in bytes.
  auto str = [&](const char* key, std::string& out, bool required, size_t maxLen) {
    if (!j.contains(key)) {
      if (required) error = std::string("\"") + key + "\" is missing";
      return !required;
    }
    if (!j[key].is_string() || j[key].get<std::string>().size() > maxLen) {
      error = std::string("\"") + key + "\" must be a string of at most " + std::to_string(maxLen) +
              " characters";
      return false;
    }
    out = j[key].get<std::string>();
    if (required && out.empty()) {
      error = std::string("\"") + key + "\" is empty";
      return false;
    }
    return true;
  };
  std::string color;
  // The chain stops at the first field that fails, so `error` describes that one.
  if (!str("id", c.id, true, 100) || !str("title", c.title, true, 80) || !str("body", c.body, false, 200) ||
      !str("color", color, false, 7) || !str("clickUrl", c.clickUrl, false, 2000) ||
      !str("impressionUrl", c.impressionUrl, false, 2000) ||
      !str("clickPingUrl", c.clickPingUrl, false, 2000))
    return std::nullopt;
  if (!color.empty() && !parseColor(color, c.color)) {
    error = "\"color\" must look like \"#1a7fd0\"";
    return std::nullopt;
  }
  // Unlike the ping addresses below, the click address may be on another host, since it is opened
  // in the browser.
  if (!c.clickUrl.empty() && !net::isHttpUrl(c.clickUrl)) {
    error = "\"clickUrl\" must be an http:// or https:// address";
    return std::nullopt;
  }
  // Pings go back to the ad server only: an answer cannot make the game call other hosts.
  for (auto* ping : {&c.impressionUrl, &c.clickPingUrl})
    if (!ping->empty() && (!net::isHttpUrl(*ping) || net::originOf(*ping) != serverOrigin)) {
      error = "ping addresses must be on the ad server (" + serverOrigin + ")";
      return std::nullopt;
    }
  if (j.contains("reward")) {
    const auto& r = j["reward"];
    // The order matters: each member is known to exist and to have the right type before its value
    // is read.
    if (!r.is_object() || !r.contains("type") || !r["type"].is_string() || !r.contains("amount") ||
        !r["amount"].is_number() || r["amount"].get<double>() < 0 || r["amount"].get<double>() > 1e6) {
      error = "\"reward\" must be {\"type\": text, \"amount\": a number from 0 to 1000000}";
      return std::nullopt;
    }
    c.reward = {r["type"].get<std::string>(), r["amount"].get<double>()};
  }
  if (j.contains("seconds")) {
    if (!j["seconds"].is_number() || j["seconds"].get<double>() < 0 || j["seconds"].get<double>() > 120) {
      error = "\"seconds\" must be a number from 0 to 120";
      return std::nullopt;
    }
    // 0 is a real value here: the reward is then earned as soon as the ad is shown. Without this
    // field `seconds` stays at -1 and the settings decide.
    c.seconds = j["seconds"].get<float>();
  }
  return c;
}

void HouseAdSource::request(std::optional<AdFormat> format, const std::string&, const AdRequest&,
                            Answer done) {
  const AdFormatSettings& f = format ? settings_.of(*format) : settings_.banner;
  std::optional<Creative> creative;
  std::optional<AdError> error;
  // A forced failure wins over `fill`. Only a filled request advances `served_`, so failures do
  // not skip a promotion.
  if (f.failLoad) {
    error = AdError{2, "network error: the house ad network is set to fail"};
  } else if (!f.fill) {
    error = AdError{3, "no fill"};
  } else {
    creative = houseCreative(format, served_++, settings_);
  }
  later_(settings_.loadSeconds, [done = std::move(done), creative, error] { done(creative, error); });
}

void ServerAdSource::request(std::optional<AdFormat> format, const std::string& unitId,
                             const AdRequest& request, Answer done) {
  std::string url = settings_.server;
  // The server address may already carry a query. Without one the address goes on with
  // "?format=banner&unit=...", otherwise with "&format=banner&unit=...".
  url += (url.find('?') == std::string::npos ? "?" : "&");
  url += std::string("format=") + formatKey(format) + "&unit=" + net::urlEncode(unitId);
  for (auto& k : request.keywords) url += "&keyword=" + net::urlEncode(k);
  for (auto& [k, v] : request.extras) url += "&extra." + net::urlEncode(k) + "=" + net::urlEncode(v);
  // The job gets copies of what it needs from the settings, because they can change on the main
  // thread while it runs.
  const net::HttpLimits lim = limits();
  const std::string origin = net::originOf(settings_.server);
  const std::string where = net::redactUrl(settings_.server);
  jobs_.run([url, lim, origin, where, done = std::move(done), logp = &log_]() -> std::function<void()> {
    net::HttpResult r = net::httpGet(url, lim);
    std::optional<Creative> creative;
    std::optional<AdError> error;
    std::string problem;
    if (!r.ok) {
      error = AdError{2, "network error: " + r.error};
      problem = "ads: " + where + ": " + r.error;
    } else if (r.status == 204) {
      // No fill is an ordinary answer, so `problem` stays empty and nothing is logged.
      error = AdError{3, "no fill"};
    } else {
      std::string why;
      creative = parseCreative(r.body, origin, why);
      if (!creative) {
        error = AdError{0, "invalid answer: " + why};
        problem = "ads: " + where + ": " + why;
      }
    }
    // Logging and the caller's `done` wait for this returned function, which runs on the main
    // thread; the fetch and the parsing stay in the job.
    return [done, creative, error, problem, logp] {
      if (!problem.empty()) logp->warning(problem);
      done(creative, error);
    };
  });
}

void ServerAdSource::ping(const std::string& url, const char* what) {
  if (url.empty()) return;
  const net::HttpLimits lim = limits();
  // `what` is captured as a bare pointer, so it must outlive the job; both callers pass string
  // literals.
  jobs_.run([url, lim, what, logp = &log_]() -> std::function<void()> {
    net::HttpResult r = net::httpGet(url, lim);
    // An empty function means there is nothing to do on the main thread. A failed ping is logged
    // and not tried again.
    if (r.ok) return {};
    std::string problem = std::string("ads: ") + what + " ping to " + net::redactUrl(url) + ": " + r.error;
    return [problem, logp] { logp->warning(problem); };
  });
}

}  // namespace rm::engine
