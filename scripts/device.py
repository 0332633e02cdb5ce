"""The emulated device's remote control, for scripts/device-image.sh and scripts/device-run.sh.

Talks to a running qemu-system-arm through two sockets: its QMP socket (keys, screen dumps,
power button) and its serial line, where the image logs root in for the boot test. Standard
library only.

  python3 scripts/device.py install RUNDIR             apt-installs the package on /dev/vdb
  python3 scripts/device.py test RUNDIR [--limit S]    the boot test (scripts/device-run.sh --test)
"""

import argparse
import base64
import json
import os
import re
import socket
import statistics
import struct
import subprocess
import sys
import threading
import time
import zlib

WIDTH, HEIGHT = 320, 240
BAR = 25  # the title bar's height: its clock and status are live


def say(text):
    print(f"device: {text}", file=sys.stderr, flush=True)


class Failure(Exception):
    pass


def connect(path, deadline):
    while True:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            s.connect(path)
            return s
        except OSError:
            s.close()
            if time.monotonic() > deadline:
                raise Failure(f"no socket {path}")
            time.sleep(0.1)


class Qmp:
    def __init__(self, path, deadline):
        self.sock = connect(path, deadline)
        self.buf = b""
        self._read()  # the greeting
        self.call("qmp_capabilities")

    def _read(self):
        while b"\n" not in self.buf:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise Failure("qemu closed its QMP socket")
            self.buf += chunk
        line, self.buf = self.buf.split(b"\n", 1)
        return json.loads(line)

    def call(self, name, **args):
        self.sock.sendall(json.dumps({"execute": name, "arguments": args}).encode() + b"\n")
        while True:
            reply = self._read()
            if "return" in reply:
                return reply["return"]
            if "error" in reply:
                raise Failure(f"QMP {name}: {reply['error']}")
            # events: not waited for

    def screen(self, path):
        self.call("screendump", filename=path)
        return read_ppm(path)

    def key(self, qcode):
        self.call("send-key", keys=[{"type": "qcode", "data": qcode}], **{"hold-time": 80})


class Serial:
    """The root shell on the serial line. Each command's output lies between two marks that
    the command line's own echo cannot hold."""

    def __init__(self, path, deadline, log):
        self.sock = connect(path, deadline)
        self.sock.settimeout(0.5)
        self.buf = b""
        self.count = 0
        self.log = log  # everything the line carried, for a failure's reader

    def _fill(self):
        try:
            chunk = self.sock.recv(65536)
        except socket.timeout:
            return
        if not chunk:
            raise Failure("qemu closed the serial line")
        self.log.write(chunk)
        self.log.flush()
        self.buf += chunk

    def wait_for(self, pattern, timeout):
        deadline = time.monotonic() + timeout
        rx = re.compile(pattern)
        while True:
            m = rx.search(self.buf)
            if m:
                self.buf = self.buf[m.end():]
                return m
            if time.monotonic() > deadline:
                tail = self.buf[-600:].decode(errors="replace")
                raise Failure(f"no {pattern!r} on the serial line within {timeout} s; last: {tail}")
            self._fill()

    def login(self, timeout):
        # The getty logs root in by itself; Return until a prompt answers a first command.
        deadline = time.monotonic() + timeout
        while True:
            self.sock.sendall(b"\r")
            try:
                self.wait_for(rb"root@[^\r\n]*# ", 5)
                break
            except Failure:
                if time.monotonic() > deadline:
                    raise
        self.run("stty -echo -onlcr cols 200; export TERM=dumb LANG=C.UTF-8; unset HISTFILE", 30)

    def run(self, command, timeout=60, check=True):
        self.count += 1
        n = self.count
        line = f"printf '@@%s@@\\n' B{n}; {command}; printf '@@%s %s@@\\n' E{n} $?\n"
        self.sock.sendall(line.encode())
        self.wait_for(rf"@@B{n}@@\r?\n".encode(), timeout)
        m = self.wait_for(rf"(?s)(.*?)@@E{n} (\d+)@@\r?\n".encode(), timeout)
        out, status = m.group(1).decode(errors="replace"), int(m.group(2))
        if check and status != 0:
            raise Failure(f"{command!r} ended with {status}: {out[-800:]}")
        return out if check else (status, out)


