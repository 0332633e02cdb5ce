#!/bin/sh
# See pocketron-device-test.service.
set -eu
mkdir -p /run/pocketron-test
mountpoint -q /run/pocketron-test || mount -o ro LABEL=pocketron-test /run/pocketron-test
data=/home/pocket/.local/share/pocketron
rm -rf "$data/Menu" /home/pocket/device-test-ran
mkdir -p "$data"
cp -r /run/pocketron-test/Menu "$data/"
chown -R pocket:pocket /home/pocket/.local
install -m 755 /run/pocketron-test/bare_sdl /usr/local/bin/bare_sdl
# The battery: the kernel's test battery (test_power) where the kernel has it. Debian's armmp
# kernel is built without it, so there the power-supply folder is replaced by one whose
# battery the test changes (as root: /run/pocketron-supplies/test_battery/uevent), with a
# charger beside it that the shell must pass over.
if ! modprobe test_power 2>/dev/null; then
  s=/run/pocketron-supplies
  mkdir -p "$s/test_ac" "$s/test_battery"
  echo Mains >"$s/test_ac/type"
  printf 'POWER_SUPPLY_NAME=test_ac\nPOWER_SUPPLY_ONLINE=1\n' >"$s/test_ac/uevent"
  echo Battery >"$s/test_battery/type"
  echo 50 >"$s/test_battery/capacity"
  printf 'POWER_SUPPLY_NAME=test_battery\nPOWER_SUPPLY_STATUS=Discharging\nPOWER_SUPPLY_CAPACITY=50\n' \
    >"$s/test_battery/uevent"
  mount --bind "$s" /sys/class/power_supply
fi
