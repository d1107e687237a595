// Start-up timing: with RM_STARTUP_TRACE set, each mark prints the phase that just ended, its
// length, the time since exec and the resident memory to standard error. RM_STARTUP_T0 gives the exec time
// (seconds since the epoch, as bash's EPOCHREALTIME prints it; bench/coldstart.sh sets both); without it the
// first mark counts from itself. Costs one getenv when tracing is off.
#pragma once

namespace rm::window {

void startupMark(const char* phase);

}  // namespace rm::window
