#!/usr/bin/python3
"""Start-up to the first picture: a program beside its peer under one virtual X server.

Runs the two programs alternately (which goes first swaps every pair), each from its own start
to the line that says its first picture is on the screen, ends it with SIGTERM and pauses after
each exit. Prints the median ratio program / peer with its spread, the medians of both times,
and the resident size each had at its first picture.

  bench/startup_ratio.py [--build build/normal] [--pairs 15] [--pause 0.1]
                         [--program launcher|pocketron-shell] [--peer bare|bare-shortcut|launcher|...]
                         [--menu DIR] [--peer-menu DIR] [--peer-build DIR] [--cold]

The default peer is the bare SDL2 program (bench/bare/bare_sdl.cpp): the launcher's SDL start,
a centred 320 x 240 window, one filled frame and one line; bare-shortcut is the same program
taking the toolkit's shortcut too (an empty X Compose table while SDL starts). The launcher's first picture is its
main screen's dump line, written right after the start-up's Flips. With --menu the program
reads that menu tree instead of the demonstration one (the peer keeps the demonstration menu
unless --peer-menu names another), so two menus can be set side by side:
  bench/startup_ratio.py --peer launcher --menu /tmp/big
--peer-build takes the peer's program from another build (an earlier commit's, say):
  bench/startup_ratio.py --peer launcher --peer-build /tmp/old/build/normal
The programs keep their captions' sizes and pictures in their home's cache from one start to
the next, so every start but a side's first finds them there; --cold gives every start an
empty cache.
Runs from the repository root (skin, Menu, the stand-in mixer). Needs Xvfb and dbus-daemon.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARKERS = {"bare": "first frame shown", "bare-shortcut": "first frame shown",
           "launcher": "MainScreen ", "pocketron-shell": "MainScreen "}
BINARIES = {"bare": "bare_sdl", "bare-shortcut": "bare_sdl", "launcher": "launcher",
            "pocketron-shell": "pocketron-shell"}
# pocketron-shell writes the screens' lines, the dump line among them, only when asked to; the
# bare program takes the toolkit's empty Compose table when asked to.
ARGUMENTS = {"pocketron-shell": ["--trace"], "bare-shortcut": ["--empty-compose"]}


def start_daemon(argv, **kw):
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, **kw)
    line = proc.stdout.readline().strip()
    if not line:
        sys.exit("%s did not start" % argv[0])
    return proc, line


def start_bus_and_display(base, daemons, xvfb_args=()):
    """A private system bus and a 320x240 Xvfb, appended to daemons; their address and display."""
    conf = os.path.join(base, "bus.conf")
    with open(conf, "w") as f:
        f.write('<busconfig><listen>unix:path=%s/bus</listen><auth>EXTERNAL</auth>'
                '<policy context="default"><allow user="*"/><allow own="*"/>'
                '<allow send_type="method_call"/><allow send_destination="*"/>'
                '<allow receive_sender="*"/></policy></busconfig>\n' % base)
    bus, address = start_daemon(["dbus-daemon", "--config-file=" + conf, "--print-address=1",
                                 "--nofork"])
    daemons.append(bus)
    xvfb, display = start_daemon(["Xvfb", "-displayfd", "1", "-screen", "0", "320x240x24",
                                  "-nolisten", "tcp", *xvfb_args])
    daemons.append(xvfb)
    return address, display


def runtime_tree(base, name, menu):
    """A folder holding skin/ and Menu/ as the programs read them from their working folder."""
    tree = os.path.join(base, name)
    os.makedirs(tree)
    os.symlink(os.path.join(ROOT, "skin"), os.path.join(tree, "skin"))
    os.symlink(os.path.abspath(menu) if menu else os.path.join(ROOT, "Menu"), os.path.join(tree, "Menu"))
    return tree


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def one_run(argv, marker, cwd, env):
    """Milliseconds from the start to the marker line, and the resident size then."""
    binary = argv[0]
    t0 = time.monotonic()
    proc = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, bufsize=1)
    for line in proc.stdout:
        if line.startswith(marker):
            break
    else:
        proc.wait()
        sys.exit("%s ended (status %s) before its first picture" % (binary, proc.returncode))
    elapsed = (time.monotonic() - t0) * 1000.0
    rss = resident_kib(proc.pid)
    proc.send_signal(signal.SIGTERM)
    # The rest of the output is read so that no write blocks the exit.
    proc.stdout.read()
    if proc.wait(timeout=10) != 0:
        sys.exit("%s ended with status %s" % (binary, proc.returncode))
    return elapsed, rss


def spread(values):
    return min(values), max(values)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build/normal")
    ap.add_argument("--pairs", type=int, default=15)
    ap.add_argument("--pause", type=float, default=0.1)
    ap.add_argument("--program", default="launcher", choices=["launcher", "pocketron-shell"])
    # The peer may be the same program on another menu.
    ap.add_argument("--peer", default="bare", choices=sorted(BINARIES))
    ap.add_argument("--menu")
    ap.add_argument("--peer-menu")
    ap.add_argument("--peer-build")
    ap.add_argument("--cold", action="store_true")
    args = ap.parse_args()

    base = tempfile.mkdtemp(prefix="startup-ratio-")
    daemons = []
    try:
        address, display = start_bus_and_display(base, daemons)
        env = dict(os.environ)
        for name in ("MIXER_RECORD", "MIXER_STATUS", "MIXER_KILL", "MIXER_HANG", "XDG_RUNTIME_DIR"):
            env.pop(name, None)
        env.update({
            "DISPLAY": ":" + display,
            "SDL_VIDEODRIVER": "x11",
            "SDL_AUDIODRIVER": "dummy",
            "DBUS_SYSTEM_BUS_ADDRESS": address,
            "PATH": os.path.join(ROOT, "tests/fixtures/mixer") + ":" + env.get("PATH", "/usr/bin:/bin"),
            "MIXER_OUTPUT": os.path.join(ROOT, "tests/fixtures/mixer/pactl_null_sink.txt"),
        })
        sides = [
            (args.program, runtime_tree(base, "program", args.menu)),
            (args.peer, runtime_tree(base, "peer", args.peer_menu)),
        ]
        times = {0: [], 1: []}
        sizes = {0: [], 1: []}
        for i in range(args.pairs):
            order = (0, 1) if i % 2 == 0 else (1, 0)
            for side in order:
                name, tree = sides[side]
                # A home of each side's own: pocketron-shell keeps where it was left there.
                home = os.path.join(tree, "home")
                os.makedirs(home, exist_ok=True)
                if args.cold:
                    shutil.rmtree(os.path.join(home, ".cache"), ignore_errors=True)
                build = args.peer_build if side == 1 and args.peer_build else args.build
                argv = [os.path.abspath(os.path.join(build, BINARIES[name]))]
                ms, rss = one_run(argv + ARGUMENTS.get(name, []), MARKERS[name], tree,
                                  dict(env, HOME=home))
                times[side].append(ms)
                sizes[side].append(rss)
                time.sleep(args.pause)
        ratios = [a / b for a, b in zip(times[0], times[1])]
        label = args.program + (" (" + args.menu + ")" if args.menu else "")
        peer = args.peer + (" (" + args.peer_menu + ")" if args.peer_menu else "")
        peer += " (" + args.peer_build + ")" if args.peer_build else ""
        print("pairs: %d, pause %.2f s after each exit, %s caches"
              % (args.pairs, args.pause, "empty" if args.cold else "kept"))
        print("%s: median %.1f ms (%.1f-%.1f), resident %.1f MB at the first picture"
              % ((label, statistics.median(times[0])) + spread(times[0])
                 + (statistics.median(sizes[0]) / 1024.0,)))
        print("%s: median %.1f ms (%.1f-%.1f), resident %.1f MB at the first picture"
              % ((peer, statistics.median(times[1])) + spread(times[1])
                 + (statistics.median(sizes[1]) / 1024.0,)))
        q = statistics.quantiles(ratios, n=4) if len(ratios) >= 2 else [ratios[0]] * 3
        print("ratio %s / %s: median %.3f, quartiles %.3f-%.3f, range %.3f-%.3f"
              % ((args.program, args.peer, statistics.median(ratios), q[0], q[2]) + spread(ratios)))
        print("difference: median %.1f ms" % statistics.median(a - b for a, b in zip(times[0], times[1])))
    finally:
        for d in daemons:
            d.terminate()
            d.wait()
        shutil.rmtree(base, ignore_errors=True)


if __name__ == "__main__":
    main()
