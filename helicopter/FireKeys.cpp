/*
 * Merges all keys into one held state and raises events when it changes, so overlapping keys count
 * as one press.
 */
#include "helicopter/FireKeys.h"

using namespace rm;

RM_COMPONENT(FireKeys) {
  t.field("keys", &FireKeys::keys);
  t.field("onDown", &FireKeys::onDown);
  t.field("onUp", &FireKeys::onUp);
}

void FireKeys::onFrame() {
  bool now = false;
  for (const std::string& k : keys) now = now || input().key(k);
  if (now == held_) return;
  held_ = now;
  if (now)
    onDown.invoke();
  else
    onUp.invoke();
}

void FireKeys::onDisable() {
  if (!held_) return;
  // Cleared so that a key still down on re-enabling counts as a new press.
  held_ = false;
  onUp.invoke();
}
