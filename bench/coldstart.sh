#!/usr/bin/env bash
# Cold start of the game: exec to the first drawn frame of the start-up scene, in a window and
# headless, with Mesa's shader cache warm and cold, pinned to two cores. Prints the median of every
# phase (the game's own RM_STARTUP_TRACE marks) and the resident memory after it.
#   bench/coldstart.sh [rescue binary] [runs]      (default build/ci/rescue, 7 runs)
#   SCENE=SampleScene bench/coldstart.sh ...       times that scene's first frame instead
#   CORES=5,6 bench/coldstart.sh ...               pins the game to those cores (default 0,1); start the
#                                                  X server on them too (taskset -c 5,6 xvfb-run ...)
#                                                  to time a two-core machine
# Needs a display for the window runs (DISPLAY, or run it under xvfb-run -a -s "-screen 0 1280x720x24").
set -euo pipefail
bin=${1:-build/ci/rescue}
runs=${2:-7}
cores=${CORES:-0,1}
scene=()
if [[ -n "${SCENE:-}" ]]; then scene=(--scene "$SCENE"); fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run; prints "phase ms" lines, the last one "exit <ms since exec>".
run() {
  if [[ -n "${COLD:-}" ]]; then rm -rf "$MESA_SHADER_CACHE_DIR"; fi
  local t0=$EPOCHREALTIME
  RM_STARTUP_TRACE=1 RM_STARTUP_T0=$t0 taskset -c "$cores" "$bin" "${scene[@]}" "$@" --save-dir "$work/save" 2>&1 >/dev/null |
    awk '$1 == "startup:" { p = $2; for (i = 3; i <= NF - 9; ++i) p = p " " $i; print p "\t" $(NF - 8) "\t" $(NF - 6) "\t" $(NF - 2) }'
  local t1=$EPOCHREALTIME
  printf 'exit\t-\t%.1f\t-\n' "$(echo "($t1 - $t0) * 1000" | bc -l)"
}

# Median of each phase over the runs (phase length; the total for "first frame" and "exit").
report() {
  local label=$1
  shift
  for ((i = 0; i < runs; ++i)); do run "$@"; done >"$work/runs"
  echo "== $label ($runs runs, cores $cores)"
  awk -F'\t' '
    { if (!($1 in seen)) { order[++n] = $1; seen[$1] = 1 } len[$1, ++c[$1]] = $2; at[$1, c[$1]] = $3; rss[$1, c[$1]] = $4 }
    function median(arr, key, k,   v, i, j, t) {
      for (i = 1; i <= k; ++i) v[i] = arr[key, i] + 0
      for (i = 1; i <= k; ++i) for (j = i + 1; j <= k; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
    }
    END {
      for (i = 1; i <= n; ++i) {
        p = order[i]
        if (p == "exit") printf "  %-14s          %7.1f ms since exec (process end)\n", p, median(at, p, c[p])
        else printf "  %-14s %7.1f ms %7.1f ms since exec %6.1f MB resident\n", p, median(len, p, c[p]), median(at, p, c[p]), median(rss, p, c[p])
      }
    }' "$work/runs"
}

if [[ -n "${DISPLAY:-}" ]]; then
  export MESA_SHADER_CACHE_DIR="$work/mesa-cache"
  run --frames 1 >/dev/null  # fills the cache
  report "window, shader cache warm" --frames 1
  COLD=1 report "window, shader cache cold (emptied before every run)" --frames 1
fi
report "headless" --headless --frames 1
