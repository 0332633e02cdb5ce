#!/bin/sh
# Turns the sound up by a tenth: through the sound server where one runs, else ALSA's mixer.
# The title bar shows the new volume at its next look. Fails (and the shell says so) where
# the machine has no mixer.
pactl set-sink-volume @DEFAULT_SINK@ +10% 2>/dev/null || amixer -q set Master 10%+
