/*
 * Runs a prize wheel from the click to the credited prize, with lamp animations on the rim
 * alongside. A click uses the free spin or charges the balance, StartSpin eases the disc to a
 * random angle, and Claim then reads the segment last given to setSelectedReward and ends in
 * givePrize, which resets the wheel. Everything timed runs as a sequence, and AnimateWheel stops
 * all of them, so it has to be called before any other sequence is started.
 */
#include "wheel/FortuneWheel.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ads/CallAds.h"
#include "wheel/DotLight.h"
#include "wheel/FortuneWheelConfig.h"
#include "wheel/SceneLookup.h"
#include "wheel/TimerForSpin.h"
#include "wheel/WheelPart.h"

using namespace rm;

RM_COMPONENT(FortuneWheel) {
  t.field("AfterSpin", &FortuneWheel::AfterSpin);
  t.field("Not_Get", &FortuneWheel::Not_Get);
  t.field("spinButton", &FortuneWheel::spinButton);
  t.field("coinsText", &FortuneWheel::coinsText);
  t.field("selectedText", &FortuneWheel::selectedText);
  t.field("timer4Spin", &FortuneWheel::timer4Spin);
  t.field("wheelToRotate", &FortuneWheel::wheelToRotate);
  t.field("wheelPartsParent", &FortuneWheel::wheelPartsParent);
  t.field("lightsParent", &FortuneWheel::lightsParent);
  t.field("winParticles", &FortuneWheel::winParticles);
  t.field("cost", &FortuneWheel::cost);
  t.op("onClickSpinNow", &FortuneWheel::onClickSpinNow);
  t.op("Claim", &FortuneWheel::Claim);
  t.op("StartSpin", &FortuneWheel::StartSpin);
  t.op("AnimateWheel", &FortuneWheel::AnimateWheel);
  t.op("PlayHitClip", &FortuneWheel::PlayHitClip);
}

Ref<FortuneWheel> FortuneWheel::ins;
Ref<FortuneWheel> FortuneWheel::_instance;

namespace {
// Balances and prizes stay inside an int: a huge saved balance must not wrap round to a debt.
int addCoins(int a, int b) { return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX)); }
}  // namespace

FortuneWheel* FortuneWheel::Instance(Scenes& scenes) {
  if (!_instance) _instance = findInScene<FortuneWheel>(scenes);
  return _instance.get();
}

const FortuneWheelConfig& FortuneWheel::config() const {
  FortuneWheelConfig* c = FortuneWheelConfig::Instance(scenes());
  if (!c) throw MissingReference("the scene has no FortuneWheelConfig");
  return *c;
}

// Changes the balance in memory and its label only; onPause writes it to the store.
void FortuneWheel::setCoins(int value) {
  _coins = value;
  coinsText->text = config().GetValueFormated(value);
}

// Clamps to a valid prize index: with 8 prizes, 9 becomes 7. The inner max keeps the range at 0 to
// 0 when there are no prizes. The label shows a prize only while spinning and is blank otherwise.
void FortuneWheel::setSelectedReward(int value) {
  _selectReward = std::clamp(value, 0, std::max(0, rewardCount() - 1));
  selectedText->text =
      spinning && rewardCount() > 0 ? config().GetValueFormated(config().prizes[_selectReward]) : "";
}

int FortuneWheel::rewardCount() const { return config().prizes.length(); }