# ---- pictures


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not m:
        raise Failure(f"{path} is no PPM picture")
    w, h = int(m.group(1)), int(m.group(2))
    return w, h, data[m.end():m.end() + w * h * 3]


def read_png(data):
    """RGB rows of an 8-bit RGB or RGBA PNG, not interlaced: what the preview writes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("not a PNG picture")
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise Failure(f"PNG kind {depth}/{colour}/{interlace} is not read here")
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * bpp
    out, prev = bytearray(), bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                row[i] = (row[i] + a) & 255
            elif f == 2:
                row[i] = (row[i] + b) & 255
            elif f == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = row
        if bpp == 4:
            out += bytes(v for j, v in enumerate(row) if j % 4 != 3)
        else:
            out += row
    return w, h, bytes(out)


def rows(picture, y0, y1):
    w, _, rgb = picture
    return rgb[y0 * w * 3:y1 * w * 3]


def differing(a, b, y0=0, y1=HEIGHT):
    """Pixels that differ between two pictures in rows y0..y1-1 (None: sizes differ)."""
    if a[0] != b[0] or a[1] != b[1]:
        return None
    ra, rb = rows(a, y0, y1), rows(b, y0, y1)
    return sum(1 for i in range(0, len(ra), 3) if ra[i:i + 3] != rb[i:i + 3])


def write_ppm(path, picture):
    w, h, rgb = picture
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + rgb)


# ---- the machine


class Machine:
    """qemu-system-arm started from the command line given, with its two sockets."""

    def __init__(self, rundir, argv, boot_timeout, screens=None):
        self.rundir = rundir
        self.log = open(os.path.join(rundir, "qemu.log"), "wb")
        self.started = time.monotonic()
        self.proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        deadline = self.started + 30
        try:
            self.qmp = Qmp(os.path.join(rundir, "qmp.sock"), deadline)
            self.serial = Serial(os.path.join(rundir, "serial.sock"), deadline,
                                 open(os.path.join(rundir, "serial.log"), "wb"))
            # The disk the guest hands pictures over on (scripts/device-run.sh --test).
            self.serial.exchange = os.path.join(rundir, "exchange.img")
            if screens:
                screens(self)
            self.serial.login(boot_timeout)
        except BaseException:
            self.kill()
            raise

    def wait_off(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the machine did not power off within {timeout} s")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def install(rundir, argv):
    m = Machine(rundir, argv, boot_timeout=600)
    try:
        m.serial.run("mkdir -p /run/pocketron-pkg && mount -o ro LABEL=pocketron-pkg /run/pocketron-pkg", 60)
        out = m.serial.run("sh /run/pocketron-pkg/guest/install.sh 2>&1", 900)
        say(out.strip().splitlines()[-1] if out.strip() else "installed")
        m.serial.run("umount /run/pocketron-pkg; sync", 60)
        m.serial.sock.sendall(b"systemctl poweroff\n")
        m.wait_off(180)
    finally:
        m.kill()


# ---- the boot test

USER = "runuser -u pocket -- env XDG_RUNTIME_DIR=/run/user/1000 HOME=/home/pocket"


class Screens:
    """Screen dumps taken while the test waits: the first time each picture was seen."""

    def __init__(self, machine):
        self.m = machine
        self.first_seen = {}  # by the rows under the title bar, whose clock is live
        self.poller = None

    def take(self):
        path = os.path.join(self.m.rundir, "screen.ppm")
        pic = self.m.qmp.screen(path)
        self.first_seen.setdefault(rows(pic, BAR, HEIGHT), time.monotonic())
        return pic

    def watch(self):
        """Takes the screen every 0.2 s on a thread of its own, from the machine's start until
        stop_watching: when each picture was first seen, while the serial line is busy."""
        self.watching = True

        def poll():
            while self.watching:
                try:
                    self.take()
                except (Failure, OSError, ValueError):
                    pass  # no screen yet, or the machine is gone
                time.sleep(0.2)

        self.poller = threading.Thread(target=poll, daemon=True)
        self.poller.start()

    def stop_watching(self):
        if self.poller:
            self.watching = False
            self.poller.join()
            self.poller = None

    def wait(self, want, what, timeout, y0=BAR, y1=HEIGHT):
        """Waits until rows y0..y1-1 of the screen equal the wanted picture's; returns the time
        that picture was first seen. The last screen is kept as <what>.ppm either way."""
        deadline = time.monotonic() + timeout
        while True:
            pic = self.take()
            diff = differing(pic, want, y0, y1)
            if diff == 0:
                write_ppm(os.path.join(self.m.rundir, what + ".ppm"), pic)
                return self.first_seen[rows(pic, BAR, HEIGHT)]
            if time.monotonic() > deadline:
                write_ppm(os.path.join(self.m.rundir, what + ".ppm"), pic)
                write_ppm(os.path.join(self.m.rundir, what + "-wanted.ppm"), want)
                size = f"{pic[0]}x{pic[1]}"
                raise Failure(f"{what}: the screen ({size}) differs from the preview in "
                              f"{diff} pixels of rows {y0}-{y1 - 1} after {timeout} s "
                              f"(see {what}.ppm, {what}-wanted.ppm)")
            time.sleep(0.3)


def preview(serial, name, keys=(), status=()):
    """The guest's headless preview of the user's menu after the keys: its last picture."""
    out = f"/tmp/preview-{name}"
    args = ["--out", out] + (["--keys", ",".join(keys)] if keys else []) + list(status)
    serial.run(f"rm -rf {out}; cd /home/pocket && {USER} pocketron-shell {' '.join(args)} >/dev/null", 300)
    # Through the exchange disk: its length in ten digits, then the file.
    picture = f"{out}/{len(keys):03d}.png"
    serial.run(f"{{ printf '%010d' $(stat -c %s {picture}); cat {picture}; }} | "
               f"dd of=/dev/disk/by-id/virtio-exchange bs=1M iflag=fullblock conv=fsync status=none", 60)
    with open(serial.exchange, "rb") as f:
        size = int(f.read(10))
        return read_png(f.read(size))


def status_args(serial, battery):
    clock = serial.run("date +%H:%M").strip()
    volume = serial.run(f"{USER} pactl get-sink-volume @DEFAULT_SINK@ | grep -o '[0-9]*%' | head -1").strip()
    return clock, int(volume.rstrip("%")), ["--clock", clock, "--volume", volume.rstrip("%"),
                                            "--battery", str(battery), "--wifi", "off"]


def bar_matches(m, screens, name, battery, timeout):
    """The title bar comes to show the clock, volume, battery and no Wi-Fi as the guest has them."""
    deadline = time.monotonic() + timeout
    while True:
        _, volume, args = status_args(m.serial, battery)
        want = preview(m.serial, name, (), args)
        try:
            screens.wait(want, name, min(20, max(1, deadline - time.monotonic())), 0, BAR)
            return volume
        except Failure:
            if time.monotonic() > deadline:
                raise


def startup_ratio(serial, pairs):
    """The shell's start-up to its first picture beside the bare SDL program's, on the screen
    (the session stopped meanwhile): alternating runs, median ratio and its spread. Both draw
    their window surface through a GLES 2 texture, as SDL's KMS/DRM driver must."""
    script = r"""
run() { # program...: milliseconds from the start to the line that says the first picture is up
  start=$(date +%s%N)
  "$@" 2>/dev/null | while IFS= read -r line; do
    case $line in *"first frame shown"*|*"MainScreen "*) echo $(( ($(date +%s%N) - start) / 1000000 )); break ;; esac
  done
}
"""
    serial.run(f"echo {base64.b64encode(script.encode()).decode()} | base64 -d >/tmp/startup.sh", 30)
    shell_ms, bare_ms = [], []
    for i in range(pairs):
        order = [("shell", "pocketron-shell --trace"), ("bare", "bare_sdl")]
        if i % 2:
            order.reverse()
        for name, command in order:
            # Each program is ended once its picture is shown (SIGTERM, as on the device).
            line = (f"cd /home/pocket; {USER} SDL_VIDEODRIVER=kmsdrm SDL_FRAMEBUFFER_ACCELERATION=opengles2 "
                    f"sh -c '. /tmp/startup.sh; run timeout -s TERM 20 {command}'")
            ms = serial.run(line, 120).strip().splitlines()
            if not ms or not ms[-1].isdigit():
                raise Failure(f"{name} showed no first picture in the guest")
            (shell_ms if name == "shell" else bare_ms).append(int(ms[-1]))
            time.sleep(0.5)
    ratios = sorted(s / b for s, b in zip(shell_ms, bare_ms))
    return (statistics.median(ratios), ratios[0], ratios[-1], statistics.median(shell_ms),
            statistics.median(bare_ms))


