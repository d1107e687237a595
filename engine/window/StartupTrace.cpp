/*
 * Measures start-up phases and prints them to standard error. The function statics hold the start
 * time and the previous mark, so each call reports the span since the one before it.
 */
#include "engine/window/StartupTrace.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace rm::window {

namespace {

double nowSeconds() {
  timespec t{};
  // Wall-clock time, because RM_STARTUP_T0 is in seconds since the epoch and the two are
  // subtracted.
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
  // Resident memory after the phase: where the peak of a run comes from.
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  // The second statm field counts pages: 2560 pages of 4096 bytes come to 10.0 MB.
  const double mb =
      static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
  std::fprintf(stderr, "startup: %-12s %7.1f ms %7.1f ms since exec %6.1f MB resident\n", phase,
               (now - last) * 1000.0, (now - start) * 1000.0, mb);
  last = now;
}

}  // namespace rm::window
