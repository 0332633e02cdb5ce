#!/usr/bin/env bash
# Installs everything that building, running and testing need, and places the
# skin's fonts. Safe to run any number of times.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-gfx-dev
  libsdbus-c++-dev libsystemd-dev libutf8proc-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format-14
  xvfb xdotool x11-apps imagemagick libx11-dev
  dbus dbus-daemon python3-dbus python3-gi python3-dbusmock network-manager
  pulseaudio pulseaudio-utils alsa-utils
  librsvg2-bin
  strace python3-matplotlib
  ttf-bitstream-vera fonts-noto-mono fonts-noto-cjk
)
# npm comes with the machine's Node.js; Debian's npm package conflicts with it.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

fonts=skin/default/truetype
mkdir -p "$fonts"
place() { # source, name in the skin
  [ -s "$fonts/$2" ] || cp "$1" "$fonts/$2"
}
place /usr/share/fonts/truetype/ttf-bitstream-vera/VeraMono.ttf VeraMono.ttf
place /usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf NotoSansMono-Regular.ttf
# FreeType recognises the collection by its content, so the .ttf name works.
place /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc NotoSansCJK-Regular.ttf

# Varela Round travels with its licence (SIL Open Font License), which the package installs.
if [ ! -s "$fonts/VarelaRound-Regular.ttf" ] || [ ! -s "$fonts/VarelaRound-OFL.txt" ]; then
  tmp=$(mktemp -d)
  (cd "$tmp" && npm pack --silent @expo-google-fonts/varela-round@0.4.1 >/dev/null &&
    tar -xzf expo-google-fonts-varela-round-*.tgz package/400Regular/VarelaRound_400Regular.ttf \
      package/LICENSE_FONT)
  cp "$tmp/package/400Regular/VarelaRound_400Regular.ttf" "$fonts/VarelaRound-Regular.ttf"
  cp "$tmp/package/LICENSE_FONT" "$fonts/VarelaRound-OFL.txt"
  rm -rf "$tmp"
fi
