// Rewards that the player earns by watching a rewarded ad.
#pragma once

#include "ads/CallAds.h"
#include "platform/Game.h"

// Asks the ad router for a rewarded ad and runs `reward` on `behaviour` once it is earned, at the
// behaviour's error boundary ("reward"); nothing happens if the behaviour is gone by then.
template <class B>
void afterRewardedAd(B& behaviour, void (B::*reward)()) {
  rm::Ref<B> self = &behaviour;
  CallAds::instance->ShowAdmobRewardedVideoAd([self, reward] {
    if (B* b = self.get()) b->services().guarded(b, "reward", [b, reward] { (b->*reward)(); });
  });
}
