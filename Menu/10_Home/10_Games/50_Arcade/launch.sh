#!/bin/sh
# Runs one game of the Arcade list. There is no emulator on the demonstration menu: this one
# shows what it was given in its log (~/.local/state/pocketron/logs/50_Arcade.log).
echo "launch.sh was started as: $0"
echo "the game to run is: $1"
