#!/usr/bin/env bash
# Sets up the machine and checks the formatting, then builds and runs every test three times: a
# normal build, an AddressSanitizer + UndefinedBehaviorSanitizer build and a ThreadSanitizer
# build. Each fuzz target runs for 30 s. The armhf cross build runs the toolkit's unit tests
# under qemu-arm. Each benchmark runs once, briefly, only to show it still works.
# POCKETRON_JOBS caps the parallel jobs (default: the number of processors).
#
# The whole output goes to build/test.log (POCKETRON_TEST_LOG names another file); the terminal
# gets one line a step and, when a step fails, what failed in it. The first failure ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."

log=${POCKETRON_TEST_LOG:-build/test.log}
mkdir -p "$(dirname "$log")" build
: >"$log"
echo "whole output: $log"

# What failed in the lines of the log from line $1 on: ctest's list of failed tests, the
# compiler's errors and the fuzz targets' findings, else the last lines.
show_failure() {
  local part
  part=$(tail -n "+$1" "$log")
  if grep -q 'The following tests FAILED:' <<<"$part"; then
    sed -n '/The following tests FAILED:/,$p' <<<"$part" | grep -v '^Errors while running CTest'
    grep -E '^\[  FAILED  \]|: Failure$' <<<"$part" | sort -u | head -n 40
  elif grep -qE 'error:|FAILED' <<<"$part"; then
    grep -E 'error:|FAILED' <<<"$part" | head -n 40
  else
    tail -n 30 <<<"$part"
  fi
}

# step TITLE COMMAND...: runs the command (a program or a function of this script) with its
# output appended to the log; ends the run when it fails.
step() {
  local title=$1 start=$SECONDS first status
  shift
  first=$(($(wc -l <"$log") + 1))
  echo "== $title" >>"$log"
  printf '%s ... ' "$title"
  set +e
  (set -e; "$@") >>"$log" 2>&1
  status=$?
  set -e
  if [ "$status" -eq 0 ]; then
    echo "ok ($((SECONDS - start)) s)"
    # ctest's own count, so that each build's number of tests shows beside its step.
    tail -n "+$first" "$log" | grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' ||
      true
    return
  fi
  echo "FAILED (status $status, $((SECONDS - start)) s)"
  show_failure "$first"
  echo "whole output: $log (from line $first)"
  exit 1
}

step "set-up" bash scripts/setup.sh

# Every C and C++ source as the root .clang-format writes it (clang-format 14, Debian 12's).
step "formatting" bash scripts/format.sh --check

# The armhf sysroot's path, kept for the steps below.
armhf_setup() { bash scripts/setup-armhf.sh >build/armhf-sysroot.path; }
step "armhf sysroot" armhf_setup
sysroot=$(tail -n 1 build/armhf-sysroot.path)

jobs=${POCKETRON_JOBS:-$(nproc)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

# Each flavour is a preset of CMakePresets.json, built in build/<preset>.
for flavour in normal asan tsan; do
  step "$flavour configure" cmake --preset "$flavour"
  step "$flavour build" cmake --build --preset "$flavour" -j "$jobs"
  step "$flavour tests" ctest --preset "$flavour" -j "$jobs"
done

# The smooth scaler's plain loops alone, as a target without SSE2 or NEON runs them: its tests
# against the scalar references.
portable() {
  cmake --preset portable
  cmake --build --preset portable -j "$jobs" --target unit_transform_test
  build/portable/unit_transform_test --gtest_brief=1
}
step "plain scaling loops" portable

# The readers, parsers, scalers and drawing primitives on inputs libFuzzer makes up: 30 s each,
# as many at once as there are jobs.
step "fuzzing (30 s per target)" env POCKETRON_JOBS="$jobs" bash scripts/fuzz.sh 30

# What a packager builds: no tests, no benchmarks. Its Debian package is unpacked and its
# installed preview compared with the build tree's.
release() {
  cmake --preset release
  cmake --build --preset release -j "$jobs"
  rm -f build/release/pocketron_*.deb
  (cd build/release && cpack -G DEB)
  bash tests/install/package_test.sh build/release/pocketron_*_amd64.deb build/normal/pocketron-shell .
}
step "release build and Debian package" release

# The device's build: the toolkit's unit tests (its NEON kernels among them) under qemu-arm,
# and its Debian package unpacked and previewed under qemu-arm like the amd64 one.
armhf() {
  POCKETRON_JOBS=$jobs bash scripts/build-armhf.sh build/armhf
  ctest --preset armhf -j "$jobs"
  bash tests/install/package_test.sh build/armhf/pocketron_*_armhf.deb build/armhf/pocketron-shell . \
    qemu-arm -L "$sysroot"
}
step "armhf cross build, toolkit tests under qemu-arm, Debian package" armhf

# The emulated device (README, "The emulated device"): the armhf package installed with apt
# into a Debian 12 armhf system and booted in qemu-system-arm, where its boot test drives the
# console session through QMP; at most 5 min for the image and 20 min for the test. The base
# system under the package is made once per machine: configuring its packages under emulation
# takes far longer than this whole run may (see the README's figures), so the step runs where
# that base is cached and otherwise says it did not run (POCKETRON_DEVICE_BASE=make makes the
# base here first).
device() {
  local limit=(timeout 300)
  [ "${POCKETRON_DEVICE_BASE:-}" = make ] && limit=()
  "${limit[@]}" bash scripts/device-image.sh build/armhf/pocketron_*_armhf.deb
  POCKETRON_DEVICE_TEST_LIMIT=1200 bash scripts/device-run.sh --test
}
if [ "${POCKETRON_DEVICE_BASE:-}" = make ] ||
  bash scripts/device-image.sh --cached-base build/armhf/pocketron_*_armhf.deb; then
  step "emulated device: image, boot test" device
else
  echo "emulated device: boot test NOT RUN: no cached armhf base system" \
    "(scripts/device-image.sh makes it once; POCKETRON_DEVICE_BASE=make makes it in this run)"
fi

benchmarks() {
  for b in build/normal/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    POCKETRON_BENCH_BRIEF=1 "$b" --benchmark_min_time=0.01
  done
}
step "benchmarks (one brief run each)" benchmarks
echo "all steps passed"
