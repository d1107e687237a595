// How a mission ends or is interrupted: completion and its reward panels, failure, pause and
// resume, restart, home, next level, quitting, and the helicopter's refuel panel.
#include "ads/CallAds.h"
#include "frontend/LevelSelection.h"
#include "frontend/VehicleSelectionN.h"
#include "mission/GameManger.h"
#include "mission/LevelTimer.h"

using namespace rm;

namespace {
// Prefix that indexedKey joins with a level number; a stored 1 means unlocked, 0 locked.
constexpr const char* kUnlockKey = "levvvel";
}

// The timer is reached through vehical[0] whichever vehicle is driven, so that object must carry
// the LevelTimer. Only the enabled state is changed here; currentTime and isTimerRunning are not
// written.
void GameManger::levelTimerEnabled(bool enabled) { vehical[0]->require<LevelTimer>().setEnabled(enabled); }

// ---- completion ----

void GameManger::Complete() {
  levelTimerEnabled(false);
  const int N = LevelSelection::LevelNo;
  hide(RccCanvas);
  log().info("Current Level Completed: " + std::to_string(N));
  store().setInt(indexedKey(kUnlockKey, N), 1);
  if (LevelSelection* list = LevelSelection::instance.get()) {
    const int n = list->LevelButton.length();
    if (N + 1 < n) {
      // Entries below N keep their value, the one after N opens and the later ones are locked.
      // With five buttons and N = 1, levels 1 and 2 end at 1, levels 3 and 4 at 0. After the last
      // level N + 1 equals n, so this loop is skipped.
      for (int i = 0; i < n; ++i) {
        if (i == N + 1) store().setInt(indexedKey(kUnlockKey, i), 1);
        if (i > N + 1) store().setInt(indexedKey(kUnlockKey, i), 0);
      }
      log().info("Unlocked only level: " + std::to_string(N + 1));
    }
  }
  store().flush();
  TotalCoins->text = "500";
  store().flush();
  startSequence(winSequence(N));
}

// Works on the level number taken at completion. Particles run from 1 s to 2.5 s, the win panel
// stays until 4.5 s, then the victory panel opens and the sound is muted.
Sequence GameManger::winSequence(int N) {
  winigSound->setEnabled(true);
  co_await waitSeconds(1.0f);
  // Checked once for both the show and the hide, so a level without an entry still reaches the
  // panels.
  const bool particles = N >= 0 && N < WiningParticles.length();
  if (particles) show(WiningParticles[N]);
  co_await waitSeconds(1.5f);
  if (particles) hide(WiningParticles[N]);
  show(YouWinPannel);
  co_await waitSeconds(2.0f);
  hide(YouWinPannel);
  show(VictoryPannel);
  services().audio().setVolume(0.0f);
}

// The fallback is the final panel itself, so callers that hide the result check hasRewardPanel
// first. next relies on the fallback to go straight to CompletePannel in levels 3 and 4.
GameObject& GameManger::rewardPanel() {
  switch (LevelSelection::LevelNo) {
    case 0:
      return *coinsreward;
    case 1:
      return *saftyreward;
    case 2:
      return *heroreward;
    default:
      return *CompletePannel;  // levels 3 and 4 have no reward panel
  }
}

void GameManger::next() {
  hide(VictoryPannel);
  rewardPanel().setActive(true);
}

namespace {
// Must cover the same levels as the explicit cases of rewardPanel.
bool hasRewardPanel() { return LevelSelection::LevelNo >= 0 && LevelSelection::LevelNo <= 2; }
}  // namespace

void GameManger::cliam() {
  if (hasRewardPanel()) rewardPanel().setActive(false);
  show(CompletePannel);
}

// Declining swaps the reward for a confirmation panel: no returns to the reward, yes moves on to
// CompletePannel.
void GameManger::desline() {
  if (!hasRewardPanel()) return show(CompletePannel);
  rewardPanel().setActive(false);
  show(deslinepanel);
}

void GameManger::no() {
  if (!hasRewardPanel()) return show(CompletePannel);
  hide(deslinepanel);
  rewardPanel().setActive(true);
}

void GameManger::yes() {
  if (!hasRewardPanel()) return show(CompletePannel);
  hide(deslinepanel);
  show(CompletePannel);
}

