#!/bin/sh
# Demonstration entry: a real device would start Lights here.
echo "Lights started"
