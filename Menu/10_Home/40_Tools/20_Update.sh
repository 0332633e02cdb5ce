#!/bin/sh
# Demonstration entry: a real device would start Update here.
echo "Update started"
