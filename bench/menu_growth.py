#!/usr/bin/python3
"""How the programs' costs grow with the menu: first picture, resident size, a move's CPU.

For each number of entries, a generated tree whose home page is its big flat page
(bench/make_menu.py --flat-home), and for the demonstration menu beside it, launcher and
pocketron-shell are started in turn under one virtual X server and a private bus:

  first     milliseconds from the start to the first frame shown (a preloaded probe,
            bench/probe/first_frame_probe.c, says when the window first shows one; no
            diagnostic lines are asked for)
  resident  the resident size once the program is idle (pocketron-shell has laid out the whole
            menu then), MB
  move      the program's CPU (all threads, from the scheduler's counts) for one key: Right
            and Left in turn, one every 0.45 s; pocketron-shell's choice moves along the home page, launcher's menu does not
            move (it prints the key), ms

  bench/menu_growth.py [--build build/normal] [--sizes 500,1500,5000,15000,50000] [--reps 3]
                       [--trees /tmp/pocketron-growth] [--out build/menu_growth.json]

Every figure is the median of the repetitions, printed with its range and beside the same
program's on the demonstration menu in the same run (the ratio of medians); the runs of a size
and of the demonstration menu alternate. The JSON file holds every repetition; bench/plot_growth.py
draws it. Trees are made once into --trees and kept. Runs from the repository root after a build
(first_frame_probe is built with the benchmarks). Needs Xvfb, xdotool and dbus-daemon.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import startup_ratio  # noqa: E402  (the daemons and runtime trees it starts)

PROGRAMS = ["launcher", "pocketron-shell"]
KEY_GAP = 0.45
KEYS = 10


def tree_for(trees, entries):
    """A kept tree of the size, made the first time it is asked for."""
    folder = os.path.join(trees, "flat%d" % entries)
    done = os.path.join(folder, "made")
    if not os.path.exists(done):
        shutil.rmtree(folder, ignore_errors=True)
        subprocess.run([os.path.join(ROOT, "bench/make_menu.py"), "--flat-home", str(entries),
                        folder], check=True, stdout=subprocess.DEVNULL)
        open(done, "w").close()
    return os.path.join(folder, "Menu")


def cpu_ms(pid):
    """CPU time the process's threads have run so far (the scheduler's nanoseconds), in ms."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended meanwhile
    return total / 1e6


def settle(pid, quiet=0.6, most=600.0):
    """Waits until the process has used less than 1 ms of CPU over `quiet` seconds (its idle
    threads wake now and then)."""
    end = time.monotonic() + most
    samples = [(time.monotonic(), cpu_ms(pid))]
    while time.monotonic() < end:
        time.sleep(0.1)
        now = (time.monotonic(), cpu_ms(pid))
        samples.append(now)
        old = [s for s in samples if now[0] - s[0] >= quiet]
        if old and now[1] - old[-1][1] < 1.0:
            return
    sys.exit("the program never came to rest")


def one_run(binary, tree, env, probe):
    read_end, write_end = os.pipe()
    run_env = dict(env, LD_PRELOAD=probe, FIRST_FRAME_FD=str(write_end),
                   HOME=os.path.join(tree, "home"))
    os.makedirs(run_env["HOME"], exist_ok=True)
    t0 = time.monotonic()
    proc = subprocess.Popen([binary], cwd=tree, env=run_env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as marker:
        if not marker.readline():
            proc.wait()
            sys.exit("%s ended (status %s) before its first picture" % (binary, proc.returncode))
    first = (time.monotonic() - t0) * 1000.0
    settle(proc.pid)
    resident = startup_ratio.resident_kib(proc.pid) / 1024.0
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)],
                            env=env, capture_output=True, text=True).stdout.split()
    if not window:
        sys.exit("%s shows no window" % binary)
    before = cpu_ms(proc.pid)
    for k in range(KEYS):
        subprocess.run(["xdotool", "key", "--window", window[0], "Right" if k % 2 == 0 else "Left"],
                       env=env, check=True)
        time.sleep(KEY_GAP)
    settle(proc.pid, quiet=0.3)
    move = (cpu_ms(proc.pid) - before) / KEYS
    proc.send_signal(signal.SIGTERM)
    if proc.wait(timeout=20) != 0:
        sys.exit("%s ended with status %s" % (binary, proc.returncode))
    return {"first_ms": first, "resident_mb": resident, "move_ms": move}


