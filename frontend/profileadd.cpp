/*
 * Ties the banner to the component's enabled state, pairing each show with a hide.
 */
#include "frontend/profileadd.h"

#include "ads/CallAds.h"

RM_COMPONENT(profileadd) {}

void profileadd::onEnable() { CallAds::instance->showAdMobRectangleBannerBottomLeft(); }
void profileadd::onDisable() { CallAds::instance->hideAdmobBottomLeftBanner(); }
