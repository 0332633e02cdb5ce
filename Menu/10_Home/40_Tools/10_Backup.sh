#!/bin/sh
# Demonstration entry: a real device would start Backup here.
echo "Backup started"
