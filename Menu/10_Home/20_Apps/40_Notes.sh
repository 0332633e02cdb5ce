#!/bin/sh
# Demonstration entry: a real device would start Notes here.
echo "Notes started"
