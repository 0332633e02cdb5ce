#!/bin/sh
# Starts a terminal; the shell runs this file with /bin/sh from the folder that holds Menu.
exec x-terminal-emulator
