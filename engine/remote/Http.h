// Plain HTTP(S) GETs for the game's online services (remote configuration, the ad server), with a
// time limit and a size cap on every answer. Blocking: call them from a background job only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Url.h"

namespace rm::engine::net {

struct HttpLimits {
  long timeoutMs = 5000;        // the whole transfer, connection included
  size_t maxBytes = 64 * 1024;  // longer answers are refused
};

struct HttpResult {
  bool ok = false;  // a 2xx answer within the limits
  long status = 0;  // HTTP status, 0 when none arrived
  std::string body;
  std::string error;  // one line when !ok
};

// True for "http://..." and "https://..." (scheme case-insensitive) with a host.
bool isHttpUrl(std::string_view url);
// The address without user name, password, query or fragment, safe to log.
std::string redactUrl(std::string_view url);
// "scheme://host:port" of an address, lower-cased, for same-origin checks.
std::string originOf(std::string_view url);
HttpResult httpGet(const std::string& url, const HttpLimits& limits);
// Percent-encodes a query value.
using rm::urlEncode;

}  // namespace rm::engine::net
