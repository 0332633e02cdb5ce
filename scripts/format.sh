#!/usr/bin/env bash
# Formats every C and C++ source of the repository with the root .clang-format; with --check it
# changes nothing and fails, naming each line, when a source is not formatted (CI runs this).
# The tool is clang-format 14, the version Debian 12 ships (package clang-format-14, installed
# by scripts/setup.sh): other versions break some lines differently, so the version is named.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=clang-format-14
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "$tool is missing: run scripts/setup.sh" >&2
  exit 2
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
else
  mapfile -t files < <(find src tests bench -name '*.c' -o -name '*.cc' -o -name '*.cpp' \
    -o -name '*.h' -o -name '*.hpp' | sort)
fi
if [ "${1:-}" = --check ]; then
  "$tool" --dry-run --Werror "${files[@]}"
else
  "$tool" -i "${files[@]}"
fi
