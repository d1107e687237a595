/*
 * Applies sky presets to the material, ambient light, sun, sound and weather, either at once
 * (ApplySkybox, at start) or blended over time (TransitionSkybox, run by ChangeSkybox and the auto
 * cycle). `isTransitioning` marks a running blend: ChangeSkybox then ignores requests, and the
 * sky's rotation passes from onFrame to the blend. `currentSkyIndex` and `activeSkyData` keep
 * naming the old preset until the blend ends.
 */
#include "world/SkyboxController.h"

#include <cmath>
#include <cstdio>

using namespace rm;

RM_COMPONENT(SkyboxController) {
  t.field("skySettings", &SkyboxController::skySettings);
  t.field("skyboxMaterial", &SkyboxController::skyboxMaterial);
  t.field("directionalLight", &SkyboxController::directionalLight);
  t.field("weatherAudioSource", &SkyboxController::weatherAudioSource);
  t.field("autoCycleSkybox", &SkyboxController::autoCycleSkybox);
  t.field("delayBetweenSkyboxes", &SkyboxController::delayBetweenSkyboxes);
  t.field("currentSkyIndex", &SkyboxController::currentSkyIndex);
  t.op("ChangeSkybox", &SkyboxController::ChangeSkybox);
}

namespace {

// Eases in and out: 0.25 gives 0.0625 * 2.5, about 0.156. The clamp holds the last step, where t
// may pass 1, at exactly 1.
float smooth01(float t) {
  const float u = std::min(std::max(t, 0.0f), 1.0f);
  return u * u * (3.0f - 2.0f * u);
}

// Rotation switched off counts as speed 0, so a blend can ease the spin to or from rest.
float speedOf(const SkyboxData& d) { return d.enableRotation ? d.rotationSpeed : 0.0f; }

std::string seconds(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", s);
  return buf;
}

}  // namespace

void SkyboxController::onStart() {
  if (skySettings.empty())
    log().warning("SkyboxController on " + gameObject().path() + ": no sky presets; the sky stays as it is");
  else if (!skyboxMaterial || !directionalLight)
    log().warning("SkyboxController on " + gameObject().path() + ": no " +
                  (skyboxMaterial ? "directional light" : "sky material") + "; the sky stays as it is");
  else
    ApplySkybox(0);
  // Started even when the set-up is incomplete, since each round of the cycle checks it again.
  if (autoCycleSkybox) startSequence(AutoCycleSkyboxes());
}

// A blend ends with the object's deactivation; a later one must not wait for it.
void SkyboxController::onDisable() { isTransitioning = false; }

void SkyboxController::onFrame() {
  // The blend spins the sky itself; doing it here as well would turn it twice a frame.
  if (isTransitioning || !activeSkyData || !activeSkyData->enableRotation) return;
  spin(activeSkyData->rotationSpeed * time().deltaTime());
}

void SkyboxController::spin(float degrees) {
  // Keeps the angle within one turn: 350 + 15 becomes 5.
  skyboxRotation = std::fmod(skyboxRotation + degrees, 360.0f);
  if (skyboxMaterial && skyboxMaterial->hasProperty("_Rotation"))
    skyboxMaterial->setFloat("_Rotation", skyboxRotation);
}

// The material and the light must be set, which onStart checks before calling; only the sound
// source is optional.
void SkyboxController::ApplySkybox(int index) {
  const SkyboxData& d = skySettings.at(static_cast<size_t>(index));
  skyboxMaterial->setTexture("_Cubemap1", d.cubemap);
  // Both slots get the same cubemap, so nothing of an earlier sky stays in the material.
  skyboxMaterial->setTexture("_Cubemap2", d.cubemap);
  skyboxMaterial->setFloat("_Lerp", 0.0f);
  RenderSettings& rs = services().renderSettings();
  rs.skybox = skyboxMaterial;
  rs.ambientSky = d.skyColor;
  rs.ambientEquator = d.equatorColor;
  rs.ambientGround = d.groundColor;
  directionalLight->color = d.directionalLightColor;
  directionalLight->transform().setRotation(Quat::euler(d.directionalLightEuler));
  directionalLight->shadows = d.enableHardShadows;
  playWeatherSound(d);
  showWeather(index);
  // Points into `skySettings`, so the array must keep its elements in place while a preset is
  // active.
  activeSkyData = &d;
  currentSkyIndex = index;
  skyboxRotation = 0.0f;
  rs.updateEnvironment();
}

