#!/usr/bin/env bash
# Sets up the machine and checks the formatting, then builds and runs every test three times: a
# normal build, an AddressSanitizer + UndefinedBehaviorSanitizer build and a ThreadSanitizer
# build. Each fuzz target runs for 30 s. The armhf cross build runs the toolkit's unit tests
# under qemu-arm. Each benchmark runs once, briefly, only to show it still works.
# POCKETRON_JOBS caps the parallel jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# Every C and C++ source as the root .clang-format writes it (clang-format 14, Debian 12's).
echo "== formatting"
bash scripts/format.sh --check

sysroot=$(bash scripts/setup-armhf.sh)

jobs=${POCKETRON_JOBS:-$(nproc)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

for flavour in normal asan tsan; do
  dir=build/$flavour
  extra=()
  [ "$flavour" = asan ] && extra=(-DPOCKETRON_SANITIZE=ON -DPOCKETRON_BENCH=OFF)
  [ "$flavour" = tsan ] && extra=(-DPOCKETRON_TSAN=ON -DPOCKETRON_BENCH=OFF)
  echo "== $flavour build"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $flavour tests"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done

# The smooth scaler's plain loops alone, as a target without SSE2 or NEON runs them: its tests
# against the scalar references.
echo "== plain scaling loops"
cmake -S . -B build/portable -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXILO_VECTOR_KERNELS=OFF \
  -DPOCKETRON_BENCH=OFF >/dev/null
cmake --build build/portable -j "$jobs" --target unit_transform_test
build/portable/unit_transform_test --gtest_brief=1

# The readers, parsers, scalers and drawing primitives on inputs libFuzzer makes up: 30 s each,
# as many at once as there are jobs.
echo "== fuzzing (30 s per target)"
POCKETRON_JOBS=$jobs bash scripts/fuzz.sh 30

# What a packager builds: no tests, no benchmarks. Its Debian package is unpacked and its
# installed preview compared with the build tree's.
echo "== release build and Debian package"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOCKETRON_TESTS=OFF \
  -DPOCKETRON_BENCH=OFF >/dev/null
cmake --build build/release -j "$jobs"
rm -f build/release/pocketron_*.deb
(cd build/release && cpack -G DEB >/dev/null)
bash tests/install/package_test.sh build/release/pocketron_*_amd64.deb build/normal/pocketron-shell .

# The device's build: the toolkit's unit tests (its NEON kernels among them) under qemu-arm,
# and its Debian package unpacked and previewed under qemu-arm like the amd64 one. One test is
# left out: it holds that SDL's blend is the toolkit's reference arithmetic, which is this
# machine's SDL; SDL's ARM blitter rounds some blends otherwise, and the toolkit then leaves
# those blits to SDL (SurfaceBlend.BlitEqualsSdlsBlendOnRandomSurfaces, which runs, checks it).
echo "== armhf cross build, toolkit tests under qemu-arm, Debian package"
POCKETRON_JOBS=$jobs bash scripts/build-armhf.sh build/armhf
ctest --test-dir build/armhf --output-on-failure -j "$jobs" -E '^SurfaceBlend\.ReferenceEqualsSdlsBlend$'
bash tests/install/package_test.sh build/armhf/pocketron_*_armhf.deb build/armhf/pocketron-shell . \
  qemu-arm -L "$sysroot"

echo "== benchmarks (one brief run each)"
for b in build/normal/bench_*; do
  [ -x "$b" ] || continue
  POCKETRON_BENCH_BRIEF=1 "$b" --benchmark_min_time=0.01 >/dev/null
  echo "ran $(basename "$b")"
done
