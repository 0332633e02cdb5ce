#!/bin/sh
# Demonstration entry: a real device would start About here.
echo "About started"
