#!/bin/sh
# Demonstration entry: a real device would start Mines here.
echo "Mines started"
