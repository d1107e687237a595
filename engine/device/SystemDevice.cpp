/*
 * Opens web pages in a browser after checking the address, and logs each refusal or failure.
 * openUrl asks refusalReason first and hands over only addresses that pass; addresses are quoted
 * before they reach the log.
 */
#include "engine/device/SystemDevice.h"

namespace rm {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Control characters would break the log line; show them as escapes.
std::string quoted(std::string_view url) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : url.substr(0, 200)) {
    // Unsigned, so that the bytes of UTF-8 text are not negative and do not count as control
    // characters.
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  if (url.size() > 200) out += "...";
  return out + "\"";
}

}  // namespace

const char* SystemDevice::refusalReason(std::string_view url) {
  const size_t colon = url.find("://");
  const std::string_view scheme = url.substr(0, colon == std::string_view::npos ? 0 : colon);
  if (colon == std::string_view::npos ||
      !(equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https")))
    return "only http and https pages are opened";
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return "the address contains spaces or control characters";
  }
  std::string_view authority = url.substr(colon + 3);
  // The authority ends at the first slash, question mark or hash, so an @ in the path or query is
  // not mistaken for the end of the user info.
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  // Brackets enclose an IPv6 host, whose own colons must not be taken for the port: [::1]:8080
  // gives host ::1 and port :8080.
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return "the address has a malformed host";
    port = host.substr(close + 1);
    host = host.substr(1, close - 1);
    if (!port.empty() && port.front() != ':') return "the address has a malformed host";
  } else if (size_t c = host.rfind(':'); c != std::string_view::npos) {
    port = host.substr(c);
    host = host.substr(0, c);
  }
  if (host.empty()) return "the address has no host";
  // The port still starts with its colon, hence substr(1); a colon with no digits after it passes.
  if (!port.empty() && port.substr(1).find_first_not_of("0123456789") != std::string_view::npos)
    return "the address has a malformed port";
  return nullptr;
}

bool SystemDevice::openUrl(std::string_view url) {
  if (const char* why = refusalReason(url)) {
    log_.error("device: refused to open " + quoted(url) + ": " + why);
    return false;
  }
  if (!browser_.open(std::string(url))) {
    log_.error("device: could not start a browser for " + quoted(url));
    return false;
  }
  return true;
}

}  // namespace rm
