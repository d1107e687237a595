#include "frontend/Pages.h"

namespace frontend {

namespace {

std::string addressOf(rm::Component& from, std::string_view page) {
  std::string url = from.device().pageAddress(page);
  if (url.empty())
    from.log().error("pages: no address for the page \"" + std::string(page) +
                     "\" in the build settings (assets/build.json, \"urls\")");
  return url;
}

}  // namespace

std::string encodeQueryValue(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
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

void openPage(rm::Component& from, std::string_view page) {
  std::string url = addressOf(from, page);
  if (!url.empty()) from.device().openUrl(url);
}

void openStorePage(rm::Component& from) {
  std::string store = addressOf(from, "store");
  if (store.empty()) return;
  while (!store.empty() && store.back() == '/') store.pop_back();
  from.device().openUrl(store +
                        "/store/apps/details?id=" + encodeQueryValue(from.device().packageIdentifier()));
}

}  // namespace frontend
