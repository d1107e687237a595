#include "frontend/LevelSelection.h"

#include "ads/CallAds.h"
#include "frontend/MainMEnu.h"
#include "mission/Show.h"
#include "platform/StartOptions.h"

using namespace rm;

int LevelSelection::LevelNo = 0;
Ref<LevelSelection> LevelSelection::instance;

RM_COMPONENT(LevelSelection) {
  t.field("LevelButton", &LevelSelection::LevelButton);
  t.field("Loading", &LevelSelection::Loading);
  t.op("OnLevelClicked", &LevelSelection::OnLevelClicked);
}

// `rescue --scene SampleScene --level 2` starts a mission the way the level list does.
[[maybe_unused]] static const bool levelOption = rm::registerStartOption(
    {"--level", "start at this level (0..4), as the level list would", 0, 4, [](int n) { LevelSelection::LevelNo = n; },
     "SampleScene"});

// Only an exact 1 unlocks; anything else leaves the button as the scene drew it, so the list
// never locks a level again.
void LevelSelection::onStart() {
  time().setTimeScale(1.0f);
  for (int i = 0; i < LevelButton.length(); ++i) {
    if (store().getInt(indexedKey("levvvel", i), 0) != 1) continue;
    GameObject& entry = *LevelButton[i];
    if (Button* button = entry.getComponent<Button>()) button->interactable = true;
    for (int c = 0; c < 5; ++c) entry.transform().child(c).gameObject().setActive(true);
    entry.transform().child(5).gameObject().setActive(false);
  }
}

void LevelSelection::OnLevelClicked(int LevelS) {
  LevelNo = LevelS;
  time().setTimeScale(1.0f);
  hide(MainMEnu::instance->Menu);
  show(Loading);
  CallAds::instance->showAdMobRectangleBannerBottomLeft();
  startSequence(startMission());
}

Sequence LevelSelection::startMission() {
  co_await waitSeconds(4.0f);
  CallAds::instance->hideAdmobBottomLeftBanner();
  scenes().load("SampleScene");
}
