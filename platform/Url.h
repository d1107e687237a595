// Web addresses as the game builds them: store pages, the ad server's queries.
#pragma once

#include <string>
#include <string_view>

namespace rm {

// "a.b c" -> "a.b%20c": everything but the unreserved characters of a URL is percent-encoded.
inline std::string urlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace rm
