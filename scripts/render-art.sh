#!/usr/bin/env bash
# Draws the default skin's system pictures again from their source, skin/default/art/draw_art.py,
# and the demonstration menu's entry pictures from skin/default/art/draw_menu_art.py (plain
# Python 3, standard library only). The PNGs are committed; the programs load those.
#   scripts/render-art.sh          rewrite every picture under skin/default and Menu
#   scripts/render-art.sh --check  change nothing; fail if a committed picture differs from
#                                  what the sources draw, or the corner strip is not exact
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
/usr/bin/python3 skin/default/art/draw_art.py "$@" skin/default || status=$?
/usr/bin/python3 skin/default/art/draw_menu_art.py "$@" Menu || status=$?
exit "$status"
