#!/usr/bin/env python3
"""The layers, as the compiler sees them.

For each target below, one of its own source files is compiled (syntax only) with the target's
flags from compile_commands.json: once with the headers its layer may see put in front of it (it
must compile), and once with each header it must not see (it must fail, on that header not being
found). The sources must also leave no other way in: no quoted include names "../", and
none in src/ is found beside the including file instead of through the include roots.

    layers_test.py BUILD_DIR SOURCE_DIR
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

# target: (headers it may include, headers it must not find)
LAYERS = {
    "vexilo": (["vexilo/rect/rect.h"],
               ["sysres/sysres.h", "sysres/platform/files.h", "programs/loop.h"]),
    "unit_event_test": (["vexilo/event/event.h", "support/scoped_env.h"],
                        ["sysres/sysres.h", "programs/loop.h"]),
    "programs_loop": (["programs/loop.h", "vexilo/event/event.h"],
                      ["sysres/sysres.h", "programs/places.h", "programs/startup.h"]),
    "kitdemo": (["programs/loop.h", "vexilo/draw/draw.h"],
                ["sysres/problems.h", "sysres/platform/files.h", "sysres/UI/constants.h",
                 "programs/startup.h"]),
    "sysres_platform": (["sysres/problems.h", "sysres/platform/files.h", "sysres/DBUS/dbus.h"],
                        ["sysres/UI/constants.h", "programs/startup.h"]),
    "sysres": (["sysres/UI/page.h", "sysres/platform/files.h", "sysres/problems.h",
                "sysres/DBUS/dbus.h"],
               ["programs/startup.h", "shell/options.h", "check/report.h"]),
    "programs_state": (["programs/state_files.h", "vexilo/file/file.h"],
                       ["sysres/sysres.h", "programs/startup.h", "programs/loop.h"]),
    "programs": (["programs/startup.h", "sysres/UI/page.h"],
                 ["programs/loop.h", "shell/options.h", "check/report.h"]),
    "launcher": (["programs/startup.h", "programs/loop.h"], ["shell/options.h", "check/report.h"]),
    "shell_modules": (["shell/options.h", "programs/startup.h"],
                      ["check/report.h", "programs/loop.h"]),
    "pocketron-check": (["check/report.h", "sysres/UI/page.h", "programs/state_files.h"],
                        ["shell/options.h", "programs/startup.h"]),
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]*)"', re.M)
NOT_FOUND = ("No such file or directory", "file not found")


def compile_command(entries, target):
    """The compiler's arguments for one source of target, to check syntax only."""
    # Objects lie below the folder of the CMakeLists.txt that makes the target.
    marker = f"/CMakeFiles/{target}.dir/"
    for entry in entries:
        args = shlex.split(entry["command"])
        if "-o" in args and marker in "/" + args[args.index("-o") + 1]:
            kept, skip = [], False
            for a in args:
                if skip:
                    skip = False
                elif a in ("-o", "-MT", "-MF"):
                    skip = True
                elif a not in ("-c", "-MD", entry["file"]):
                    kept.append(a)
            return kept + ["-fsyntax-only"], entry["file"], entry["directory"]
    return None


def try_include(command, headers):
    args, source, directory = command
    front = [a for header in headers for a in ("-include", header)]
    run = subprocess.run(args + front + [source], cwd=directory, text=True, capture_output=True)
    return run.returncode, run.stderr


def check_layers(build_dir, source_dir):
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        entries = json.load(f)
    failures, jobs = [], []
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        for target, (allowed, forbidden) in LAYERS.items():
            command = compile_command(entries, target)
            if command is None:
                failures.append(f"{target}: no source of it in compile_commands.json")
                continue
            # The whole file is compiled once, with everything it may include in front of it; a
            # header it must not see stops the compiler at once.
            jobs.append((target, allowed, True, pool.submit(try_include, command, allowed)))
            for header in forbidden:
                # A header that is nowhere is never found: the check would pass whatever the
                # layer sees.
                if not any(os.path.exists(os.path.join(source_dir, top, header))
                           for top in ("src", "tests")):
                    failures.append(f"{target}: {header} is no header of the project")
                    continue
                jobs.append((target, header, False, pool.submit(try_include, command, [header])))
        for target, header, may, job in jobs:
            status, errors = job.result()
            if may and status != 0:
                failures.append(f"{target} cannot include {', '.join(header)}:\n{errors}")
            elif not may and status == 0:
                failures.append(f"{target} includes {header}, which its layer must not see")
            elif not may and not (header in errors and any(n in errors for n in NOT_FOUND)):
                failures.append(f"{target} with {header} fails, but not for want of it:\n{errors}")
    return failures


def check_includes(source_dir):
    failures = []
    for top in ("src", "tests", "bench"):
        for folder, _, names in os.walk(os.path.join(source_dir, top)):
            for name in names:
                if not name.endswith((".h", ".cpp", ".c")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                shown = os.path.relpath(path, source_dir)
                for header in INCLUDE.findall(text):
                    if ".." in header.split("/"):
                        failures.append(f'{shown}: #include "{header}" leaves the include roots')
                    elif top == "src" and os.path.exists(os.path.join(folder, header)):
                        failures.append(f'{shown}: #include "{header}" is found beside the file, '
                                        "not through the include roots")
    return failures


def main():
    build_dir, source_dir = sys.argv[1], sys.argv[2]
    failures = check_includes(source_dir) + check_layers(build_dir, source_dir)
    for failure in failures:
        print("FAIL", failure)
    if not failures:
        print(f"layers: {len(LAYERS)} targets see what they may and nothing else")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
