#!/usr/bin/env bash
# Configuring a build whose skin has no fonts (as a fresh clone has before scripts/setup.sh)
# stops at once and names the set-up script, instead of failing only when cpack installs.
#   fonts_needed_test.sh SOURCE_DIR BUILD_DIR GENERATOR
set -euo pipefail
source=$1
build=$2
generator=$3
rm -rf "$build"
trap 'rm -rf "$build"' EXIT
if out=$(cmake -S "$source" -B "$build" -G "$generator" -DPOCKETRON_SKIN=no-such-skin \
  -DPOCKETRON_TESTS=OFF -DPOCKETRON_BENCH=OFF 2>&1); then
  echo "configuring without fonts succeeded"
  exit 1
fi
# CMake wraps its messages; read the error as one line.
said=$(tr -s ' \n' ' ' <<<"$out")
want='skin/no-such-skin/truetype/VarelaRound-Regular.ttf is missing: run `bash scripts/setup.sh` first'
if ! grep -qF "$want" <<<"$said"; then
  echo "the error does not name the missing font and scripts/setup.sh:"
  echo "$out"
  exit 1
fi
echo "configuring without fonts stops and names scripts/setup.sh"
