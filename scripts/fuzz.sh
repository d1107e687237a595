#!/usr/bin/env bash
# Runs one libFuzzer target (or every one) for a time budget and prints runs per second and crashes.
#   scripts/fuzz.sh TARGET SECONDS     TARGET: scene, settings, script, store, or all
# Builds the "fuzz" preset first (clang with the address and undefined-behaviour sanitizers). New
# inputs the fuzzer finds go to build/fuzz/corpus/TARGET (the seeds in fuzz/corpus/ stay as they
# are); a crashing input is kept as build/fuzz/crash-TARGET-* and the script exits 1.
# RM_FUZZ_BUILD=0 skips the build: for several runs at once (one per core) over one build, since
# two builds of the same tree at the same time would trample each other.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(scene settings script store)
if [[ $# -ne 2 || ! "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS (TARGET: ${targets[*]} or all)" >&2
  exit 2
fi
if [[ "$1" == all ]]; then
  chosen=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $1 "* ]]; then
  chosen=("$1")
else
  echo "fuzz.sh: no target \"$1\" (${targets[*]} or all)" >&2
  exit 2
fi
if [[ "${RM_FUZZ_BUILD:-1}" != 0 ]]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "${RM_FUZZ_JOBS:-$(nproc)}" --target "${chosen[@]/#/fuzz-}" | tail -1
fi
status=0
for t in "${chosen[@]}"; do
  work="build/fuzz/corpus/$t"
  mkdir -p "$work"
  log="build/fuzz/fuzz-$t.log"
  # Leaks are reported by the sanitizer test run; here a run stops only for crashes, sanitizer
  # errors, a 10 s hang or 2 GB of memory.
  if ASAN_OPTIONS=detect_leaks=0 "build/fuzz/fuzz/fuzz-$t" -max_total_time="$2" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/crash-$t-" "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  secs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  crashes=$(find build/fuzz -maxdepth 1 -name "crash-$t-*" | wc -l)
  echo "fuzz $t: ${runs:-0} runs in $2 s (${secs:-0} a second), $crashes crashing input(s) kept: $result"
  [[ $result == ok ]] || tail -40 "$log"
done
exit $status
