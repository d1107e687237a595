// Shared offscreen window + renderer for tests that need a GL context. Tests skip themselves when
// no display is available (run them under xvfb-run). RM_SHOT_DIR, when set, receives the
// screenshots the tests take so a person can look at them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/window/Window.h"

namespace rm::gfx::testing {

class GlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320, kHeight = 180;

  static void SetUpTestSuite() {
    if (!window::Window::displayAvailable()) return;
    window_ = window::Window::createOffscreen(kWidth, kHeight);
    if (window_) renderer_ = Renderer::create(&error_);
  }
  static void TearDownTestSuite() {
    renderer_.reset();
    window_.reset();
  }
  void SetUp() override {
    if (!window::Window::displayAvailable()) GTEST_SKIP() << "no display: " << window::Window::lastError();
    if (!window_) GTEST_SKIP() << "no GL window: " << window::Window::lastError();
    ASSERT_NE(renderer_, nullptr) << error_;
    r().setLighting(Lighting{});
    r().setQuality(1);
    r().lastGlError();
  }

  Renderer& r() { return *renderer_; }

  // A camera at z = -10 looking along +Z at the origin, clearing to black.
  static Camera frontCamera() {
    Camera c;
    c.position = {0, 0, -10};
    c.fieldOfView = 60.0f;
    c.clear = ClearMode::SolidColor;
    c.background = Color::black();
    return c;
  }

  Image frame() {
    Image img = r().readPixels();
    if (const char* dir = std::getenv("RM_SHOT_DIR")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      savePng(std::string(dir) + "/" + info->name() + "_" + std::to_string(shot_++) + ".png", img);
    }
    return img;
  }

  // Pixel in UI/GL orientation: (0, 0) is the bottom-left corner.
  static Rgba8 at(const Image& img, int x, int yFromBottom) { return img.at(x, img.height - 1 - yFromBottom); }

 private:
  static inline std::unique_ptr<window::Window> window_;
  static inline std::unique_ptr<Renderer> renderer_;
  static inline std::string error_;
  int shot_ = 0;
};

}  // namespace rm::gfx::testing
