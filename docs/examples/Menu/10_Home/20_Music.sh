#!/bin/sh
# An entry without a picture: the shell draws its first two letters.
exec music-player
