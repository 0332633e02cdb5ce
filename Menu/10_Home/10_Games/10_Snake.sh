#!/bin/sh
# Demonstration entry: a real device would start Snake here.
echo "Snake started"
