#include "engine/window/StartupTrace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace rm::window {

namespace {

double nowSeconds() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

void startupMark(const char* phase) {
  static const bool on = std::getenv("RM_STARTUP_TRACE") != nullptr;
  if (!on) return;
  static double start = [] {
    const char* t0 = std::getenv("RM_STARTUP_T0");
    return t0 && *t0 ? std::strtod(t0, nullptr) : nowSeconds();
  }();
  static double last = start;
  const double now = nowSeconds();
  std::fprintf(stderr, "startup: %-12s %7.1f ms %7.1f ms since exec\n", phase, (now - last) * 1000.0,
               (now - start) * 1000.0);
  last = now;
}

}  // namespace rm::window
