// Web and store pages that the menus open. Their addresses are build settings (assets/build.json,
// "urls"), so a re-branded build changes no code.
#pragma once

#include <string>
#include <string_view>

#include "platform/Game.h"
#include "platform/Url.h"

namespace frontend {

// Opens the page named `page` in the build settings ("privacy", "developer", "policy"). A missing
// address is one error line and nothing opens.
void openPage(rm::Component& from, std::string_view page);
// Opens this game's own page in the app store: the store's app-details path with the package
// identifier as the "id" query value.
void openStorePage(rm::Component& from);

}  // namespace frontend
