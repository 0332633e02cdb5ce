#!/bin/sh
# Runs one game: $1 is its full path.
exec emulator --fullscreen "$1"
