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
[[maybe_unused]] static const bool levelOption =
    rm::registerStartOption({"--level", "start at this level (0..4), as the level list would", 0, 4,
                             [](int n) { LevelSelection::LevelNo = n; }, "SampleScene"});

// A level opens when its own flag holds exactly 1, or when the level before it was completed: a
// mission started from this list writes only the completed level's flag, and the player must find
// the next level open. Anything else leaves the button as the scene drew it, so the list never
// locks a level again.
bool LevelSelection::unlocked(const Store& store, int level) {
  if (store.getInt(indexedKey("levvvel", level), 0) == 1) return true;
  return level > 0 && store.getInt(indexedKey("levvvel", level - 1), 0) == 1;
}

void LevelSelection::onStart() {
  time().setTimeScale(1.0f);
  for (int i = 0; i < LevelButton.length(); ++i) {
    if (!unlocked(store(), i)) continue;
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
