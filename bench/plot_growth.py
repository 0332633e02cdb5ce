#!/usr/bin/python3
"""Draws what bench/menu_growth.py measured: first picture, resident size and a move's CPU
against the number of entries (log scale), for launcher and pocketron-shell, each point the
median of the repetitions with a bar over their range, and each program's figure on the
demonstration menu as a dashed line.

  bench/plot_growth.py [build/menu_growth.json] [docs/menu_growth.png]

Needs Debian's python3-matplotlib (scripts/setup.sh installs it).
"""
import json
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

PANELS = [
    ("first_ms", "First picture (ms)"),
    ("resident_mb", "Resident size, idle (MB)"),
    ("move_ms", "CPU of one key (ms)"),
]
COLOURS = {"launcher": "#c0392b", "pocketron-shell": "#2471a3"}


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "build/menu_growth.json"
    target = sys.argv[2] if len(sys.argv) > 2 else "docs/menu_growth.png"
    with open(source) as f:
        data = json.load(f)
    runs, sizes = data["runs"], data["sizes"]
    fig, axes = plt.subplots(1, len(PANELS), figsize=(12, 3.8))
    for ax, (key, title) in zip(axes, PANELS):
        for program, colour in COLOURS.items():
            mid, low, high = [], [], []
            for n in sizes:
                values = [r[key] for r in runs if r["program"] == program and r["entries"] == n]
                m = statistics.median(values)
                mid.append(m)
                low.append(m - min(values))
                high.append(max(values) - m)
            ax.errorbar(sizes, mid, yerr=[low, high], color=colour, marker="o", capsize=3,
                        label=program)
            demo = [r[key] for r in runs if r["program"] == program and r["entries"] == 0]
            ax.axhline(statistics.median(demo), color=colour, linestyle="--", linewidth=1,
                       label=program + ", demonstration menu")
        ax.set_xscale("log")
        if key != "move_ms":
            ax.set_yscale("log")
        ax.set_xlabel("entries in the menu (half on the home page)")
        ax.set_title(title)
        ax.grid(True, which="both", alpha=0.3)
    axes[0].legend(fontsize=7, loc="upper left")
    fig.suptitle("Median of %d runs each, bars over their range; the dashed lines are the "
                 "demonstration menu's, measured in the same runs" % data["reps"], fontsize=9)
    fig.tight_layout()
    fig.savefig(target, dpi=100)
    print("written: %s" % target)


if __name__ == "__main__":
    main()
