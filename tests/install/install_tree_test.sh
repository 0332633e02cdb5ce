#!/usr/bin/env bash
# Installs the build tree into a throw-away prefix and checks the installed file list: exactly
# the programs, the skin without its art sources, the fonts, the demonstration menu and the
# documents; nothing of the build tree, and no path of the build or source tree in any file.
#   install_tree_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null
cd "$root"

expected=$(mktemp -p "$root")
actual=$(mktemp -p "$root")
{
  for program in launcher pocketron-shell pocketron-check kitdemo pocketron-session; do
    [ -e "$build/$program" ] && echo "usr/bin/$program"
  done
  (cd "$source" && find skin/default Menu -path skin/default/art -prune -o \
    -path skin/default/truetype -prune -o -type f -print) | sed 's|^|usr/share/pocketron/|'
  for font in VarelaRound-Regular.ttf VarelaRound-OFL.txt VeraMono.ttf NotoSansMono-Regular.ttf \
    NotoSansCJK-Regular.ttf; do
    echo "usr/share/pocketron/skin/default/truetype/$font"
  done
  echo usr/share/doc/pocketron/copyright
  echo usr/lib/systemd/system/pocketron-session@.service
} | LC_ALL=C sort >"$expected"
find usr ! -type d | LC_ALL=C sort >"$actual"
status=0
if ! diff -u "$expected" "$actual"; then
  echo "the installed files differ from the expected list (- expected, + installed)"
  status=1
fi

# Debian's fonts are links to Debian's own files, which exist here.
for font in VeraMono.ttf NotoSansMono-Regular.ttf NotoSansCJK-Regular.ttf; do
  link=usr/share/pocketron/skin/default/truetype/$font
  target=$(readlink "$link" || true)
  case "$target" in
  /usr/share/fonts/*) [ -s "$target" ] || { echo "$link: $target does not exist"; status=1; } ;;
  *) echo "$link is not a link to a Debian font: '$target'"; status=1 ;;
  esac
done
# Menu scripts keep their permission to run.
[ -x usr/share/pocketron/Menu/10_Home/10_Games/10_Snake.sh ] || { echo "menu scripts lost x"; status=1; }

# No file may name the build or the source tree (debug information included).
for tree in "$(cd "$build" && pwd -P)" "$(cd "$source" && pwd -P)"; do
  if found=$(grep -rlF --no-messages "$tree" usr); then
    echo "installed files name $tree:"
    echo "$found"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "install tree: $(wc -l <"$actual") files as expected"
exit "$status"
