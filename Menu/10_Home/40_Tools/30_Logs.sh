#!/bin/sh
# Demonstration entry: a real device would start Logs here.
echo "Logs started"
