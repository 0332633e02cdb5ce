#!/bin/sh
# Demonstration entry: a real device would start Tetra here.
echo "Tetra started"
