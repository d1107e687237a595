#include <gtest/gtest.h>

#include "engine/window/Window.h"

using rm::window::Window;

TEST(Window, OffscreenWindowHasItsSizeAndStaysHidden) {
  if (!Window::displayAvailable()) GTEST_SKIP() << Window::lastError();
  auto w = Window::createOffscreen(200, 120);
  ASSERT_NE(w, nullptr) << Window::lastError();
  EXPECT_TRUE(w->offscreen());
  EXPECT_EQ(w->width(), 200);
  EXPECT_EQ(w->height(), 120);
  EXPECT_EQ(w->drawableWidth(), 200);
  EXPECT_EQ(w->drawableHeight(), 120);
  EXPECT_FALSE(w->setFullscreen(true)) << "a hidden window never goes fullscreen";
  EXPECT_FALSE(w->fullscreen());
  EXPECT_FALSE(w->vsync()) << "offscreen rendering never waits for a display";
  EXPECT_FALSE(Window::videoDriver().empty());
  // Nothing has happened to a hidden window, so the pump has nothing that asks to quit.
  for (const auto& e : w->pollEvents()) EXPECT_NE(e.type, rm::window::EventType::Quit);
}
