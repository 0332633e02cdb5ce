"""The emulated device's remote control, for scripts/device-image.sh and scripts/device-run.sh.

Talks to a running qemu-system-arm through two sockets: its QMP socket (keys, screen dumps,
power button) and its serial line, where the image logs root in for the boot test. Standard
library only.

  python3 scripts/device.py install RUNDIR             apt-installs the package on /dev/vdb
  python3 scripts/device.py test RUNDIR [--limit S]    the boot test (scripts/device-run.sh --test)
"""

import argparse
import json
import os
import re
import socket
import struct
import subprocess
import sys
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

    def __init__(self, rundir, argv, boot_timeout):
        self.rundir = rundir
        self.log = open(os.path.join(rundir, "qemu.log"), "wb")
        self.started = time.monotonic()
        self.proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        deadline = self.started + 30
        try:
            self.qmp = Qmp(os.path.join(rundir, "qmp.sock"), deadline)
            self.serial = Serial(os.path.join(rundir, "serial.sock"), deadline,
                                 open(os.path.join(rundir, "serial.log"), "wb"))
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
        self.first_seen = {}
        self.n = 0

    def take(self):
        self.n += 1
        path = os.path.join(self.m.rundir, "screen.ppm")
        pic = self.m.qmp.screen(path)
        key = pic[2]
        self.first_seen.setdefault(key, time.monotonic())
        return pic

    def wait(self, want, what, timeout, y0=BAR, y1=HEIGHT):
        """Waits until rows y0..y1-1 of the screen equal the wanted picture's; returns the time
        that picture was first seen. The last screen is kept as <what>.ppm either way."""
        deadline = time.monotonic() + timeout
        while True:
            pic = self.take()
            diff = differing(pic, want, y0, y1)
            if diff == 0:
                write_ppm(os.path.join(self.m.rundir, what + ".ppm"), pic)
                return self.first_seen[pic[2]]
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
    data = serial.run(f"base64 -w0 {out}/{len(keys):03d}.png", 60)
    import base64

    return read_png(base64.b64decode(data.strip()))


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
    """The shell's start-up to its first picture beside the bare SDL program's, on the console
    (the session stopped meanwhile): alternating runs, median ratio and its spread."""
    script = r"""
run() { # program marker: milliseconds from the start to the marker line
  start=$(date +%s%N)
  "$@" 2>/dev/null | while IFS= read -r line; do
    case $line in *"first frame shown"*|*"MainScreen "*) echo $(( ($(date +%s%N) - start) / 1000000 )); break ;; esac
  done
}
"""
    serial.run(f"cat >/tmp/startup.sh <<'EOF'\n{script}\nEOF", 30)
    shell_ms, bare_ms = [], []
    for i in range(pairs):
        order = [("shell", "pocketron-shell --trace"), ("bare", "bare_sdl")]
        if i % 2:
            order.reverse()
        for name, command in order:
            # Each program is ended once its picture is shown (SIGTERM as on the device).
            line = (f". /tmp/startup.sh; cd /home/pocket; {USER} SDL_VIDEODRIVER=kmsdrm "
                    f"sh -c '. /tmp/startup.sh; run timeout -s TERM 20 {command}'")
            ms = serial.run(line, 120).strip().splitlines()
            if not ms or not ms[-1].isdigit():
                raise Failure(f"{name} showed no first picture in the guest")
            (shell_ms if name == "shell" else bare_ms).append(int(ms[-1]))
            time.sleep(0.5)
    ratios = sorted(s / b for s, b in zip(shell_ms, bare_ms))
    import statistics

    return (statistics.median(ratios), ratios[0], ratios[-1], statistics.median(shell_ms),
            statistics.median(bare_ms))