# The first console's keyboard mode (KDGKBMODE: 3 text, 4 off), screen mode (KDGETMODE: 0 text,
# 1 graphics) and the bytes waiting in its input (FIONREAD), read as root.
TTY1 = ("perl -e 'open(T, \"<\", \"/dev/tty1\") or die \"tty1: $!\"; "
        "for (0x4B44, 0x4B3B, 0x541B) { $v = pack(\"i\", 0); ioctl(T, $_, $v) or die \"$!\"; "
        "print unpack(\"i\", $v), \" \" } print \"\\n\"'")
K_UNICODE, K_OFF = 3, 4


def console(serial):
    keyboard, screen, waiting = (int(v) for v in serial.run(TTY1).split())
    return keyboard, screen, waiting


def drm_master(serial):
    """The program that holds the screen (DRM master) and its user, or None."""
    out = serial.run("cat /sys/kernel/debug/dri/0/clients")
    for line in out.splitlines()[1:]:
        f = line.split()
        if len(f) >= 6 and f[3] == "y":
            return f[0], int(f[1]), int(f[5])
    return None


def wait_master(serial, program, timeout, not_pid=None):
    deadline = time.monotonic() + timeout
    while True:
        held = drm_master(serial)
        if held and held[0] == program and held[1] != not_pid:
            return held
        if time.monotonic() > deadline:
            raise Failure(f"{program} did not take the screen within {timeout} s (held by {held})")
        time.sleep(1)


