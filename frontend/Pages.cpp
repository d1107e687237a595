/*
 * Both openers get their address through one helper, which logs an empty result; they then return
 * without opening anything.
 */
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

void openPage(rm::Component& from, std::string_view page) {
  std::string url = addressOf(from, page);
  if (!url.empty()) from.device().openUrl(url);
}

void openStorePage(rm::Component& from) {
  std::string store = addressOf(from, "store");
  if (store.empty()) return;
  while (!store.empty() && store.back() == '/') store.pop_back();
  // Trailing slashes are gone by now, so a base ending in "//" still joins with a single slash.
  // The identifier is encoded because it becomes a query value.
  from.device().openUrl(store + "/store/apps/details?id=" + rm::urlEncode(from.device().packageIdentifier()));
}

}  // namespace frontend
