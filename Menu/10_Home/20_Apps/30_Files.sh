#!/bin/sh
# Demonstration entry: a real device would start Files here.
echo "Files started"
