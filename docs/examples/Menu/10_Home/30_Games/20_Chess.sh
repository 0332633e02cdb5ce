#!/bin/sh
# Another entry of the sub-menu.
exec chess
