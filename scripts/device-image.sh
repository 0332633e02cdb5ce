#!/usr/bin/env bash
# Builds the emulated device: a bootable Debian 12 armhf disk image with the project's armhf
# package installed, and prints the image's path last.
#   scripts/device-image.sh [--cached-base] [PACKAGE.deb]
# PACKAGE.deb: the newest build/armhf/pocketron_*_armhf.deb by default, made by
# scripts/build-armhf.sh when there is none. --cached-base only says (status 0, else 1) whether
# the base system for that package is made already.
# Nothing on this machine changes but the cache folder: no foreign architecture is added to its
# dpkg and no binfmt handler is registered.
#  1. The base system, made once per machine and kept in $POCKETRON_DEVICE_CACHE
#     (default /var/cache/pocketron/device), named by a hash of what goes into it:
#     - debootstrap --foreign downloads and unpacks the armhf packages here (it runs no armhf
#       program);
#     - mke2fs -d turns the folder into an ext4 file system, the whole disk (no partition table:
#       qemu loads the kernel and the initial RAM disk from it, scripts/device-run.sh);
#     - qemu-system-arm boots Debian's armmp kernel on it with a small initial RAM disk made here
#       from the kernel's own modules and a static busybox, and debootstrap's second stage then
#       configures every package inside the emulator; the same boot adds the user `pocket`, who
#       logs in on the first console by itself, and a root shell on the serial line, which the
#       boot test talks to.
#  2. The device image: a copy of the base, booted once more with the package on a second disk,
#     where apt installs it and `systemctl --global enable` makes pocketron-session the user's
#     session. Kept beside the base, named by the package's hash.
# POCKETRON_DEVICE_JOBS: the emulated processors (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD

cache=${POCKETRON_DEVICE_CACHE:-/var/cache/pocketron/device}
mirror=${POCKETRON_DEVICE_MIRROR:-http://deb.debian.org/debian}
suite=bookworm
cpus=${POCKETRON_DEVICE_JOBS:-2}
say() { echo "device-image: $*" >&2; }

cached_only=0
[ "${1:-}" = --cached-base ] && { cached_only=1; shift; }
deb=${1:-}
if [ -z "$deb" ]; then
  deb=$(ls -t build/armhf/pocketron_*_armhf.deb 2>/dev/null | head -1 || true)
  [ -n "$deb" ] || deb=$(bash scripts/build-armhf.sh build/armhf | tail -1)
fi
[ -f "$deb" ] || { say "no package $deb"; exit 1; }
deb=$(realpath "$deb")

# What the device runs beside the package: the kernel and systemd, logind for the console
# session, a mixer (PulseAudio over ALSA, with both command-line clients), a network daemon,
# Mesa for SDL's kmsdrm driver (EGL on GBM; without a 3-D host it draws in software), and a
# static busybox for the small RAM disk of the second stage.
packages=(busybox-static systemd systemd-sysv udev dbus libpam-systemd kmod procps linux-image-armmp initramfs-tools
  zstd pulseaudio pulseaudio-utils alsa-utils network-manager
  libgl1-mesa-dri libegl1 libegl-mesa0 libgles2 libgbm1)
# The package's own dependencies, so that apt installs it without a network: their first
# alternatives, without versions (the system bus is dbus, above).
for dep in $(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/ //g'); do
  case $dep in *dbus-system-bus) ;; *) packages+=("$dep") ;; esac
done
packages=($(printf '%s\n' "${packages[@]}" | sort -u))

# The kernel and the initial RAM disk that the image's /boot holds, as IMAGE.vmlinuz and
# IMAGE.initrd beside it (qemu loads them; reading them needs no mount).
boot_files() { # image prefix
  local names kernel initrd
  names=$(debugfs -R 'ls -p /boot' "$1" 2>/dev/null | awk -F/ '{print $6}')
  kernel=$(grep '^vmlinuz-' <<<"$names" | sort -V | tail -1)
  initrd=$(grep '^initrd.img-' <<<"$names" | sort -V | tail -1)
  [ -n "$kernel" ] && [ -n "$initrd" ] || { say "no kernel or initial RAM disk in $1's /boot"; exit 1; }
  debugfs -R "dump /boot/$kernel $2.vmlinuz" "$1" >/dev/null 2>&1
  debugfs -R "dump /boot/$initrd $2.initrd" "$1" >/dev/null 2>&1
}

key=$( (
  echo "$suite ${packages[*]}"
  sed -n '/^# ---- base/,/^# ---- end of base/p' "$0"
  cat scripts/device-stage2.sh
) | sha256sum | cut -c1-16)
base=$cache/base-$key.img
if [ "$cached_only" = 1 ]; then
  [ -f "$base" ]
  exit
fi
tools=(debootstrap qemu-system-arm qemu-utils e2fsprogs cpio)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi
[ "$(id -u)" -eq 0 ] || { say "must run as root (debootstrap and mke2fs -d keep the files' owners)"; exit 1; }

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

