#!/bin/sh
# Demonstration entry: a real device would start Racer here.
echo "Racer started"
