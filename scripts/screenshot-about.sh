#!/usr/bin/env bash
# Takes the README's picture of the About box (version and copyright):
# screenshot-about.sh [OUT.png]. SCORCHPAD_BIN names a program already built; otherwise it
# is built first.
set -euo pipefail
source "$(dirname "$0")/xshot.sh"
out=${1:-$root/docs/screens/about.png}
xshot_prepare
xshot_workdir about
cp "$root/examples/room_fire.fds" "$work/room_fire.fds"

# Help menu, About; the box is closed with Enter before leaving.
xshot_run 800x520 "$work/room_fire.fds" "$out" '
  xdotool mousemove --window "$win" 30 11 click 1
  sleep 0.3
  xdotool key Escape
  sleep 0.2
  xdotool key alt+h
  sleep 0.4
  xdotool key a
  sleep 1' '
  xdotool key Return
  sleep 0.3'
