#include "ads/RewardedAdButton.h"

#include "ads/CallAds.h"

RM_COMPONENT(RewardedAdButton) {
  t.field("onRewarded", &RewardedAdButton::onRewarded);
  t.op("Show", &RewardedAdButton::Show);
}

void RewardedAdButton::Show() {
  rm::Ref<RewardedAdButton> self = this;
  // The reward arrives later, from the ad manager: the button may be gone by then.
  CallAds::instance->ShowAdmobRewardedVideoAd([self] {
    if (RewardedAdButton* b = self.get()) b->onRewarded.invoke();
  });
}
