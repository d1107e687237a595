/*
 * Fetches one address at a time with libcurl, which is loaded at run time, and offers small
 * helpers that take addresses apart. httpGet() checks the address, obtains the shared function
 * table from curl(), runs one blocking transfer that collect() pours into the result's body, then
 * turns curl's code and the HTTP status into either ok or a one-line error. The helpers all rest
 * on split(), so they agree on what counts as scheme, authority and path. The table is the only
 * state shared between calls; each transfer has a handle of its own.
 */
#include "engine/remote/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace rm::engine::net {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Splits "scheme://[user@]host[:port]/path?query#frag" into its pieces; false when it is not one.
struct UrlParts {
  std::string scheme, authority, path;
};
bool split(std::string_view url, UrlParts& out) {
  size_t colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  out.scheme = lower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 3);
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  // The last '@' counts, so a user name or password that itself contains '@' is dropped whole.
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  out.authority = lower(authority);
  std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  out.path = std::string(tail.substr(0, tail.find_first_of("?#")));
  return true;
}

size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* r = static_cast<std::pair<std::string*, size_t>*>(user);
  const size_t n = size * count;
  if (r->first->size() + n > r->second) return 0;  // over the cap: curl stops with a write error
  r->first->append(data, n);
  return n;
}

// libcurl is opened on the first request instead of being linked: with its TLS, Kerberos and
// directory libraries it is a third of the libraries the game loaded before main, on every start,
// for requests that come later on a worker thread if at all.
struct Curl {
  std::string error;  // empty when loaded
  CURL* (*init)() = nullptr;
  CURLcode (*setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*perform)(CURL*) = nullptr;
  CURLcode (*getinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*cleanup)(CURL*) = nullptr;
  const char* (*strerror)(CURLcode) = nullptr;
};

const Curl& curl() {
  // The static runs its initializer once, even when several threads arrive together. A failed load
  // is kept too: later calls get the same error without another attempt. The library is never
  // closed after a successful load, so the pointers stay good.
  static const Curl loaded = [] {
    Curl c;
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      c.error = std::string("cannot load libcurl: ") + (why ? why : "not found");
      return c;
    }
    bool all = true;
    auto bind = [&](auto& fn, const char* name) {
      void* p = dlsym(lib, name);
      all = all && p;
      // Copies the pointer's bits, since C++ does not guarantee a cast from void* to a function
      // pointer.
      std::memcpy(&fn, &p, sizeof fn);
    };
    CURLcode (*globalInit)(long) = nullptr;
    bind(globalInit, "curl_global_init");
    bind(c.init, "curl_easy_init");
    bind(c.setopt, "curl_easy_setopt");
    bind(c.perform, "curl_easy_perform");
    bind(c.getinfo, "curl_easy_getinfo");
    bind(c.cleanup, "curl_easy_cleanup");
    bind(c.strerror, "curl_easy_strerror");
    // globalInit is called only once every symbol is known to be found, as it could be null
    // otherwise.
    if (!all)
      c.error = "libcurl lacks the functions the game uses";
    else if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      c.error = "libcurl did not start";
    return c;
  }();
  return loaded;
}

}  // namespace

bool isHttpUrl(std::string_view url) {
  UrlParts p;
  if (!split(url, p)) return false;
  return (p.scheme == "http" || p.scheme == "https") && !p.authority.empty();
}

std::string redactUrl(std::string_view url) {
  UrlParts p;
  if (!split(url, p)) return "(not an address)";
  return p.scheme + "://" + p.authority + p.path;
}

// Fills in the default port so that addresses with and without it compare equal: host "a" becomes
// "a:443" under https and "a:80" under http.
std::string originOf(std::string_view url) {
  UrlParts p;
  if (!split(url, p)) return {};
  std::string authority = p.authority;
  if (authority.find(':') == std::string::npos && authority.find(']') == std::string::npos)
    authority += p.scheme == "https" ? ":443" : ":80";
  return p.scheme + "://" + authority;
}

HttpResult httpGet(const std::string& url, const HttpLimits& limits) {
  HttpResult r;
  if (!isHttpUrl(url)) {
    r.error = "only http:// and https:// addresses are fetched";
    return r;
  }
  const Curl& lib = curl();
  if (!lib.error.empty()) {
    r.error = lib.error;
    return r;
  }
  CURL* curl = lib.init();
  if (!curl) {
    r.error = "cannot start a transfer";
    return r;
  }
  // Must outlive perform(), because curl hands its address to collect() for every chunk.
  std::pair<std::string*, size_t> sink{&r.body, limits.maxBytes};
  // setopt is variadic, so nothing converts its arguments: numbers must already be long (0L, 1L)
  // or curl_off_t where the option asks for it.
  lib.setopt(curl, CURLOPT_URL, url.c_str());
  lib.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed, so a 302 ends below as "HTTP status 302".
  lib.setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals for DNS time-outs
  lib.setopt(curl, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
  lib.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.timeoutMs);
  // Refuses early when the server declares its size; collect() enforces the cap when it does not.
  lib.setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  lib.setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  lib.setopt(curl, CURLOPT_WRITEDATA, &sink);
  lib.setopt(curl, CURLOPT_USERAGENT, "RescueMissions/0.1");
  CURLcode code = lib.perform(curl);
  // Read before cleanup(), which frees the handle that holds the status.
  lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  lib.cleanup(curl);
  // collect() returning 0 surfaces as the write error, so both codes mean the cap was hit. Only
  // this branch empties the body; after other errors it may hold part of an answer, so callers
  // must go by `ok`.
  if (code == CURLE_WRITE_ERROR || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes";
    r.body.clear();
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    r.error = "no answer within " + std::to_string(limits.timeoutMs) + " ms";
  } else if (code != CURLE_OK) {
    r.error = lib.strerror(code);
  } else if (r.status < 200 || r.status > 299) {
    r.error = "HTTP status " + std::to_string(r.status);
  } else {
    r.ok = true;
  }
  return r;
}

}  // namespace rm::engine::net