# ---- base
if [ ! -f "$base" ]; then
  say "making the base system $base (once per machine)"
  work=$(mktemp -d "$cache/work.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  root=$work/root
  mkdir -p "$cache/debs"
  started=$SECONDS
  debootstrap --foreign --arch=armhf --variant=minbase --cache-dir="$cache/debs" \
    --include="$(IFS=,; echo "${packages[*]}")" "$suite" "$root" "$mirror" >"$work/stage1.log" 2>&1 ||
    { tail -20 "$work/stage1.log" >&2; exit 1; }
  say "first stage: $((SECONDS - started)) s"

  # The kernel and the modules the small RAM disk needs to find and mount the root disk.
  kdeb=$(ls "$root"/var/cache/apt/archives/linux-image-[0-9]*-armmp_*.deb | head -1)
  mkdir "$work/kernel"
  dpkg-deb -x "$kdeb" "$work/kernel"
  kver=$(ls "$work/kernel/lib/modules")
  ramdisk=$work/ramdisk
  mkdir -p "$ramdisk"/{bin,dev,proc,sys,newroot,modules}
  dpkg-deb -x "$(ls "$root"/var/cache/apt/archives/busybox-static_*.deb)" "$work/busybox"
  cp "$work/busybox/bin/busybox" "$ramdisk/bin/busybox"
  for m in virtio_mmio virtio_blk crc16 mbcache jbd2 crc32c_generic libcrc32c ext4; do
    f=$(find "$work/kernel/lib/modules/$kver" -name "$m.ko*" | head -1)
    [ -n "$f" ] && cp "$f" "$ramdisk/modules/"
  done
  cat >"$ramdisk/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
for m in virtio_mmio virtio_blk crc16 mbcache jbd2 crc32c_generic libcrc32c ext4; do
  [ -f /modules/$m.ko ] && insmod /modules/$m.ko
done
for i in $(seq 100); do [ -b /dev/vda ] && break; sleep 0.1; done
mount -t ext4 -o rw /dev/vda /newroot || { echo "stage2: no root disk"; poweroff -f; }
umount /proc /sys
mount --move /dev /newroot/dev
exec switch_root /newroot /bin/sh /pocketron-stage2.sh
EOF
  chmod 755 "$ramdisk/init"
  (cd "$ramdisk" && find . | cpio -o -H newc --quiet | gzip -1) >"$work/ramdisk.gz"

  cp scripts/device-stage2.sh "$root/pocketron-stage2.sh"
  # dpkg's fsync after every file is most of the emulated second stage's time; a machine that
  # fails meanwhile makes the base again anyway.
  mkdir -p "$root/etc/dpkg/dpkg.cfg.d"
  echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/pocketron-unsafe-io"
  mke2fs -q -t ext4 -L pocketron -d "$root" "$work/base.img" 3G
  say "second stage inside the emulator (its log: $work/stage2.log)"
  started=$SECONDS
  timeout 3600 qemu-system-arm -M virt -cpu cortex-a15 -smp "$cpus" -m 1024 -nographic -no-reboot -nic none \
    -kernel "$work/kernel/boot/vmlinuz-$kver" -initrd "$work/ramdisk.gz" \
    -append "console=ttyAMA0 panic=-1" \
    -drive if=none,file="$work/base.img",format=raw,cache=unsafe,id=root -device virtio-blk-device,drive=root \
    </dev/null >"$work/stage2.log" 2>&1 || true
  say "second stage: $((SECONDS - started)) s"
  if ! debugfs -R 'cat /var/lib/pocketron-stage2.done' "$work/base.img" 2>/dev/null | grep -q ok; then
    tail -40 "$work/stage2.log" >&2
    say "the second stage did not finish"
    exit 1
  fi
  # The journal of a file system that went off unmounted, replayed (status 1: it was).
  e2fsck -fy "$work/base.img" >"$work/fsck.log" 2>&1 || [ $? -le 1 ] || { cat "$work/fsck.log" >&2; exit 1; }
  boot_files "$work/base.img" "$work/base"
  mv "$work/base.vmlinuz" "${base%.img}.vmlinuz"
  mv "$work/base.initrd" "${base%.img}.initrd"
  mv "$work/base.img" "$base"
  rm -rf "$work"
  trap - EXIT
fi
# ---- end of base

# ---- the device image: the base with the package installed by apt inside the emulator.
dkey=$( (
  echo "$key"
  sha256sum "$deb" scripts/device-guest/* | cut -c1-64
) | sha256sum | cut -c1-16)
image=$cache/device-$dkey.img
if [ ! -f "$image" ]; then
  say "installing $(basename "$deb") into a copy of the base"
  work=$(mktemp -d "$cache/work.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cp --sparse=always "$base" "$work/device.img"
  cp "${base%.img}.vmlinuz" "$work/device.vmlinuz"
  cp "${base%.img}.initrd" "$work/device.initrd"
  started=$SECONDS
  bash scripts/device-run.sh --install "$deb" "$work/device.img"
  say "install boot: $((SECONDS - started)) s"
  # Older device images of this base are not used again.
  rm -f "$cache"/device-*.img "$cache"/device-*.vmlinuz "$cache"/device-*.initrd
  boot_files "$work/device.img" "$work/device"
  for f in img vmlinuz initrd; do mv "$work/device.$f" "${image%.img}.$f"; done
  rm -rf "$work"
  trap - EXIT
fi
mkdir -p build/device
ln -sfn "$image" build/device/image
echo "$image"
