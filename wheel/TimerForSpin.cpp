/*
 * Decides each frame whether a free spin may be taken and shows the outcome in the texts, the
 * wheel's `Not_Get` overlay and its spin button. onEnable loads the state from the store, onFrame
 * works out the wait from `timeStamp` and the clock, and ResetTimer starts a new one. The wait is
 * measured from a saved time, not counted down, so hours with the game closed count too.
 */
#include "wheel/TimerForSpin.h"

#include <cstdio>

#include "wheel/FortuneWheel.h"

using namespace rm;

RM_COMPONENT(TimerForSpin) {
  t.field("timerText", &TimerForSpin::timerText);
  t.op("ResetTimer", &TimerForSpin::ResetTimer);
}

// Hours wrap at 24: a full 86400 seconds reads 0:00:00, while 86399.9 is cut to 23:59:59.
std::string TimerForSpin::countdown(double seconds) {
  const auto whole = static_cast<long long>(seconds);  // a span's parts are cut, not rounded
  char out[32];
  std::snprintf(out, sizeof out, "%d:%02d:%02d", static_cast<int>(whole / 3600 % 24),
                static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60));
  return out;
}

void TimerForSpin::onEnable() {
  // The flag becomes 1 in ResetTimer; until then no saved time is read.
  if (store().getInt(FIRST_SPIN_KEY, 0) != 0) {
    isFirstSpin = false;
    IsFreeSpinAvailable = false;
    const Locale& locale = device().locale();
    const std::string text = store().getString(TIMER_KEY, locale.formatDateTime(device().clock().nowLocal()));
    DateTime parsed;
    if (locale.parseDateTime(text, parsed)) {
      timeStamp = DateTime{parsed.ticks, DateTime::Kind::Local};
    } else {
      timeStamp = DateTime{0, DateTime::Kind::Local};  // the earliest time: the spin is free
      log().warning("wheel: the saved \"TIMER_KEY\" \"" + text + "\" is not a " + locale.name() +
                    " date and time; the free spin is available");
    }
  } else {
    isFirstSpin = true;
    IsFreeSpinAvailable = true;
  }
}

void TimerForSpin::showAll(const std::string& text) {
  for (const Ref<Text>& t : timerText) t->text = text;
}

void TimerForSpin::overlay(bool shown) {
  FortuneWheel* wheel = FortuneWheel::ins.get();
  if (wheel && wheel->Not_Get) wheel->Not_Get->setActive(shown);
}

void TimerForSpin::onFrame() {
  if (isFirstSpin) {
    IsFreeSpinAvailable = true;
    showAll("Spin is Free!");
    overlay(false);
    return;
  }
  // 20 hours after the stamp, 86400 - 72000 leaves 14400 seconds, shown as 4:00:00.
  remainingTime = nextFreeTurn - device().clock().nowLocal().secondsSince(timeStamp);
  if (remainingTime > 0) {
    IsFreeSpinAvailable = false;
    showAll(countdown(remainingTime));
    overlay(true);
  } else {
    IsFreeSpinAvailable = true;
    showAll("Spin Available!");
    overlay(false);
    // The button was last set from the balance when the previous prize was given; a free spin
    // that comes due while the page is open must be takeable without reopening the menu.
    FortuneWheel* wheel = FortuneWheel::ins.get();
    if (wheel && !wheel->spinning && wheel->spinButton) wheel->spinButton->interactable = true;
  }
}

void TimerForSpin::saveStamp() {
  store().setString(TIMER_KEY, device().locale().formatDateTime(timeStamp));
  store().flush();
}

void TimerForSpin::ResetTimer() {
  if (isFirstSpin) {
    // Written before saveStamp, so that its flush comes after both entries.
    store().setInt(FIRST_SPIN_KEY, 1);
    isFirstSpin = false;
  }
  timeStamp = device().clock().nowLocal();
  saveStamp();
  IsFreeSpinAvailable = false;
}

void TimerForSpin::onPause(bool paused) {
  // Writes the same stamp again and does not restart the wait; before the first spin there is no
  // stamp to keep.
  if (paused && !isFirstSpin) saveStamp();
}
