#!/usr/bin/env bash
# Another project adds this checkout with add_subdirectory() and links vexilo and sysres: it
# configures, builds with our warnings as its own choice, and runs. The consumer's build tree is
# kept between runs, so that a second run builds only what changed.
#   embed_test.sh SOURCE_DIR BUILD_DIR GENERATOR CXX_COMPILER
set -euo pipefail
source=$1
build=$2
generator=$3
cxx=$4
cmake -S "$source/tests/build/embed" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOCKETRON_CHECKOUT="$source" >"$build.configure.log" 2>&1 || {
  cat "$build.configure.log"
  echo "the consumer project does not configure"
  exit 1
}
cmake --build "$build" --target consumer -j 2
out=$("$build/consumer")
if [ "$out" != "320x240 DIR=1" ]; then
  echo "the consumer printed '$out', not '320x240 DIR=1'"
  exit 1
fi
# An embedded build is the other project's: none of our tests, benchmarks or install rules.
for target in unit_event_test bench_frame_bench; do
  if cmake --build "$build" --target "$target" >/dev/null 2>&1; then
    echo "the embedded build has our target $target"
    exit 1
  fi
done
echo "embedded: vexilo and sysres build and link in another project"
