#!/usr/bin/env bash
# Prints the Debian dependencies of the libraries that ELF programs load, as dpkg-shlibdeps
# works them out from the libraries' symbols files ("libc6 (>= 2.34), libsdl2-2.0-0 (>= ...").
#   deb-depends.sh ARCH SYSROOT PROGRAM...
# With an empty SYSROOT the libraries are this machine's packages of ARCH. Otherwise they come
# from the package trees that scripts/setup-armhf.sh lays out in SYSROOT/.packages, read as a
# cross build for ARCH would.
set -euo pipefail
arch=$1
sysroot=$2
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps expects to run in a source package.
mkdir "$work/debian"
printf 'Source: pocketron\n\nPackage: pocketron\nArchitecture: any\n' >"$work/debian/control"

args=(-O)
for program in "$@"; do args+=("-e$(realpath "$program")"); done
run=(dpkg-shlibdeps)
if [ -n "$sysroot" ]; then
  for tree in "$sysroot"/.packages/*/; do args+=("-S${tree%/}"); done
  run=(dpkg-architecture -a "$arch" -f -c dpkg-shlibdeps)
fi
if ! out=$(cd "$work" && "${run[@]}" "${args[@]}" 2>"$work/errors"); then
  cat "$work/errors" >&2
  exit 1
fi
sed -n 's/^shlibs:Depends=//p' <<<"$out"
