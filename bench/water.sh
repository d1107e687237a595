#!/usr/bin/env bash
# Level 1's sea at 1280 x 720 on two cores of software GL, once for each look of the water:
# simple (saved quality 0), reflective (saved quality 1) and refractive (a saved quality outside
# 0..3 leaves the surface its own choice, refractive). Each run plays the level at the renderer's
# three quality levels and prints their frame rates (rescue --bench-frames).
# Usage: bench/water.sh [binary] [frames] [warm-up frames]   (needs xvfb-run and sqlite3)
set -euo pipefail
bin=${1:-build/release/rescue}
frames=${2:-300}
warmup=${3:-900}
cores=${RM_BENCH_CORES:-0,1}
for mode in simple:0 reflective:1 refractive:7; do
  name=${mode%%:*}
  quality=${mode##*:}
  dir=$(mktemp -d)
  # A store of our own with the quality key saved, as the settings buttons would leave it.
  "$bin" --headless --frames 1 --save-dir "$dir" >/dev/null 2>&1
  sqlite3 "$dir/store.db" "INSERT OR REPLACE INTO kv VALUES('Quality', 0, $quality);"
  echo "== water $name (saved Quality $quality)"
  LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 taskset -c "$cores" \
    xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --scene SampleScene --level 1 --size 1280x720 \
    --bench-frames "$frames" --bench-warmup "$warmup" --save-dir "$dir" | grep -E "^(bench|quality|peak)"
  rm -rf "$dir"
done
