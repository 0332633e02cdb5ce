#!/bin/sh
# Demonstration entry: a real device would start Sudoku here.
echo "Sudoku started"
