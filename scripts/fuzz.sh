#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (clang, AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 30), as many at once as POCKETRON_JOBS (default: the number
# of processors), from the seeds committed in tests/fuzz/corpus/TARGET. What a run adds to the
# corpus stays in build/fuzz/corpus; an input that crashes, trips a check or runs longer than
# 10 s is kept in build/fuzz/crashes and fails the run (reproduce: build/fuzz/fuzz_TARGET FILE).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
jobs=${POCKETRON_JOBS:-$(nproc)}
dir=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" >/dev/null

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for f in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$f" .cpp)
    targets+=("${name%_fuzz}")
  done
fi
mkdir -p "$dir/crashes" "$dir/logs"

export dir seconds
# One target: its own corpus folder first (new inputs go there), the committed seeds read only.
run_one() {
  local t=$1
  mkdir -p "$dir/corpus/$t"
  if "$dir/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/crashes/$t-" "$dir/corpus/$t" "tests/fuzz/corpus/$t" \
    >"$dir/logs/$t.log" 2>&1; then
    echo "fuzz $t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/logs/$t.log" |
      grep -o '[0-9]*$') runs, no finding"
  else
    echo "fuzz $t: FAILED (log: $dir/logs/$t.log)"
    tail -n 30 "$dir/logs/$t.log"
    return 1
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
