#!/usr/bin/env bash
# pocketron-session with stand-in shells that fail or end on purpose. A second of the restart
# rules lasts 10 ms here (POCKETRON_SESSION_SECOND_MS), so the 60 s window is 0.6 s.
#   session_test.sh SESSION_SCRIPT
set -uo pipefail
session=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unit_ms=10
failed=0
fail() { echo "FAIL [$case]: $*"; failed=1; }

# The stand-in: records each start (time in ms and SDL_VIDEODRIVER) in $work/<case>/starts, then
# does the next step of STANDIN_PLAN: a status number, "segv" (killed by SIGSEGV), "wait"
# (says it is ready in $work/<case>/ready, waits for SIGTERM and ends with 0), or "run:MS:STATUS" (runs MS ms, then ends with STATUS).
cat >"$work/standin" <<'STANDIN'
#!/usr/bin/env bash
t=${EPOCHREALTIME//[!0-9]/}
echo "$((t / 1000)) ${SDL_VIDEODRIVER-unset} $*" >>"$STANDIN_DIR/starts"
read -ra plan <<<"$STANDIN_PLAN"
n=$(wc -l <"$STANDIN_DIR/starts")
step=${plan[n - 1]:-${plan[-1]}}
echo "stand-in run $n: $step"
case $step in
segv) kill -SEGV $$ ;;
wait)
  trap 'echo "stand-in got TERM"; exit 0' TERM
  touch "$STANDIN_DIR/ready"
  while :; do sleep 0.05; done
  ;;
run:*) IFS=: read -r _ ms st <<<"$step"; sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"; exit "$st" ;;
*) exit "$step" ;;
esac
STANDIN
chmod +x "$work/standin"

# Runs the session for one case with the given plan; sets status, out, err, starts, gaps (ms).
run() { # case plan [env assignments...]
  case=$1 plan=$2
  shift 2
  dir=$work/$case
  mkdir -p "$dir/state"
  env -i PATH=/usr/bin:/bin HOME="$dir" XDG_STATE_HOME="$dir/state" STANDIN_DIR="$dir" \
    STANDIN_PLAN="$plan" POCKETRON_SHELL="$work/standin" POCKETRON_SESSION_SECOND_MS=$unit_ms \
    "$@" bash "$session" --an-argument >"$dir/out" 2>"$dir/err"
  status=$?
  out=$(cat "$dir/out")
  err=$(cat "$dir/err")
  starts=$(wc -l <"$dir/starts" 2>/dev/null || echo 0)
  gaps=()
  local prev=
  while read -r t _; do
    [ -n "$prev" ] && gaps+=($((t - prev)))
    prev=$t
  done <"$dir/starts"
}
log_of() { cat "$work/$1/state/pocketron/session.log"; }

# Status 0 ends the session at once; the shell gets the session's arguments.
run ends "0"
[ "$status" -eq 0 ] || fail "status $status"
[ "$starts" -eq 1 ] || fail "$starts starts"
grep -q -- ' --an-argument$' "$work/ends/starts" || fail "arguments not passed on"

# A shell that always fails: started 5 times, pauses of at least 1, 2, 4, 8 s, then status 1 and
# the message on standard error.
run crashes "3"
[ "$status" -eq 1 ] || fail "status $status"
[ "$starts" -eq 5 ] || fail "$starts starts"
for i in 0 1 2 3; do
  least=$(((1 << i) * unit_ms))
  [ "${gaps[i]:-0}" -ge "$least" ] || fail "pause $i was ${gaps[i]:-?} ms, less than $least"
done
[[ $err == *"pocketron-shell ended with status 3, its failure number 5 within 60 s: giving up"* ]] ||
  fail "stderr: $err"
