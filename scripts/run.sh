#!/usr/bin/env bash
# Sets up the machine, builds, and starts a program on the demonstration menu from the
# repository root: the launcher, or with --shell pocketron-shell (any further arguments are
# passed to it). Where the machine lacks a system bus, a mixer or a display, it brings up a
# private bus, a PulseAudio server with a null sink, or a virtual X server for the program's
# lifetime. Without a display it writes the first screen to build/screenshot.png, ends the
# program and ends with the program's status.
#
#   scripts/run.sh                      # launcher
#   scripts/run.sh --shell              # pocketron-shell
#   scripts/run.sh --shell --frame-budget 16
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
program=launcher
if [ "${1:-}" = --shell ]; then
  program=pocketron-shell
  shift
fi
args=("$@")
bash scripts/setup.sh
cmake -S . -B build/normal -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j 4 --target "$program"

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
  status=0
  "$root/build/normal/$program" "${args[@]}" || status=$?
  exit "$status"
fi

# No display: run under a virtual X server and keep the first screen as a picture.
Xvfb -displayfd 1 -screen 0 320x240x24 -nolisten tcp >"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
if [ "$program" = pocketron-shell ]; then
  # Its start-up line (the main screen's dump) is a diagnostic line; the state it keeps
  # belongs to this run only, so the picture is always the fresh home page.
  args=(--trace "${args[@]}")
  export XDG_STATE_HOME="$work/state"
fi
"$root/build/normal/$program" "${args[@]}" >"$work/program.out" 2>&1 &
app=$!
pids+=($app)

# Shows what the program wrote and ends with its status, when it ended before its first screen.
endedEarly() {
  local status=0
  wait "$app" || status=$?
  echo "$program ended before its first screen was shown, with status $status; its output:" >&2
  cat "$work/program.out" >&2
  [ "$status" -eq 0 ] && status=1
  exit "$status"
}

# pocketron-shell names its window; launcher keeps the toolkit's title.
title=vexilo
[ "$program" = pocketron-shell ] && title=Pocketron
# The window, then the first screen, which is complete once the main screen has written its
# dump line; each wait ends at once if the program ends.
win=
for _ in $(seq 200); do
  kill -0 "$app" 2>/dev/null || endedEarly
  win=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1 || true)
  [ -n "$win" ] && break
  sleep 0.05
done
if [ -z "$win" ]; then
  echo "$program showed no window within 10 s; its output:" >&2
  cat "$work/program.out" >&2
  exit 1
fi
for _ in $(seq 200); do
  grep -q '^MainScreen' "$work/program.out" && break
  kill -0 "$app" 2>/dev/null || endedEarly
  sleep 0.05
done
sleep 0.2
import -window "$win" "$root/build/screenshot.png"
echo "no display here: $program ran under a virtual X server;"
echo "its first screen is in $root/build/screenshot.png"
# Only a key press: the launcher quits on it, and a release would go to a window already gone.
# Escape is the menu key of pocketron-shell, which ends on SIGTERM instead.
if [ "$program" = launcher ]; then
  xdotool keydown --window "$win" Escape
else
  kill -TERM "$app"
fi
status=0
wait "$app" || status=$?
if [ "$status" -ne 0 ]; then
  echo "$program ended with status $status; its output:" >&2
  cat "$work/program.out" >&2
fi
exit "$status"
