#!/bin/sh
# Writes what this device is into the entry's log (~/.local/state/pocketron/logs/40_About.sh.log):
# its system, how long it has been up, its memory, and the free space where the menu lies.
uname -srmo
uptime
free -h
df -h .
