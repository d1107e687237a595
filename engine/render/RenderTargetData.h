// Render targets as data, for runs without a GL renderer (headless tests and scripts): made,
// sized and released as the game asks, with a count of the on-demand draws each received. The
// window's RenderSystem replaces it with real textures.
#pragma once

#include <map>
#include <string>

#include "platform/Rendering.h"

namespace rm::engine {

class RenderTargetData final : public RenderTargets {
 public:
  // The largest side a target may have, as on the phones the game runs on.
  static constexpr int kMaxSize = 4096;

  bool supported() const override { return supported_; }
  // A device that cannot draw into textures (tests).
  void setSupported(bool on) { supported_ = on; }
  bool create(const std::string& name, int width, int height, int depthBits) override;
  bool exists(const std::string& name) const override { return targets_.count(name) != 0; }
  void release(const std::string& name) override { targets_.erase(name); }
  void render(const Camera& camera) override;

  struct Target {
    int width = 0, height = 0, depthBits = 0;
    int renders = 0;
  };
  const std::map<std::string, Target>& targets() const { return targets_; }

 private:
  std::map<std::string, Target> targets_;
  bool supported_ = true;
};

}  // namespace rm::engine
