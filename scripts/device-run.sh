#!/usr/bin/env bash
# Boots the emulated device (scripts/device-image.sh) in qemu-system-arm: the virt machine with a
# Cortex-A15, a 320 x 240 virtio-gpu screen, a virtio keyboard for the buttons, and the image's
# root disk behind a copy-on-write layer, so the image itself never changes.
#   scripts/device-run.sh [IMAGE]          shows the screen in a window where there is a display
#                                          (else none), the serial line's root shell on the terminal
#   scripts/device-run.sh --test [IMAGE]   the boot test (below); ends 0 when every check passed
# IMAGE defaults to the one scripts/device-image.sh made last (build/device/image). The run's
# files are in build/device/run: qmp.sock (QMP: keys with send-key, pictures with screendump,
# the power button with system_powerdown), serial.sock, and the test's pictures and log.
#
# POCKETRON_DEVICE_COMMANDS=FILE makes --test run FILE's commands, one a line, in the guest's
# root shell instead and print what each printed, for finding out why.
# The test (scripts/device.py test; README, "The emulated device"): boots with a second disk
# holding a test menu, which the image's pocketron-device-test unit copies to the user's data
# place before the session starts, and a third one on which the guest hands the preview's
# pictures over; waits for the shell's first picture; compares the screen with the headless
# preview's pictures made inside the guest by the same package after the same keys; checks the
# console session (seat0's session on tty1, the shell the screen's DRM master, tty1's keyboard
# off); moves, enters a sub-menu, goes back, runs a script that writes a file and ends, and
# comes back; checks the battery, both volume keys and "not connected" in the title bar; kills
# the shell and checks the session starts it again and leaves the terminal as it found it;
# measures the shell's start-up beside a bare SDL program in the guest; and presses the power
# button, after which the machine must power itself off. It stops after
# POCKETRON_DEVICE_TEST_LIMIT seconds (default 1200) wherever it is.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=run
case ${1:-} in
  --test) mode=test; shift ;;
  --install) mode=install; shift ;;  # scripts/device-image.sh: DEB IMAGE
esac
cpus=${POCKETRON_DEVICE_JOBS:-2}
run=build/device/run
mkdir -p "$run"
run=$(realpath "$run")

if [ "$mode" = install ]; then
  deb=$1
  image=$2
else
  image=${1:-build/device/image}
  if [ ! -e "$image" ]; then
    echo "device-run: no image $image: run scripts/device-image.sh first" >&2
    exit 1
  fi
  image=$(realpath "$image")
fi
# The kernel and the initial RAM disk lie beside the image (scripts/device-image.sh takes them
# out of its /boot).
kernel=${image%.img}.vmlinuz
initrd=${image%.img}.initrd

rm -f "$run"/*.sock "$run"/*.ppm "$run"/extra.img "$run"/exchange.img
disk=$image
extra=()
if [ "$mode" != install ]; then
  # Every boot starts from the image as it was made.
  rm -f "$run/root.qcow2"
  qemu-img create -q -f qcow2 -F raw -b "$image" "$run/root.qcow2"
  disk=$run/root.qcow2
fi
if [ "$mode" = test ]; then
  # The test disk: the test menu and the bare SDL program for the start-up comparison.
  rm -rf "$run/extra"
  mkdir -p "$run/extra/Menu/10_Home/50_Sub"
  printf '#!/bin/sh\n# Writes a file and ends.\necho "written by the menu" >"$HOME/device-test-ran"\n' \
    >"$run/extra/Menu/10_Home/10_Write.sh"
  printf '#!/bin/sh\necho one\n' >"$run/extra/Menu/10_Home/50_Sub/10_One.sh"
  printf '#!/bin/sh\necho two\n' >"$run/extra/Menu/10_Home/50_Sub/20_Two.sh"
  chmod 755 "$run"/extra/Menu/10_Home/*.sh "$run"/extra/Menu/10_Home/50_Sub/*.sh
  sysroot=$(bash scripts/setup-armhf.sh)
  arm-linux-gnueabihf-g++ -O2 -std=c++20 --sysroot="$sysroot" -I"$sysroot/usr/include/SDL2" \
    -D_REENTRANT bench/bare/bare_sdl.cpp -o "$run/extra/bare_sdl" -lSDL2
  mke2fs -q -t ext4 -L pocketron-test -d "$run/extra" "$run/extra.img" 64M
  # The exchange disk: the guest writes the preview's pictures on it, raw, for the test to read
  # (the serial line is too slow for them).
  truncate -s 8M "$run/exchange.img"
  extra=(-drive "if=none,file=$run/extra.img,format=raw,id=extra,readonly=on"
    -device virtio-blk-device,drive=extra
    -drive "if=none,file=$run/exchange.img,format=raw,id=exchange,cache=writethrough"
    -device virtio-blk-device,drive=exchange,serial=exchange)
elif [ "$mode" = install ]; then
  rm -rf "$run/extra"
  mkdir -p "$run/extra"
  cp "$deb" "$run/extra/"
  cp -r scripts/device-guest "$run/extra/guest"
  mke2fs -q -t ext4 -L pocketron-pkg -d "$run/extra" "$run/extra.img" 256M
  extra=(-drive "if=none,file=$run/extra.img,format=raw,id=extra,readonly=on"
    -device virtio-blk-device,drive=extra)
fi

display=(-display none)
serial=(-chardev "socket,id=serial,path=$run/serial.sock,server=on,wait=off" -serial chardev:serial)
if [ "$mode" = run ]; then
  [ -n "${DISPLAY:-}" ] && display=(-display gtk)
  serial=(-serial mon:stdio)
fi
cmdline="root=LABEL=pocketron rw console=ttyAMA0 quiet loglevel=3 systemd.show_status=false"
[ "$mode" = test ] && cmdline+=" pocketron.test"
# virtio 1.0 devices (the screen and keyboard drivers need it; qemu makes the older kind by
# default on this bus).
qemu=(qemu-system-arm -M virt -cpu cortex-a15 -smp "$cpus" -m 1024 -nic none -no-reboot
  -global virtio-mmio.force-legacy=false
  -kernel "$kernel" -initrd "$initrd"
  -append "$cmdline"
  -drive "if=none,file=$disk,format=$([ "$disk" = "$image" ] && echo raw || echo qcow2),id=root,cache=unsafe"
  -device virtio-blk-device,drive=root "${extra[@]}"
  -device virtio-gpu-device,xres=320,yres=240 -device virtio-keyboard-device
  "${display[@]}" -qmp "unix:$run/qmp.sock,server=on,wait=off" "${serial[@]}")

case $mode in
  run)
    echo "device-run: QMP on $run/qmp.sock; the serial line's root shell follows (Ctrl-A X ends qemu)" >&2
    exec "${qemu[@]}"
    ;;
  install)
    exec /usr/bin/python3 scripts/device.py install "$run" -- "${qemu[@]}"
    ;;
  test)
    exec timeout -k 10 "${POCKETRON_DEVICE_TEST_LIMIT:-1200}" \
      /usr/bin/python3 scripts/device.py test "$run" -- "${qemu[@]}"
    ;;
esac
