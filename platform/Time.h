// Frame and physics time. Read by behaviours; advanced by the frame loop.
#pragma once

#include <cstdint>

namespace rm {

class Time {
 public:
  static constexpr float kFixedDelta = 0.02f;

  // Scaled duration of this frame; inside a physics step it is the fixed step.
  float deltaTime() const { return inFixedStep_ ? fixedDelta_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  float fixedDeltaTime() const { return fixedDelta_; }
  // Scaled seconds since the game started.
  double time() const { return time_; }
  // Scaled seconds since the active scene finished loading.
  double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
  // Real seconds since the game started (simulated in headless runs, so they stay deterministic).
  double realtimeSinceStartup() const { return realTime_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
  int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

 protected:
  // Advanced by the engine only, through engine::Clock (engine/core/Writers.h).
  void beginFrame(float realDelta) {
    unscaledDelta_ = realDelta;
    deltaTime_ = realDelta * timeScale_;
    time_ += deltaTime_;
    realTime_ += realDelta;
    ++frameCount_;
  }
  void setInFixedStep(bool in) { inFixedStep_ = in; }
  void markLevelLoaded() { levelLoadTime_ = time_; }

 private:
  float deltaTime_ = 0.0f;
  float unscaledDelta_ = 0.0f;
  float fixedDelta_ = kFixedDelta;
  float timeScale_ = 1.0f;
  double time_ = 0.0;
  double realTime_ = 0.0;
  double levelLoadTime_ = 0.0;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace rm