void FortuneWheel::onCreate() {
  ins = this;
  dots = config().illuminatiDots;
  setCoins(store().getInt(COINS_COUNT, 0));
  timer4Spin->gameObject().setActive(true);
  spinButton->onClick.addListener([self = Ref<FortuneWheel>(this)] {
    if (self) self->onClickSpinNow();
  });
  spinning = false;
  const int segments = rewardCount();
  anglePerReward = segments > 0 ? static_cast<float>(360 / segments) : 0.0f;
  wheelParts.clear();
  for (Transform* t : wheelPartsParent->children())
    if (auto* part = t->gameObject().getComponent<WheelPart>()) wheelParts.push_back(part);
  for (int p = 0; p < segments; ++p)
    wheelParts[p]->transform().setLocalEulerAngles({0, 0, -37.0f * static_cast<float>(p)});
  lightObjs.clear();
  for (Transform* t : lightsParent->children())
    if (auto* l = t->gameObject().getComponent<DotLight>()) lightObjs.push_back(l);
  const int lights = lightObjs.length();
  // 29 lights make 36 slots of 10 degrees, so light 7 sits in slot 14 at -140. The division is in
  // whole numbers, so a slot count that does not divide 360 loses the fraction.
  anglePerLight = static_cast<float>(360 / (lights + 7));
  // Lights 0..6 take the first seven slots; seven slots stay dark; the rest follow.
  for (int l = 0; l < lights; ++l) {
    const int slot = l < 7 ? l : l + 7;
    lightObjs[l]->transform().setLocalEulerAngles({0, 0, -static_cast<float>(slot) * anglePerLight});
  }
  audSource.clear();
  for (int s = 0; s < 5; ++s) {
    AudioSource& src = gameObject().addComponent<AudioSource>();
    src.playOnEnable = false;
    src.loop = false;
    audSource.push_back(&src);
  }
  // Comes last because the lamp sequences read lightObjs and dots, filled above.
  AnimateWheel(true);
}

void FortuneWheel::onPause(bool paused) {
  if (!paused) return;
  store().setInt(COINS_COUNT, _coins);
  store().flush();
}

void FortuneWheel::onClickSpinNow() {
  if (timer4Spin && timer4Spin->IsFreeSpinAvailable) {
    timer4Spin->ResetTimer();
    spinButton->interactable = false;
    StartSpin();
  } else if (Coins() >= cost) {
    setCoins(Coins() - cost);  // saved on pause
    spinButton->interactable = false;
    StartSpin();
  }
}

void FortuneWheel::StartSpin() {
  Not_Get->transform().child(0).gameObject().setActive(false);
  if (spinning) return;
  const int k = random().range(0, 12);
  // Must precede the start of the rotation, since it stops every running sequence and would end
  // the turn.
  AnimateWheel(false);
  const FortuneWheelConfig& c = config();
  // With 8 prizes, a multiplier of 5 and k of 3 the target is 3 * 45 + 5 * 360 = 1935 degrees.
  startSequence(rotate(static_cast<float>(c.duration), anglePerReward * static_cast<float>(k) +
                                                           360.0f * static_cast<float>(c.speedMultiplier)));
}

Sequence FortuneWheel::rotate(float seconds, float target) {
  spinning = true;
  claimed_ = false;
  float t = 0.0f;
  const float start = wheelToRotate->localEulerAngles().z;
  const float delta = target - start;
  while (t < seconds) {
    wheelToRotate->setLocalEulerAngles({0, 0, start + delta * config().curve(t / seconds)});
    t += time().deltaTime();
    co_await nextFrame();
  }
  // Frame times rarely add up to the exact duration, so the target is set outright.
  wheelToRotate->setLocalEulerAngles({0, 0, target});
  AfterSpin->setActive(true);
}

void FortuneWheel::Claim() {
  if (claimed_) return;
  claimed_ = true;
  if (CallAds::instance)
    CallAds::instance->Int_therten();
  else
    time().setTimeScale(1.0f);  // what the placement leaves behind, router or not
  const int prize = rewardCount() > 0 ? config().prizes[SelectedReward()] : 0;
  // The balance itself grows only in givePrize, 2.5 s from now. The label's 1.5 s count is over by
  // then, so the stop made there does not cut it short.
  startSequence(particles(prize));
  startSequence(countUp(Coins(), addCoins(Coins(), prize)));
  i = prize;
  store().setInt("ONE", addCoins(store().getInt("ONE", 0), prize));
}

