// Shared offscreen window + renderer for tests that need a GL context. Tests skip themselves when
// no display is available (run them under xvfb-run). RM_GLES=1 runs them on an OpenGL ES 3.0
// context, where a missing ES context fails them rather than skipping. RM_SHOT_DIR, when set,
// receives the screenshots the tests take so a person can look at them.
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
    if (!window::Window::glesFromEnvironment(gles_, error_)) {
      badEnvironment_ = true;
      return;
    }
    window_ =
        window::Window::createOffscreen(kWidth, kHeight, gles_ ? window::GlApi::Es : window::GlApi::Core);
    if (window_)
      renderer_ = Renderer::create(&error_);
    else
      error_ = window::Window::lastError();
  }
  static void TearDownTestSuite() {
    renderer_.reset();
    window_.reset();
  }
  void SetUp() override {
    if (!window::Window::displayAvailable()) GTEST_SKIP() << "no display: " << window::Window::lastError();
    ASSERT_FALSE(badEnvironment_) << error_;
    if (!window_ && !gles_) GTEST_SKIP() << "no GL window: " << error_;
    ASSERT_NE(window_, nullptr) << error_;
    ASSERT_NE(renderer_, nullptr) << error_;
    ASSERT_EQ(renderer_->gles(), gles_) << renderer_->glVersion();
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
  static Rgba8 at(const Image& img, int x, int yFromBottom) {
    return img.at(x, img.height - 1 - yFromBottom);
  }

 private:
  static inline std::unique_ptr<window::Window> window_;
  static inline std::unique_ptr<Renderer> renderer_;
  static inline std::string error_;
  static inline bool gles_ = false;
  static inline bool badEnvironment_ = false;
  int shot_ = 0;
};

}  // namespace rm::gfx::testing