def summary(values):
    return statistics.median(values), min(values), max(values)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build/normal")
    ap.add_argument("--sizes", default="500,1500,5000,15000,50000")
    ap.add_argument("--reps", type=int, default=3)
    ap.add_argument("--trees", default=os.path.join(tempfile.gettempdir(), "pocketron-growth"))
    ap.add_argument("--out", default="build/menu_growth.json")
    args = ap.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    probe = os.path.abspath(os.path.join(args.build, "bench/libfirst_frame_probe.so"))
    if not os.path.exists(probe):
        probe = os.path.abspath(os.path.join(args.build, "libfirst_frame_probe.so"))
    menus = {n: tree_for(args.trees, n) for n in sizes}

    base = tempfile.mkdtemp(prefix="menu-growth-")
    daemons = []
    runs = []
    try:
        address, display = startup_ratio.start_bus_and_display(base, daemons, ["-r"])
        env = dict(os.environ)
        for name in ("MIXER_RECORD", "MIXER_STATUS", "MIXER_KILL", "MIXER_HANG", "XDG_RUNTIME_DIR",
                     "LD_PRELOAD"):
            env.pop(name, None)
        env.update({
            "DISPLAY": ":" + display,
            "SDL_VIDEODRIVER": "x11",
            "SDL_AUDIODRIVER": "dummy",
            "DBUS_SYSTEM_BUS_ADDRESS": address,
            "PATH": os.path.join(ROOT, "tests/fixtures/mixer") + ":" + env.get("PATH", "/usr/bin:/bin"),
            "MIXER_OUTPUT": os.path.join(ROOT, "tests/fixtures/mixer/pactl_null_sink.txt"),
        })
        trees = {0: startup_ratio.runtime_tree(base, "demo", None)}
        for n in sizes:
            trees[n] = startup_ratio.runtime_tree(base, "flat%d" % n, menus[n])
        for n in sizes:
            for rep in range(args.reps):
                # The size and the demonstration menu in turn, which goes first swapping.
                order = [n, 0] if rep % 2 == 0 else [0, n]
                for program in PROGRAMS:
                    for entries in order:
                        binary = os.path.abspath(os.path.join(args.build, program))
                        r = one_run(binary, trees[entries], env, probe)
                        r.update(program=program, entries=entries, beside=n, rep=rep)
                        runs.append(r)
                        print("%-15s %6s entries: first %7.1f ms, resident %7.1f MB, move %6.2f ms"
                              % (program, entries or "demo", r["first_ms"], r["resident_mb"],
                                 r["move_ms"]), flush=True)
                        time.sleep(0.1)
    finally:
        for d in daemons:
            d.terminate()
            d.wait()
        shutil.rmtree(base, ignore_errors=True)

    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w") as f:
        json.dump({"sizes": sizes, "reps": args.reps, "runs": runs}, f, indent=1)
    print("\nmedian (range) per program and size, and the ratio to the demonstration menu's "
          "median in the same runs:")
    for program in PROGRAMS:
        for n in sizes:
            big = [r for r in runs if r["program"] == program and r["entries"] == n]
            demo = [r for r in runs if r["program"] == program and r["entries"] == 0
                    and r["beside"] == n]
            line = "%-15s %6d:" % (program, n)
            for key, unit in (("first_ms", "ms"), ("resident_mb", "MB"), ("move_ms", "ms")):
                m, lo, hi = summary([r[key] for r in big])
                d, dlo, dhi = summary([r[key] for r in demo])
                extra = " (+%.1f)" % (m - d) if key == "resident_mb" else ""
                line += "  %s %.1f %s (%.1f-%.1f) / demo %.1f (%.1f-%.1f) = %.2f%s" % (
                    key.split("_")[0], m, unit, lo, hi, d, dlo, dhi, m / d if d else 0, extra)
            print(line)
    print("written: %s" % args.out)


if __name__ == "__main__":
    main()