void SkyboxController::playWeatherSound(const SkyboxData& d) {
  if (!weatherAudioSource) return;
  weatherAudioSource->clip = d.weatherSound;
  weatherAudioSource->loop = true;
  weatherAudioSource->play();
}

// One pass switches the chosen weather on and the others off, so no effect of an earlier preset
// lingers.
void SkyboxController::showWeather(int index) {
  for (size_t i = 0; i < skySettings.size(); ++i) {
    const SkyboxData& d = skySettings[i];
    if (d.weatherEffect) d.weatherEffect->setActive(static_cast<int>(i) == index && d.enableWeather);
  }
}

// Requests that are out of range, come during a blend or name the current sky are dropped, not
// queued.
void SkyboxController::ChangeSkybox(int index) {
  if (index < 0 || index >= static_cast<int>(skySettings.size()) || isTransitioning ||
      index == currentSkyIndex)
    return;
  startSequence(TransitionSkybox(index));
}

Sequence SkyboxController::TransitionSkybox(int nextIndex) {
  ensure(skyboxMaterial && directionalLight, "the sky blend needs a sky material and a directional light");
  isTransitioning = true;
  const SkyboxData& from = skySettings.at(static_cast<size_t>(currentSkyIndex));
  const SkyboxData& to = skySettings.at(static_cast<size_t>(nextIndex));
  const float duration = to.transitionTime;
  // A finished blend leaves the current sky in the second slot with `_Lerp` at 1; it moves to the
  // first here, and the loop raises `_Lerp` from the low end again.
  skyboxMaterial->setTexture("_Cubemap1", from.cubemap);
  skyboxMaterial->setTexture("_Cubemap2", to.cubemap);
  const Quat sunFrom = Quat::euler(from.directionalLightEuler), sunTo = Quat::euler(to.directionalLightEuler);
  const float spinFrom = speedOf(from), spinTo = speedOf(to);
  // Shadows, sound and weather have no halfway state here, so they switch at the start; the
  // colours, sun and spin follow in the loop.
  directionalLight->shadows = to.enableHardShadows;
  playWeatherSound(to);
  showWeather(nextIndex);
  RenderSettings& rs = services().renderSettings();
  log().info("SkyboxController on " + gameObject().path() + ": blending to preset " +
             std::to_string(nextIndex) + " (" + to.cubemap + ") over " + seconds(duration) + " s");
  float t = 0.0f;
  for (;;) {
    const float dt = time().deltaTime();
    // A blend of no length is over at once (and never divides nothing by nothing).
    t = duration > 0.0f ? t + dt / duration : 1.0f;
    const float s = smooth01(t);
    skyboxMaterial->setFloat("_Lerp", s);
    rs.ambientSky = Color::lerp(from.skyColor, to.skyColor, s);
    rs.ambientEquator = Color::lerp(from.equatorColor, to.equatorColor, s);
    rs.ambientGround = Color::lerp(from.groundColor, to.groundColor, s);
    // Tested again each frame, because the light may go away while the blend waits.
    if (directionalLight) {
      directionalLight->color = Color::lerp(from.directionalLightColor, to.directionalLightColor, s);
      directionalLight->transform().setRotation(Quat::slerp(sunFrom, sunTo, s));
    }
    // The speed is blended too: from 2 to 6 degrees a second, s = 0.5 turns the sky at 4.
    spin(dt * (spinFrom + s * (spinTo - spinFrom)));
    co_await nextFrame();
    // Checked after the wait, so the final values at s = 1 last a frame before the blend is
    // closed.
    if (t >= 1.0f) break;
  }
  currentSkyIndex = nextIndex;
  // Set before `isTransitioning` clears, so onFrame resumes with the new preset's speed.
  activeSkyData = &to;
  rs.updateEnvironment();
  isTransitioning = false;
  log().info("SkyboxController on " + gameObject().path() + ": preset " + std::to_string(nextIndex) + " (" +
             to.cubemap + ") is on");
}

Sequence SkyboxController::AutoCycleSkyboxes() {
  for (;;) {
    co_await waitSeconds(delayBetweenSkyboxes);
    // Without presets, or the material or the light set-up missed, there is nothing to blend.
    if (skySettings.empty() || !skyboxMaterial || !directionalLight) continue;
    // Wraps round: with 3 presets, index 2 leads to 3 % 3 = 0.
    const int next = (currentSkyIndex + 1) % static_cast<int>(skySettings.size());
    // Waiting for the blend makes the next delay count from its end, so a round lasts the delay
    // plus the transition time.
    co_await startSequence(TransitionSkybox(next));
  }
}
