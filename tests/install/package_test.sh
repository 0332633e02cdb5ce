#!/usr/bin/env bash
# Unpacks a Debian package into a throw-away root (dpkg -x, no chroot) and checks it: its control
# fields, its copyright file, and the installed pocketron-shell's headless preview, run from an
# empty working directory with an empty HOME, which must find the installed skin and menu and
# write the same pictures as the build tree's program run in the source tree.
#   package_test.sh PACKAGE.deb BUILD_SHELL SOURCE_DIR [RUNNER...]
# RUNNER runs both programs (qemu-arm -L SYSROOT for an armhf package and its build tree's
# program: SDL blends a little differently on each processor, so the pictures are compared
# within one architecture). The clock is fixed, so the two runs may straddle a minute.
set -euo pipefail
deb=$(realpath "$1")
build_shell=$(realpath "$2")
source=$(realpath "$3")
shift 3
runner=("$@")
keys=Right,Right,Return,Right,Return,A,Left
preview=(--keys "$keys" --clock 12:34)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "package: $*"; status=1; }

dpkg -x "$deb" "$work/root"
depends=$(dpkg-deb -f "$deb" Depends)
for want in 'libc6 (>= ' 'libstdc++6 (>= ' 'libsdl2-2.0-0 (>= ' 'libsdl2-ttf-2.0-0 (>= ' \
  'libsdl2-image-2.0-0 (>= ' 'libsdbus-c++1 (>= ' 'libutf8proc2 (>= ' ttf-bitstream-vera \
  fonts-noto-mono fonts-noto-cjk 'dbus-system-bus'; do
  [[ $depends == *"$want"* ]] || fail "Depends lacks $want: $depends"
done
[ -s "$work/root/usr/share/doc/pocketron/copyright" ] || fail "no usr/share/doc/pocketron/copyright"

mkdir "$work/cwd" "$work/home"
installed() { # runs the installed shell as a fresh login would: nothing but HOME and PATH
  (cd "$work/cwd" && env -i HOME="$work/home" PATH=/usr/bin:/bin \
    "${runner[@]}" "$work/root/usr/bin/pocketron-shell" "$@")
}
where=$(installed --where)
grep -qx "\* $work/root/usr/share/pocketron  (skin/default, Menu)" <<<"$where" ||
  fail "the installed data is not the one in use: $where"

installed "${preview[@]}" --out "$work/installed" >"$work/installed.out"
(cd "$source" && env -i HOME="$work/home" PATH=/usr/bin:/bin \
  "${runner[@]}" "$build_shell" "${preview[@]}" --out "$work/built" >"$work/built.out")
count=0
for picture in "$work"/built/*.png; do
  name=$(basename "$picture")
  if ! cmp -s "$picture" "$work/installed/$name"; then
    fail "$name differs from the build tree's"
    mkdir -p "$source/build/package-test"
    cp "$picture" "$source/build/package-test/built-$name"
    [ -e "$work/installed/$name" ] && cp "$work/installed/$name" "$source/build/package-test/installed-$name"
  fi
  count=$((count + 1))
done
[ "$count" -gt 1 ] || fail "the build tree's preview wrote $count pictures"
[ "$(ls "$work/installed" | wc -l)" -eq "$count" ] || fail "the installed preview wrote other files"
[ -z "$(find "$work/home" "$work/cwd" -mindepth 1)" ] || fail "the preview wrote into HOME or its working directory"
[ "$status" -eq 0 ] && echo "package $(basename "$deb"): unpacked, $count preview pictures as the build tree's"
exit "$status"
