#!/bin/sh
# Demonstration entry: a real device would start Breakout here.
echo "Breakout started"