void GameManger::calimadd() { rewarded(&GameManger::cliam); }
void GameManger::noadd() { rewarded(&GameManger::yes); }

// ---- failure ----

void GameManger::Fail() {
  // Only the first call counts; a repeated one would start a second sequence and take the 50 off
  // again.
  if (FCount != 0) return;
  FCount = 1;
  startSequence(failSequence());
}

Sequence GameManger::failSequence() {
  levelTimerEnabled(false);
  co_await nextFrame();
  hide(RccCanvas);
  show(YouLossPannel);
  co_await waitSeconds(2.0f);
  show(DefeatPannel);
  store().setInt("ONE", store().getInt("ONE", 0) - 50);
  services().audio().setVolume(0.0f);
}

// ---- pause ----

void GameManger::Pause() {
  levelTimerEnabled(false);
  startSequence(pauseSequence());
}

Sequence GameManger::pauseSequence() {
  services().audio().setVolume(0.0f);
  show(PausePannel);
  CallAds::instance->Int_foure();
  // The game is not frozen: the time scale stays 1 and the vehicle is held by its drag.
  vehicle().require<Rigidbody>().setDrag(100.0f);
  co_await waitSeconds(3.0f);
}

void GameManger::Resume() { HAP(); }

void GameManger::HAP() {
  services().audio().setPaused(false);
  services().audio().setVolume(1.0f);
  // A missing setting reads as 0 and turns the music on; values other than 0 and 1 leave it as it
  // is.
  switch (store().getInt("Music", 0)) {
    case 1:
      MusicOff();
      break;
    case 0:
      MusicON();
      break;
    default:
      break;
  }
  // Releases the drag of 100 set by pauseSequence. The value is fixed, not the drag the vehicle
  // had before the pause.
  vehicle().require<Rigidbody>().setDrag(0.05f);
  hide(PausePannel);
  CallAds::instance->hideAdmobBottomLeftBanner();
  levelTimerEnabled(true);
}

// ---- leaving the mission ----

void GameManger::Restart() {
  services().audio().setPaused(false);
  startSequence(restartSequence());
}

Sequence GameManger::restartSequence() {
  show(LoadingPannel);
  CallAds::instance->Int_five();
  show(LoadingPannel1);
  co_await waitSeconds(3.0f);
  CallAds::instance->hideAdmobBottomLeftBanner();
  // LevelNo is static and outlives the scene, so the same level starts again.
  scenes().load(scenes().activeScene().buildIndex());
}

void GameManger::Home() { startSequence(homeSequence()); }

Sequence GameManger::homeSequence() {
  CallAds::instance->Int_six();
  show(LoadingPannel);
  show(LoadingPannel1);
  services().audio().setPaused(false);
  co_await waitSeconds(3.5f);
  co_await waitSeconds(0.5f);
  CallAds::instance->hideAdmobBottomLeftBanner();
  store().setInt("panesl", 1);
  store().flush();
  scenes().loadAsync("MainMenu");
}

void GameManger::Next() { startSequence(nextSequence()); }

Sequence GameManger::nextSequence() {
  show(LoadingPannel);
  CallAds::instance->Int_seven();
  co_await waitSeconds(4.0f);
  const int L = LevelSelection::LevelNo;
  // The levels share one scene, so advancing means raising LevelNo and loading that scene again.
  // With five levels, 3 becomes 4, while 4 is the last and leads to the main menu.
  if (L < Level.length() - 1) {
    LevelSelection::LevelNo = L + 1;
    CallAds::instance->hideAdmobBottomLeftBanner();
    scenes().loadAsync(scenes().activeScene().buildIndex());
  } else {
    store().setInt("panesl", 1);
    store().flush();
    scenes().loadAsync("MainMenu");
  }
  CallAds::instance->hideAdmobBottomLeftBanner();
}

void GameManger::Quit() { device().quit(); }

// ---- refuel and result interstitials ----

void GameManger::fuel() { show(helipanel); }
void GameManger::watcfuel() { rewarded(&GameManger::fuel); }

void GameManger::paycoins() {
  store().setInt("ONE", store().getInt("ONE", 0) - 1000);
  show(helipanel);
}

void GameManger::NEBARXT() { CallAds::instance->Int_Eaght(); }
void GameManger::RESTBAR() { CallAds::instance->Int_Ten(); }