def test(rundir, argv, pairs):
    m = Machine(rundir, argv, boot_timeout=600)
    s = m.serial
    if os.environ.get("POCKETRON_DEVICE_COMMANDS"):
        # For a developer: the file's commands, one a line, with what each printed.
        try:
            for line in open(os.environ["POCKETRON_DEVICE_COMMANDS"]):
                status, out = s.run(line.strip() + " 2>&1", 300, check=False)
                print(f"$ {line.strip()}  [{status}]\n{out}", flush=True)
        finally:
            m.kill()
        return
    screens = Screens(m)
    try:
        # The shell's own first picture, waited for from the machine's start.
        s.run(f"until {USER} systemctl --user is-active -q pocketron-session; do sleep 1; done", 300)
        home = preview(s, "home")
        first = screens.wait(home, "first", 300)
        say(f"boot to the shell's first picture: {first - m.started:.1f} s")
        battery = int(s.run("cat /sys/class/power_supply/test_battery/capacity").strip())
        bar_matches(m, screens, "bar", battery, 120)
        say("the first picture is the preview's, its title bar too (clock, volume, battery, no Wi-Fi)")

        # Move, into the sub-menu, back, then run the script that writes a file.
        steps = [("right", "Right"), ("k", "K"), ("j", "J"), ("left", "Left")]
        keys = []
        for qcode, name in steps:
            m.qmp.key(qcode)
            keys.append(name)
            screens.wait(preview(s, "keys", keys), "after-" + name, 60)
            say(f"after {name}: the preview's picture")
        s.run("rm -f /home/pocket/device-test-ran")
        m.qmp.key("k")
        s.run("for i in $(seq 120); do [ -s /home/pocket/device-test-ran ] && break; sleep 0.5; done; "
              "grep -q 'written by the menu' /home/pocket/device-test-ran", 90)
        say("the chosen script ran and wrote its file")
        screens.wait(preview(s, "keys", keys), "back-from-script", 60)
        say("back in the menu after the script ended")

        # No key reached the login shell on the console: its screen still ends at the prompt.
        console = s.run("cat /dev/vcs1 | tr -s ' ' | tail -c 200")
        if not console.rstrip().endswith("$"):
            raise Failure(f"keys reached the console's login shell: {console!r}")
        say("the console's login shell saw none of the keys")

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
            s.run(f"for i in $(seq 40); do {USER} pactl get-sink-volume @DEFAULT_SINK@ | "
                  f"grep -q ' {want}% ' && exit 0; sleep 0.5; done; exit 1", 60)
            bar_matches(m, screens, f"volume-{want}", 90, 60)
            before = want
        say(f"the volume keys step the mixer; the title bar shows {before} %")

        # The start-up beside the bare SDL program, with the console free.
        s.run(f"{USER} systemctl --user stop pocketron-session", 60)
        ratio, low, high, shell_ms, bare_ms = startup_ratio(s, pairs)
        say(f"start-up to the first picture in the guest: pocketron-shell / bare SDL = {ratio:.2f} "
            f"(spread {low:.2f}-{high:.2f}, {pairs} pairs; medians {shell_ms:.0f} ms and {bare_ms:.0f} ms)")
        s.run(f"{USER} systemctl --user start pocketron-session", 60)
        screens.wait(home, "restarted", 120)

        # The power button: logind powers off, the session ends with the user's manager.
        m.qmp.call("system_powerdown")
        m.wait_off(180)
        say("the power button powered the machine off")
        print("device: 1 passed, 0 failed")
    except Failure:
        # What the guest says about it, while it still runs.
        for command in (f"{USER} systemctl --user status pocketron-session --no-pager -n 0",
                        "journalctl -b --no-pager -n 40 _UID=1000",
                        "journalctl -b --no-pager -p warning -n 20", "ls -l /dev/dri /dev/input",
                        "loginctl list-sessions --no-pager"):
            try:
                status, out = s.run(command + " 2>&1", 30, check=False)
                say(f"guest: {command}:\n{out.rstrip()}")
            except Failure:
                break
        raise
    finally:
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
