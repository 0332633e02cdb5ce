#!/bin/sh
# Demonstration entry: a real device would start Music here.
echo "Music started"
