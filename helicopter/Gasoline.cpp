#include "helicopter/Gasoline.h"

#include <cmath>
#include <cstdio>

#include "ads/CallAds.h"
#include "helicopter/GameCanvas.h"

using namespace rm;

Ref<Gasoline> Gasoline::Instance;
Ref<Gasoline> Gasoline::instance;

RM_COMPONENT(Gasoline) {
  t.field("FuelCapacity", &Gasoline::FuelCapacity);
  t.field("CurrentFuel", &Gasoline::CurrentFuel);
  t.field("FuelConsumptionRate", &Gasoline::FuelConsumptionRate);
  t.field("audioSource_Gasoline", &Gasoline::audioSource_Gasoline);
  t.field("FuleWarningImg", &Gasoline::FuleWarningImg);
  t.field("TpsCamera", &Gasoline::TpsCamera);
  t.field("fuel", &Gasoline::fuel);
  t.op("refiladd", &Gasoline::refiladd);
  t.op("refule", &Gasoline::refule);
  t.op("refulemony", &Gasoline::refulemony);
  t.op("UpdateGasolineIndicators", &Gasoline::UpdateGasolineIndicators);
  t.op("Warning_Gasoline_Empty", &Gasoline::Warning_Gasoline_Empty);
}

namespace {
// "F0": a whole number, halves rounded away from zero.
std::string wholeUnits(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", std::round(v));
  return buf;
}
}  // namespace

void Gasoline::onCreate() { Instance = this; }

void Gasoline::onStart() { GameCanvas::Instance->Text_CurrentFuel->text = wholeUnits(CurrentFuel); }

void Gasoline::onFixedStep() { UpdateGasolineIndicators(); }

void Gasoline::showLevel() {
  GameCanvas& hud = *GameCanvas::Instance;
  hud.Text_CurrentFuel->text = wholeUnits(CurrentFuel);
  hud.Slider_CurrentFuel->setValue(CurrentFuel * 100.0f / FuelCapacity);
}

void Gasoline::UpdateGasolineIndicators() {
  if (CurrentFuel <= 0.0f) CurrentFuel = 0.0f;
  GameCanvas& hud = *GameCanvas::Instance;
  hud.Slider_CurrentFuel->setValue(CurrentFuel * 100.0f / FuelCapacity);
  hud.Text_CurrentFuel->text = wholeUnits(CurrentFuel);
  if (CurrentFuel <= kWarningLevel) {
    Warning_Gasoline_Empty();
  } else if (!audioSource_Gasoline->isPlaying()) {
    // The warning clears only once the alarm has played out.
    clearWarning();
  }
}

void Gasoline::Warning_Gasoline_Empty() {
  if (audioSource_Gasoline->isPlaying()) return;
  audioSource_Gasoline->play();
  FuleWarningImg->setActive(true);
  TpsCamera->require<Animator>().setEnabled(true);
}

void Gasoline::clearWarning() {
  audioSource_Gasoline->stop();
  FuleWarningImg->setActive(false);
  TpsCamera->require<Animator>().setEnabled(false);
  TpsCamera->require<FrameOverlay>().setEnabled(false);
}

void Gasoline::refule() {
  CurrentFuel = FuelCapacity;
  if (audioSource_Gasoline->isPlaying()) audioSource_Gasoline->stop();
  FuleWarningImg->setActive(false);
  TpsCamera->require<Animator>().setEnabled(false);
  TpsCamera->require<FrameOverlay>().setEnabled(false);
  showLevel();
}

void Gasoline::refulemony() { refule(); }

void Gasoline::refiladd() {
  Ref<Gasoline> self = this;
  CallAds::instance->ShowAdmobRewardedVideoAd([self] {
    if (self) self->refule();
  });
}

void Gasoline::Add_Gassoline(float Amount, const std::string& clip) {
  CurrentFuel = std::min(CurrentFuel + Amount, FuelCapacity);
  if (audioSource_Gasoline->isPlaying()) audioSource_Gasoline->stop();
  audioSource_Gasoline->playOneShot(clip);
  showLevel();
}
