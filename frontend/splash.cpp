/*
 * Starting launches a timed sequence that swaps panel 0 for panel 1; from there accept loads the
 * menu and read opens the privacy page.
 */
#include "frontend/splash.h"

#include "ads/CallAds.h"
#include "frontend/Pages.h"
#include "mission/Show.h"

using namespace rm;

RM_COMPONENT(splash) {
  t.field("panels", &splash::panels);
  t.op("accept", &splash::accept);
  t.op("read", &splash::read);
}

void splash::onStart() { startSequence(intro()); }

Sequence splash::intro() {
  co_await waitSeconds(7.0f);
  hide(panels[0]);
  CallAds::instance->Int_one();
  show(panels[1]);
}

void splash::accept() { scenes().load("MainMenu"); }

void splash::read() { frontend::openPage(*this, "privacy"); }