SESSION = "pocketron-session@pocket"


def test(rundir, argv, pairs):
    commands = os.environ.get("POCKETRON_DEVICE_COMMANDS")
    screens = None

    def watch(machine):
        nonlocal screens
        screens = Screens(machine)
        screens.watch()

    m = Machine(rundir, argv, boot_timeout=600, screens=None if commands else watch)
    s = m.serial
    if commands:
        # For a developer: the file's commands, one a line, with what each printed.
        try:
            for line in open(os.environ["POCKETRON_DEVICE_COMMANDS"]):
                status, out = s.run(line.strip() + " 2>&1", 300, check=False)
                print(f"$ {line.strip()}  [{status}]\n{out}", flush=True)
        finally:
            m.kill()
        return
    try:
        # The shell's own first picture, seen by the screen watch from the machine's start.
        s.run(f"until systemctl is-active -q {SESSION}; do sleep 1; done", 300)
        wait_master(s, "pocketron-shell", 300)
        home = preview(s, "home")
        screens.stop_watching()
        first = screens.wait(home, "first", 300)
        say(f"boot to the shell's first picture: {first - m.started:.1f} s")
        battery = int(s.run("cat /sys/class/power_supply/test_battery/capacity").strip())
        bar_matches(m, screens, "bar", battery, 120)
        say("the first picture is the preview's, its title bar too (clock, volume, battery, no Wi-Fi)")

        # The console session: the seat's active session on tty1, the shell holding the screen
        # as the console user, the terminal's keyboard off.
        sessions = s.run("loginctl list-sessions --no-legend --no-pager")
        if not re.search(r"\b1000 pocket\s+seat0\s+tty1\b", sessions):
            raise Failure(f"no seat0 session of pocket on tty1: {sessions!r}")
        active = s.run("loginctl show-seat seat0 -p ActiveSession --value").strip()
        if not re.search(rf"^\s*{re.escape(active)} 1000 pocket", sessions, re.M):
            raise Failure(f"the active session of seat0 is {active}, not pocket's: {sessions!r}")
        held = wait_master(s, "pocketron-shell", 30)
        if held[2] != 1000:
            raise Failure(f"the screen is held by user {held[2]}, not the console user")
        keyboard, mode, _ = console(s)
        if keyboard != K_OFF:
            raise Failure(f"tty1's keyboard is in mode {keyboard} under the menu, not off ({K_OFF})")
        say(f"seat0's active session is pocket's on tty1; pocketron-shell holds the screen; "
            f"tty1's keyboard is off (screen mode {'graphics' if mode else 'text'})")

        # Move, into the sub-menu, back, then run the script that writes a file.
        steps = [("right", "Right"), ("k", "K"), ("j", "J"), ("left", "Left")]
        keys = []
        for qcode, name in steps:
            m.qmp.key(qcode)
            keys.append(name)
            screens.wait(preview(s, "keys", keys), "after-" + name, 60)
            say(f"after {name}: the preview's picture")
        s.run("rm -f /home/pocket/device-test-ran")
        shell_pid = held[1]
        m.qmp.key("k")
        s.run("for i in $(seq 120); do [ -s /home/pocket/device-test-ran ] && break; sleep 0.5; done; "
              "grep -q 'written by the menu' /home/pocket/device-test-ran", 90)
        say("the chosen script ran and wrote its file")
        # The menu as the shell's state now has it (the place kept before the run, the entry
        # among the recently played), which the preview reads too.
        back = preview(s, "back", (), ["--state", "/home/pocket/.local/state/pocketron"])
        screens.wait(back, "back-from-script", 60)
        held = wait_master(s, "pocketron-shell", 30)
        if held[1] != shell_pid:
            raise Failure(f"the shell that took the screen back is another one ({held[1]}, was {shell_pid})")
        keyboard, _, waiting = console(s)
        if keyboard != K_OFF or waiting:
            raise Failure(f"after the run tty1's keyboard is in mode {keyboard}, {waiting} bytes wait in its input")
        say("back in the menu after the script ended: the same shell holds the screen again, "
            "tty1's keyboard off and nothing typed into it")

        # The test battery changes, and the bar follows at its next reading (30 s).
        s.run("if [ -d /sys/module/test_power ]; then echo 90 >/sys/module/test_power/parameters/battery_capacity; "
              "else b=/run/pocketron-supplies/test_battery; echo 90 >$b/capacity; "
              "sed 's/CAPACITY=.*/CAPACITY=90/' $b/uevent >$b/uevent.new && mv $b/uevent.new $b/uevent; fi")
        bar_matches(m, screens, "battery", 90, 120)
        say("the title bar shows the battery's new level")
        # Vol- and Vol+ change the mixer's level, and the bar shows it.
        _, before, _ = status_args(s, 90)
        for qcode, step in (("spc", -5), ("ret", 5), ("spc", -5)):
            m.qmp.key(qcode)
            want = max(0, min(100, before + step)) if before <= 100 else before + min(step, 0)
            status, out = s.run(f"(for i in $(seq 40); do v=$({USER} pactl get-sink-volume @DEFAULT_SINK@); "
                                f"case $v in *' {want}% '*) exit 0 ;; esac; sleep 0.5; done; echo \"$v\"; exit 1)",
                                180, check=False)
            if status:
                raise Failure(f"the mixer did not come to {want} % after {qcode}: {out.strip()!r}")
            bar_matches(m, screens, f"volume-{want}", 90, 60)
            before = want
        say(f"the volume keys step the mixer; the title bar shows {before} %")
        where = s.run(f"cd /home/pocket; {USER} pocketron-shell --where").strip().splitlines()
        if not where or "NetworkManager" not in where[-1]:
            raise Failure(f"the shell does not read the Wi-Fi from NetworkManager: {where[-1:]!r}")
        say(f"the Wi-Fi is NetworkManager's, shown as not connected ({where[-1].strip()})")

        # A shell that dies is started again by the session, on a console it finds in text
        # mode, so that the keyboard comes back on when the session ends.
        s.run(f"kill -KILL {shell_pid}")
        held = wait_master(s, "pocketron-shell", 120, not_pid=shell_pid)
        keyboard, _, _ = console(s)
        if keyboard != K_OFF:
            raise Failure(f"tty1's keyboard is in mode {keyboard} under the restarted shell")
        # What the README tells an owner to read.
        journal = s.run("journalctl -b --no-pager -t pocketron-session")
        if "pocketron-shell was ended by signal KILL; starting it again" not in journal:
            raise Failure(f"the session's journal does not say the shell was killed: {journal[-600:]!r}")
        s.run(f"systemctl stop {SESSION}", 60)
        keyboard, mode, _ = console(s)
        if keyboard != K_UNICODE or mode != 0:
            raise Failure(f"after the session tty1 is left in keyboard mode {keyboard}, screen mode {mode}")
        if drm_master(s) is not None:
            raise Failure(f"the screen is still held after the session: {drm_master(s)}")
        say("a killed shell was started again; the stopped session left tty1 in text mode, keyboard on")

        # The start-up beside the bare SDL program, with the screen free.
        ratio, low, high, shell_ms, bare_ms = startup_ratio(s, pairs)
        say(f"start-up to the first picture in the guest: pocketron-shell / bare SDL = {ratio:.2f} "
            f"(spread {low:.2f}-{high:.2f}, {pairs} pairs; medians {shell_ms:.0f} ms and {bare_ms:.0f} ms)")
        s.run(f"systemctl start {SESSION}", 60)
        wait_master(s, "pocketron-shell", 120)

        # The power button: logind powers off, the session ends the shell on the way.
        m.qmp.call("system_powerdown")
        m.wait_off(180)
        say("the power button powered the machine off")
        print("device: 1 passed, 0 failed")
    except Failure:
        # What the guest says about it, while it still runs.
        for command in (f"systemctl status {SESSION} --no-pager -n 0",
                        "journalctl -b --no-pager -n 40 _UID=1000 | grep -v systemd",
                        "journalctl -b --no-pager -p warning -n 20", "ls -l /dev/dri /dev/input",
                        "loginctl list-sessions --no-pager", "cat /sys/kernel/debug/dri/0/clients"):
            try:
                status, out = s.run(command + " 2>&1", 30, check=False)
                say(f"guest: {command}:\n{out.rstrip()}")
            except Failure:
                break
        raise
    finally:
        if screens:
            screens.stop_watching()
        m.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=["install", "test"])
    parser.add_argument("rundir")
    parser.add_argument("--pairs", type=int, default=int(os.environ.get("POCKETRON_DEVICE_PAIRS", "5")))
    parser.add_argument("qemu", nargs=argparse.REMAINDER)
    a = parser.parse_args()
    argv = a.qemu[1:] if a.qemu and a.qemu[0] == "--" else a.qemu
    try:
        if a.what == "install":
            install(a.rundir, argv)
        else:
            test(a.rundir, argv, a.pairs)
    except Failure as e:
        say(f"FAILED: {e}")
        if a.what == "test":
            print("device: 0 passed, 1 failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
