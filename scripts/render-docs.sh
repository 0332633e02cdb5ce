#!/usr/bin/env bash
# Makes the pictures of docs/menu.md, docs/skin.md and docs/state.md with the shell's headless
# preview, and the checker's reports shown in them, from the example in docs/examples/ (a menu, a
# warm skin and a state folder), so that the documents show what the programs really do.
#   scripts/render-docs.sh          rewrite docs/pictures/*.png, docs/examples/check.txt and
#                                   docs/examples/state-check.txt
#   scripts/render-docs.sh --check  change nothing; fail if a committed file differs
# Either way it fails when a document quotes a report line the checker no longer prints.
# The programs are taken from build/normal unless POCKETRON_SHELL and POCKETRON_CHECK name them.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
mode=write
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: scripts/render-docs.sh [--check]" >&2; exit 2 ;;
esac
shell_bin=${POCKETRON_SHELL:-$repo/build/normal/pocketron-shell}
check_bin=${POCKETRON_CHECK:-$repo/build/normal/pocketron-check}
for bin in "$shell_bin" "$check_bin"; do
  [ -x "$bin" ] || { echo "render-docs: $bin is missing: build first" >&2; exit 2; }
done

# A working directory as the shell is started in: the default skin, the example's warm skin
# (with the default skin's fonts, as docs/skin.md tells authors to do) and the example menu.
work=$(mktemp -d /tmp/pocketron-docs-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/skin"
ln -s "$repo/skin/default" "$work/skin/default"
cp -R docs/examples/skin/sand "$work/skin/sand"
ln -s ../default/truetype "$work/skin/sand/truetype"
cp -R docs/examples/Menu "$work/Menu"
cp -R docs/examples/state "$work/state"
mkdir -p "$work/new"

# The bars are fixed, so that the pictures do not depend on the machine or the time.
bars=(--clock 09:41 --battery 80 --wifi 75 --volume 60)
preview() {  # preview OUT [options...]
  local out=$1
  shift
  (cd "$work" && "$shell_bin" --out "new/$out" "${bars[@]}" "$@" >/dev/null)
}
preview home
preview games --keys Right,K
preview sand --skin sand --keys Right
# The Arcade list folder of the Games page: two rows down, then a letter jump to the Ds.
preview arcade --keys Right,K,Right,K,Down,Down,Right
# The home page started from the example's state folder, which the preview only reads, and its
# Favourites and Recent pages at the end of the row.
preview state --state state
preview favourites --state state --keys Right,K
preview recent --state state --keys Right,Right,K
cp "$work/new/home/000.png" "$work/new/menu-home.png"
cp "$work/new/games/002.png" "$work/new/menu-games.png"
cp "$work/new/sand/001.png" "$work/new/skin-sand.png"
cp "$work/new/arcade/006.png" "$work/new/menu-list.png"
cp "$work/new/arcade/007.png" "$work/new/menu-list-jump.png"
cp "$work/new/state/000.png" "$work/new/state-home.png"
cp "$work/new/favourites/002.png" "$work/new/state-favourites.png"
cp "$work/new/recent/003.png" "$work/new/state-recent.png"
# The checker's report on the example, as docs/menu.md quotes it; status 1 would mean errors.
(cd "$work" && env -u SDL_VIDEODRIVER "$check_bin" --skin sand >new/check.txt)
# Its lines about the state folder, as docs/state.md quotes them.
(cd "$work" && env -u SDL_VIDEODRIVER "$check_bin" --skin sand --state state >new/state-all.txt)
grep '^state/' "$work/new/state-all.txt" >"$work/new/state-check.txt"

status=0
place() {  # place NEW TARGET
  local new=$work/new/$1 target=$2
  if [ "$mode" = check ]; then
    if ! cmp -s "$new" "$target"; then
      echo "render-docs: $target differs from what the programs make now; run scripts/render-docs.sh" >&2
      status=1
    fi
  else
    mkdir -p "$(dirname "$target")"
    cp "$new" "$target"
  fi
}
for picture in menu-home menu-games menu-list menu-list-jump skin-sand state-home \
  state-favourites state-recent; do
  place "$picture.png" "docs/pictures/$picture.png"
done
place check.txt docs/examples/check.txt
place state-check.txt docs/examples/state-check.txt
# The documents quote lines of those reports in ```text report blocks; each must still be printed.
for doc in docs/menu.md docs/skin.md docs/state.md; do
  [ -f "$doc" ] || continue
  report=$work/new/check.txt
  [ "$doc" = docs/state.md ] && report=$work/new/state-check.txt
  while IFS= read -r line; do
    if ! grep -qxF -- "$line" "$report"; then
      echo "render-docs: $doc quotes a line the checker does not print: $line" >&2
      status=1
    fi
  done < <(awk '/^```text report$/ { on = 1; next } /^```$/ { on = 0 } on' "$doc")
done
exit "$status"
