#!/bin/sh
# Demonstration entry: a real device would start Terminal here.
echo "Terminal started"
