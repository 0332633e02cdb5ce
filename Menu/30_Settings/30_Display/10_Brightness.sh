#!/bin/sh
# Demonstration entry: a real device would start Brightness here.
echo "Brightness started"
