#!/usr/bin/env bash
# Sets up the machine, builds, and starts the launcher on the demonstration menu from the
# repository root. Where the machine lacks a system bus, a mixer or a display, it brings up a
# private bus, a PulseAudio server with a null sink, or a virtual X server for the launcher's
# lifetime. Without a display it writes the first screen to build/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
cmake -S . -B build/normal -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j "$(nproc)" --target launcher

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# System bus: the network-status client needs one to start.
if [ -z "${DBUS_SYSTEM_BUS_ADDRESS:-}" ] && [ ! -S /run/dbus/system_bus_socket ] &&
  [ ! -S /var/run/dbus/system_bus_socket ]; then
  cat >"$work/bus.conf" <<CONF
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
  dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=1 >"$work/bus.addr" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/bus.addr" ] && break; sleep 0.05; done
  export DBUS_SYSTEM_BUS_ADDRESS=$(head -n1 "$work/bus.addr")
  echo "started a private system bus at $DBUS_SYSTEM_BUS_ADDRESS"
fi

# Mixer: the title bar reads the volume at start and stops without one.
if ! LANG=C pactl list sinks 2>/dev/null | grep -q 'Volume:' &&
  ! LANG=C amixer get Master 2>/dev/null | grep -q 'Playback.*%'; then
  mkdir -m 700 -p "$work/pulse-home" "$work/pulse-run"
  HOME="$work/pulse-home" XDG_RUNTIME_DIR="$work/pulse-run" pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
    --load="module-null-sink sink_name=pocketron" \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse-run/native" \
    2>"$work/pulse.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -S "$work/pulse-run/native" ] && break; sleep 0.05; done
  export PULSE_SERVER="unix:$work/pulse-run/native"
  echo "started a PulseAudio server with a null sink"
fi

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
if [ -n "${DISPLAY:-}" ]; then
  "$root/build/normal/launcher"
  exit $?
fi

# No display: run under a virtual X server and keep the first screen as a picture.
Xvfb -displayfd 1 -screen 0 320x240x24 -nolisten tcp >"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
"$root/build/normal/launcher" >"$work/launcher.out" 2>&1 &
launcher=$!
pids+=($launcher)
win=$(timeout 10 xdotool search --sync --name '^vexilo$' | head -n1)
# The first screen is complete once the main screen has written its dump line.
for _ in $(seq 200); do grep -q '^MainScreen' "$work/launcher.out" && break; sleep 0.05; done
sleep 0.2
import -window "$win" "$root/build/screenshot.png"
echo "no display here: the launcher ran under a virtual X server;"
echo "its first screen is in $root/build/screenshot.png"
xdotool key --window "$win" Escape
wait "$launcher" || true