Sequence FortuneWheel::particles(int prize) {
  winParticles->setActive(true);
  co_await waitSeconds(2.5f);
  winParticles->setActive(false);
  givePrize(prize);
}

Sequence FortuneWheel::countUp(int from, int to) {
  coinsText->text = std::to_string(from);
  float e = 0.0f;
  for (;;) {
    co_await nextFrame();
    e += time().deltaTime();
    if (e >= 1.5f) break;
    // The difference is taken in double because it can exceed an int. Going from 0 to 1500, the
    // label shows 750 after 0.75 s.
    const double v = from + (static_cast<double>(to) - from) * std::clamp(e / 1.5f, 0.0f, 1.0f);
    coinsText->text = config().GetValueFormated(static_cast<int>(v));
  }
  coinsText->text = config().GetValueFormated(to);
}

void FortuneWheel::givePrize(int prize) {
  AnimateWheel(true);  // ends the sequence that called this at its next wait
  spinning = false;
  spinButton->interactable = Coins() >= cost;
  setCoins(addCoins(Coins(), prize));
  // Blanks the prize label, since spinning is already false.
  setSelectedReward(0);
  // The wheel comes in as a parameter, not a capture: the lambda object is gone after this
  // statement, and its captures would go with it while the sequence still waits.
  startSequence([](FortuneWheel& w) -> Sequence {
    co_await waitSeconds(0.1f);
    w.Not_Get->transform().child(0).gameObject().setActive(true);
    w.AfterSpin->setActive(false);
  }(*this));
}

// The first idle source of the five takes the tick, so quick hits overlap instead of cutting each
// other off; with all five busy the tick is dropped.
void FortuneWheel::PlayHitClip() {
  for (const Ref<AudioSource>& src : audSource) {
    if (!src || src->isPlaying()) continue;
    src->clip = config().tingSound;
    src->play();
    return;
  }
}

// ---- rim lights ----

void FortuneWheel::light(int index, bool on) {
  if (Image* img = lightObjs[index]->spRend.get()) img->sprite = dots[on ? 1 : 0];
}

void FortuneWheel::allLightsOff() {
  for (int l = 0; l < lightObjs.length(); ++l) light(l, false);
}

void FortuneWheel::AnimateWheel(bool playAnim) {
  stopAllSequences();
  allLightsOff();
  if (playAnim) {
    startSequence(standStill());
  } else {
    // Three lit pairs run at once, started ten lamps apart, until the next call stops them.
    for (int start : {0, 10, 20}) startSequence(chase(start));
  }
}

Sequence FortuneWheel::standStill() {
  int first = 1;
  for (;;) {
    co_await waitSeconds(0.2f);
    ++count;
    for (int l = 0; l < lightObjs.length(); ++l) light(l, (l % 2 == 0) == (first == 1));
    first = 1 - first;
    // The limit is drawn anew at each blink; counted from 0, a run lasts at least 10 blinks, or 2
    // s.
    if (count >= random().range(10, 30)) break;
  }
  startSequence(runningLight());
}

Sequence FortuneWheel::runningLight() {
  for (int l = 0; l < lightObjs.length(); ++l) {
    light(l, true);
    co_await waitSeconds(0.05f);
    light(l, false);
    co_await nextFrame();
  }
  // Without this reset standStill would find count already at 10 or more and could leave after a
  // single blink.
  count = 0;
  startSequence(standStill());
}

Sequence FortuneWheel::chase(int start) {
  int l = start;
  for (;;) {
    co_await waitSeconds(0.05f);
    // With 30 lamps the last pair is 28 and 29, then 30 wraps to 0. The wait above also keeps this
    // endless loop yielding when there are no lamps.
    if (l < lightObjs.length() - 1) {
      light(l, true);
      light(l + 1, true);
      co_await waitSeconds(0.1f);
      light(l, false);
      light(l + 1, false);
      l += 2;
    } else {
      l = 0;
    }
  }
}
