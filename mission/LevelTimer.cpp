/*
 * Counts a level down and offers extra time when it runs out. onStart loads totalTime and onFrame
 * subtracts each frame's time while isTimerRunning is set. Near the end the count stops and the
 * offer opens, leading either to ten more seconds through WatchAdForExtraTime or to the failure
 * panel through SkipAdOffer and LevelFail. The two small components at the end request a banner
 * whenever they are enabled.
 */
#include "mission/LevelTimer.h"

#include <cmath>
#include <cstdio>

#include "ads/CallAds.h"
#include "mission/Rewards.h"

using namespace rm;

RM_COMPONENT(LevelTimer) {
  t.field("totalTime", &LevelTimer::totalTime);
  t.field("timerText", &LevelTimer::timerText);
  t.field("failPanel", &LevelTimer::failPanel);
  t.field("player", &LevelTimer::player);
  t.field("adOfferPanel", &LevelTimer::adOfferPanel);
  t.field("ui", &LevelTimer::ui);
  t.op("wataddtime", &LevelTimer::wataddtime);
  t.op("WatchAdForExtraTime", &LevelTimer::WatchAdForExtraTime);
  t.op("SkipAdOffer", &LevelTimer::SkipAdOffer);
  t.op("StopTimer", &LevelTimer::StopTimer);
}
RM_COMPONENT(completint) {}
RM_COMPONENT(failint) {}

// Drops fractions of a second: 125.7 gives 2 minutes and 5 seconds, shown as 2:05.
std::string LevelTimer::format(float seconds) {
  const int m = static_cast<int>(std::floor(seconds / 60.0f));
  const int s = static_cast<int>(std::floor(floatRemainder(seconds, 60.0f)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", m, s);
  return buf;
}

void LevelTimer::onStart() {
  currentTime = totalTime;
  isTimerRunning = true;
  if (failPanel) hide(failPanel);
  if (adOfferPanel) hide(adOfferPanel);
}

void LevelTimer::setPlayerDrag(float drag) {
  if (!player) return;
  player->require<Rigidbody>().setDrag(drag);
}

void LevelTimer::onFrame() {
  if (!isTimerRunning) return;
  currentTime -= time().deltaTime();
  if (timerText) timerText->text = format(currentTime);
  // The offer opens with one second or less left, not at zero.
  if (currentTime <= 1.0f && !adOfferShown) {
    currentTime = 0.0f;
    hide(ui);
    // Holds the vehicle by drag while the offer is open, since the time scale is not changed;
    // WatchAdForExtraTime sets the drag to 0.
    setPlayerDrag(50.0f);
    isTimerRunning = false;
    adOfferShown = true;
    if (adOfferPanel) show(adOfferPanel);
  }
}

void LevelTimer::wataddtime() { afterRewardedAd(*this, &LevelTimer::WatchAdForExtraTime); }

void LevelTimer::WatchAdForExtraTime() {
  show(ui);
  if (adOfferPanel) hide(adOfferPanel);
  // Replaces the remaining time instead of adding to it.
  currentTime = 10.0f;
  isTimerRunning = true;
  // Lets the offer open again, about nine seconds later when the count is back at one.
  adOfferShown = false;
  setPlayerDrag(0.0f);
}

void LevelTimer::SkipAdOffer() {
  time().setTimeScale(1.0f);
  if (adOfferPanel) hide(adOfferPanel);
  LevelFail();
}

void LevelTimer::LevelFail() {
  isTimerRunning = false;
  time().setTimeScale(1.0f);
  if (player) hide(player);
  if (failPanel) show(failPanel);
}

void LevelTimer::StopTimer() {
  isTimerRunning = false;
  time().setTimeScale(1.0f);
}

void completint::onEnable() { CallAds::instance->showAdMobRectangleBannerBottomLeft(); }
void failint::onEnable() { CallAds::instance->showAdMobRectangleBannerBottomLeft(); }
