// The game in a window: the SDL window and GL renderer, the game host drawing into it, events in,
// frames out. Also the hidden-window runs of headless screenshots and the frame-rate benchmark.
#pragma once

#include "engine/runner/Cli.h"

namespace rm::engine {

// Needs a display (the caller checks). Returns the exit status as runCli does.
int runWindowed(const CliOptions& o);

// The process's peak resident memory (VmHWM) in kilobytes, or -1 where /proc does not say.
// User plus system time of every thread of this process so far, in milliseconds.
double processCpuMs();
long peakMemoryKb();

}  // namespace rm::engine
