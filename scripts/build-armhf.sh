#!/usr/bin/env bash
# The armhf cross build in one command: sets up the cross compiler, qemu-user and the armhf
# sysroot (scripts/setup-armhf.sh), configures with the armhf preset (cmake/armhf.cmake), builds
# the programs and the toolkit's unit tests, and makes the Debian package
# BUILD_DIR/pocketron_<version>_armhf.deb, whose path it prints last.
#   scripts/build-armhf.sh [BUILD_DIR [CMAKE_OPTION...]]     (BUILD_DIR: build/armhf)
# `ctest --test-dir BUILD_DIR` then runs the unit tests under qemu-arm. POCKETRON_JOBS caps the
# parallel jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/armhf}
[ "$#" -gt 0 ] && shift
jobs=${POCKETRON_JOBS:-$(nproc)}

sysroot=$(bash scripts/setup-armhf.sh)
export POCKETRON_ARMHF_SYSROOT=$sysroot
cmake --preset armhf -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
rm -f "$dir"/pocketron_*_armhf.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/pocketron_*_armhf.deb