grep -q 'starting it again in 8 s' <<<"$(log_of crashes)" || fail "no 8 s pause in the log"
# Only the first start resumes what ran when the power went; a restart after a failure does not.
[ "$(grep -c -- ' --resume --an-argument$' "$work/crashes/starts")" -eq 1 ] &&
  head -n 1 "$work/crashes/starts" | grep -q -- ' --resume --an-argument$' ||
  fail "--resume not on the first start alone: $(cat "$work/crashes/starts")"

# Signals count as failures; a later status 0 still ends the session with 0.
run signals "segv segv 0"
[ "$status" -eq 0 ] || fail "status $status"
[ "$starts" -eq 3 ] || fail "$starts starts"
grep -q 'was ended by signal SEGV; starting it again in 2 s' <<<"$(log_of signals)" ||
  fail "log: $(log_of signals)"

# Failures further apart than the window never add up: 7 failures, each after 0.7 s of running,
# each followed by the shortest pause; then status 0.
run apart "run:700:1 run:700:1 run:700:1 run:700:1 run:700:1 run:700:1 run:700:1 0"
[ "$status" -eq 0 ] || fail "status $status"
[ "$starts" -eq 8 ] || fail "$starts starts"
[ "$(grep -c 'starting it again in 1 s' <<<"$(log_of apart)")" -eq 7 ] || fail "log: $(log_of apart)"

# Without a display the shell draws on the console; in an X session SDL chooses; a driver the
# user set is kept.
run console "0"
grep -q '^[0-9]* kmsdrm ' "$work/console/starts" || fail "$(cat "$work/console/starts")"
run x11 "0" DISPLAY=:5
grep -q '^[0-9]* unset ' "$work/x11/starts" || fail "$(cat "$work/x11/starts")"
run chosen "0" SDL_VIDEODRIVER=wayland
grep -q '^[0-9]* wayland ' "$work/chosen/starts" || fail "$(cat "$work/chosen/starts")"

# By hand everything goes to the log (the last session's kept beside it); under systemd to the
# journal's standard output and error.
[ -z "$out" ] || fail "by hand, standard output got: $out"
grep -q 'stand-in run 1: 0' <<<"$(log_of chosen)" || fail "the shell's output is not in the log"
run chosen "0" SDL_VIDEODRIVER=wayland
[ -s "$work/chosen/state/pocketron/session.log.1" ] || fail "the previous log was not kept"
run journal "1 0" JOURNAL_STREAM=8:1234
[ "$status" -eq 0 ] || fail "status $status"
[[ $out == *"stand-in run 1: 1"* && $out == *"starting it again in 1 s"* ]] || fail "stdout: $out"
[ ! -e "$work/journal/state/pocketron/session.log" ] || fail "a log file under systemd"

# SIGTERM to the session ends the running shell with SIGTERM and the session with its status.
case=term
mkdir -p "$work/term/state"
env -i PATH=/usr/bin:/bin HOME="$work/term" XDG_STATE_HOME="$work/term/state" \
  STANDIN_DIR="$work/term" STANDIN_PLAN=wait POCKETRON_SHELL="$work/standin" \
  POCKETRON_SESSION_SECOND_MS=$unit_ms bash "$session" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1000); do [ -e "$work/term/ready" ] && break; sleep 0.01; done
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "status $status"
grep -q 'stand-in got TERM' "$work/term/state/pocketron/session.log" || fail "the shell got no TERM"
[ "$(wc -l <"$work/term/starts")" -eq 1 ] || fail "started again after SIGTERM"

# The shell beside the script is found without POCKETRON_SHELL.
case=beside
mkdir -p "$work/beside/bin"
cp "$session" "$work/beside/bin/pocketron-session"
cp "$work/standin" "$work/beside/bin/pocketron-shell"
env -i PATH=/usr/bin:/bin HOME="$work/beside" STANDIN_DIR="$work/beside" STANDIN_PLAN=0 \
  bash "$work/beside/bin/pocketron-session" >/dev/null 2>&1
[ -s "$work/beside/starts" ] || fail "the shell beside the script did not run"

[ "$failed" -eq 0 ] && echo "session: all cases as expected"
exit "$failed"
