#!/usr/bin/env bash
# The game in its window under a virtual X server with software GL: every scene of the build list
# (each level of the gameplay scene) runs 120 frames and leaves a screenshot that must exit cleanly,
# log no GL error and show a picture rather than one flat colour.
#
#   smoke.sh RESCUE ASSETS OUT_DIR     exit 0 passed, 1 failed, 77 skipped (no xvfb-run)
set -euo pipefail
rescue=$1 assets=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z ${RM_SMOKE_INNER:-} ]]; then
  if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is not installed: skipped"
    exit 77
  fi
  exec xvfb-run -a -s "-screen 0 1280x720x24" env RM_SMOKE_INNER=1 LIBGL_ALWAYS_SOFTWARE=1 "$0" "$@"
fi

rm -rf "$out"
mkdir -p "$out"
# build.json allows // comments; the scene list is its "scenes" array.
mapfile -t scenes < <(python3 -c '
import json, re, sys
text = re.sub(r"^\s*//.*$", "", open(sys.argv[1]).read(), flags=re.M)
print("\n".join(json.loads(text)["scenes"]))' "$assets/build.json")

failed=0
run() {  # NAME ARGS...
  local name=$1
  shift
  local status=0
  "$rescue" --assets "$assets" --save-dir "$out/save" "$@" --frames 120 --screenshot "$out/$name.png" \
    >"$out/$name.log" 2>&1 || status=$?
  if ((status != 0)); then
    echo "FAIL $name: exit status $status"
    tail -n 5 "$out/$name.log"
    failed=1
  elif grep -qi "GL error" "$out/$name.log"; then
    echo "FAIL $name: $(grep -i -m1 "GL error" "$out/$name.log")"
    failed=1
  elif ! python3 "$here/png_check.py" "$out/$name.png"; then
    failed=1
  else
    echo "ok   $name"
  fi
}

for scene in "${scenes[@]}"; do
  if [[ $scene == SampleScene ]]; then
    for level in 0 1 2 3 4; do run "$scene-level$level" --scene "$scene" --level "$level"; done
  else
    run "$scene" --scene "$scene"
  fi
done
exit $failed
