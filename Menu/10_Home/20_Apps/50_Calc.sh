#!/bin/sh
# Demonstration entry: a real device would start Calc here.
echo "Calc started"
