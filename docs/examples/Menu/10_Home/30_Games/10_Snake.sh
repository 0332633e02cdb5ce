#!/bin/sh
# An entry of the sub-menu Games.
exec snake
