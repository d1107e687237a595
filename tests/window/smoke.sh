#!/usr/bin/env bash
# Renders every scene of the build list (each level of the gameplay scene) for 120 frames in a
# window on Xvfb with Mesa's software GL: no GL error, and a screenshot that is not blank. Then
# plays two missions through in the window.
# Usage: smoke.sh RESCUE_EXE OUT_DIR. Exits 77 (skipped) when xvfb-run is missing.
set -u
rescue=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
command -v xvfb-run >/dev/null || { echo "xvfb-run not found: skipped"; exit 77; }
mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1
runs=("Splash" "MainMenu" "VehicleSelection" "Open World" "Off_Road" "Demo" "SampleScene 0" "SampleScene 1" "SampleScene 2" "SampleScene 3" "SampleScene 4")
failed=0
for run in "${runs[@]}"; do
  # "SampleScene 2" is a scene and a level; "Open World" is one scene name.
  scene=$run level=
  if [[ $run =~ ^(.*)\ ([0-9]+)$ ]]; then scene=${BASH_REMATCH[1]} level=${BASH_REMATCH[2]}; fi
  name=${scene// /_}${level:+-$level}
  args=(--scene "$scene" --frames 120 --screenshot "$out/$name.png" --save-dir "$out/save")
  [[ -n ${level:-} ]] && args+=(--level "$level")
  log=$(xvfb-run -a -s "-screen 0 1280x720x24" "$rescue" "${args[@]}" 2>&1)
  status=$?
  if [[ $status -ne 0 ]]; then
    echo "$name: rescue exited $status"; echo "$log" | grep -v '^ALSA' | tail -5; failed=1; continue
  fi
  # The game logs its errors as "Error: ..."; libraries' own stderr lines (such as libwayland's
  # "error: XDG_RUNTIME_DIR ..." while SDL looks for a video driver) are not the game's.
  if grep -q -E '[Gg][Ll] [Ee]rror|^Error:' <<<"$log"; then
    echo "$name: errors in the log"; grep -E '[Gg][Ll] [Ee]rror|^Error:' <<<"$log" | head -5; failed=1; continue
  fi
  python3 "$here/png_not_flat.py" "$out/$name.png" || { failed=1; continue; }
  echo "$name: ok"
done
# Two missions played to their completion in the window, with real frame times.
for level in 0 4; do
  log=$(xvfb-run -a -s "-screen 0 1280x720x24" "$rescue" --scene SampleScene --level $level \
        --play "$here/../playthroughs/level$level.play" --save-dir "$out/play$level" 2>&1)
  status=$?
  if [[ $status -ne 0 ]]; then
    echo "level $level in the window: rescue exited $status"; echo "$log" | grep -v '^ALSA' | tail -3; failed=1
  else
    echo "level $level played in the window: ok"
  fi
done
exit $failed
