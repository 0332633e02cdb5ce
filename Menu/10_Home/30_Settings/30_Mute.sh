#!/bin/sh
# Mutes the sound, or turns it on again: through the sound server where one runs, else ALSA's
# mixer. Fails (and the shell says so) where the machine has no mixer.
pactl set-sink-mute @DEFAULT_SINK@ toggle 2>/dev/null || amixer -q set Master toggle
