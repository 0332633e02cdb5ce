#!/usr/bin/env bash
# Installs what the armhf cross build needs and prints the sysroot's path. Safe to run any
# number of times.
#  - the cross compiler and qemu-user, as ordinary amd64 packages;
#  - a sysroot of Debian's armhf development packages, unpacked with `dpkg -x` into
#    $POCKETRON_ARMHF_SYSROOT (default /var/cache/pocketron/armhf-sysroot). Installing the
#    armhf packages into the system instead (multiarch) works too, but on this release it
#    upgrades some amd64 packages to the current point release. The sysroot touches nothing:
#    the armhf package lists are read into a private apt state beside it, so the machine's
#    dpkg does not even learn of the armhf architecture.
set -euo pipefail
cd "$(dirname "$0")/.."

sysroot=${POCKETRON_ARMHF_SYSROOT:-/var/cache/pocketron/armhf-sysroot}
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
apt_env=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive)

tools=(g++-arm-linux-gnueabihf qemu-user dpkg-dev)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  "${apt_env[@]}" apt-get update -q >&2
  "${apt_env[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi

# The development packages the build links against; their dependencies are resolved by apt.
roots=(libc6-dev libstdc++-12-dev libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-gfx-dev
  libsdbus-c++-dev libsystemd-dev libutf8proc-dev libgtest-dev libgmock-dev libbenchmark-dev)
# The packages of the libraries the programs load: laid out as package trees with their control
# files as well, so that dpkg-shlibdeps can read their symbols (packaging/deb-depends.sh).
runtime=(libc6 libgcc-s1 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0
  libsdl2-gfx-1.0-0 libsdbus-c++1 libsystemd0 libutf8proc2)
stamp="$sysroot/.pocketron-packages"
want="${roots[*]} / ${runtime[*]}"
# One set-up at a time: test runs of several worktrees may start together.
lock="$(dirname "$sysroot")/.armhf-setup.lock"
"${sudo_cmd[@]}" mkdir -p "$(dirname "$sysroot")"
"${sudo_cmd[@]}" touch "$lock"
exec 9<"$lock"
flock 9
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  echo "$sysroot"
  exit 0
fi

# apt with the machine's sources but its own lists and cache, for both architectures.
state="$(dirname "$sysroot")/apt-armhf"
"${sudo_cmd[@]}" mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
apt_opts=(-o "APT::Architectures::=amd64" -o "APT::Architectures::=armhf"
  -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache")
"${apt_env[@]}" apt-get "${apt_opts[@]}" update -q >&2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The whole dependency closure: every armhf package, and the architecture-independent ones
# (headers such as the X11 protocol files) that armhf packages depend on.
apt-cache "${apt_opts[@]}" depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${roots[@]/%/:armhf}" 2>/dev/null |
  grep -v '^[ <]' | sort -u >"$work/closure"
grep ':armhf$' "$work/closure" >"$work/download" || true
grep -v ':' "$work/closure" | while read -r p; do
  arch=$(apt-cache "${apt_opts[@]}" show --no-all-versions "$p" 2>/dev/null | awk '/^Architecture:/ {print $2; exit}')
  if [ "$arch" = all ]; then echo "$p"; fi
done >>"$work/download"
mkdir -p "$work/debs"
(cd "$work/debs" && xargs apt-get "${apt_opts[@]}" download -q <"$work/download" >&2)

"${sudo_cmd[@]}" rm -rf "$sysroot"
"${sudo_cmd[@]}" mkdir -p "$sysroot"
for deb in "$work"/debs/*.deb; do
  "${sudo_cmd[@]}" dpkg -x "$deb" "$sysroot"
done
# Absolute symbolic links (libfoo.so -> /lib/...) point into this machine; point them into the
# sysroot instead.
find "$sysroot" -type l -lname '/*' -print0 | while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  "${sudo_cmd[@]}" ln -sfn "$sysroot$target" "$link"
done
for p in "${runtime[@]}"; do
  deb=$(ls "$work"/debs/"${p}"_*_armhf.deb)
  "${sudo_cmd[@]}" mkdir -p "$sysroot/.packages/$p"
  "${sudo_cmd[@]}" dpkg -x "$deb" "$sysroot/.packages/$p"
  "${sudo_cmd[@]}" dpkg-deb -e "$deb" "$sysroot/.packages/$p/DEBIAN"
done
echo "$want" | "${sudo_cmd[@]}" tee "$stamp" >/dev/null
echo "$sysroot"
