#include "helicopter/Gasoline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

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
  const float r = std::round(v);
  // The gauge's text is written every physics step: whole numbers of a tank's size go the short
  // way, the rest ("-0", huge, not a number) as printf writes them.
  if (std::fabs(r) < 1e9f && !(r == 0.0f && std::signbit(r)))
    return std::to_string(static_cast<long long>(r));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", r);
  return buf;
}
}  // namespace

void Gasoline::onCreate() { Instance = this; }

void Gasoline::onStart() { GameCanvas::Instance->Text_CurrentFuel->text = wholeUnits(CurrentFuel); }

void Gasoline::onFixedStep() { UpdateGasolineIndicators(); }

bool Gasoline::alarmPlaying() {
  AudioSource* alarm = have_(audioSource_Gasoline, "audioSource_Gasoline", *this);
  return alarm && alarm->isPlaying();
}

void Gasoline::cameraWarning(bool animate) {
  GameObject* camera = have_(TpsCamera, "TpsCamera", *this);
  if (!camera) return;
  if (auto* warning = camera->getComponent<Animator>()) warning->setEnabled(animate);
  // The animation blinks the frame; switched off, the frame goes with it.
  if (!animate)
    if (auto* frame = camera->getComponent<FrameOverlay>()) frame->setEnabled(false);
}

void Gasoline::showLevel() {
  GameCanvas* hud = have_(GameCanvas::Instance, "GameCanvas.Instance", *this);
  if (!hud) return;
  if (Text* amount = have_(hud->Text_CurrentFuel, "GameCanvas.Text_CurrentFuel", *this))
    amount->text = wholeUnits(CurrentFuel);
  if (Slider* gauge = have_(hud->Slider_CurrentFuel, "GameCanvas.Slider_CurrentFuel", *this))
    gauge->setValue(CurrentFuel * 100.0f / FuelCapacity);
}

void Gasoline::UpdateGasolineIndicators() {
  if (CurrentFuel <= 0.0f) CurrentFuel = 0.0f;
  showLevel();
  if (CurrentFuel <= kWarningLevel) {
    Warning_Gasoline_Empty();
  } else if (!alarmPlaying()) {
    // The warning clears only once the alarm has played out.
    clearWarning();
  }
}

void Gasoline::Warning_Gasoline_Empty() {
  if (alarmPlaying()) return;
  if (AudioSource* alarm = audioSource_Gasoline.get()) alarm->play();
  if (GameObject* image = have_(FuleWarningImg, "FuleWarningImg", *this)) image->setActive(true);
  cameraWarning(true);
}

void Gasoline::clearWarning() {
  if (AudioSource* alarm = audioSource_Gasoline.get()) alarm->stop();
  if (GameObject* image = have_(FuleWarningImg, "FuleWarningImg", *this)) image->setActive(false);
  cameraWarning(false);
}

void Gasoline::refule() {
  CurrentFuel = FuelCapacity;
  clearWarning();
  showLevel();
}

void Gasoline::refulemony() { refule(); }

void Gasoline::refiladd() {
  // The tank fills only if the router reports a rewarded ad watched to its end.
  Ref<Gasoline> self = this;
  CallAds::instance->ShowAdmobRewardedVideoAd([self] {
    if (self) self->refule();
  });
}

void Gasoline::Add_Gassoline(float Amount, const std::string& clip) {
  CurrentFuel = std::min(CurrentFuel + Amount, FuelCapacity);
  if (alarmPlaying()) audioSource_Gasoline->stop();
  if (AudioSource* sound = audioSource_Gasoline.get()) sound->playOneShot(clip);
  showLevel();
}
