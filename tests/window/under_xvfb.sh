#!/usr/bin/env bash
# Runs a command under a virtual X server with software GL; exit status 77 (skipped) without xvfb-run.
set -euo pipefail
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is not installed: skipped"
  exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 "$@"
