#!/bin/sh
# Demonstration entry: a real device would start Sleep timer here.
echo "Sleep timer started"
