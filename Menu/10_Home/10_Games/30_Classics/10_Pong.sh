#!/bin/sh
# Demonstration entry: a real device would start Pong here.
echo "Pong started"
