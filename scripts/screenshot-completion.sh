#!/usr/bin/env bash
# Takes the README's pictures of the completion list and the hint:
# screenshot-completion.sh [OUT-DIR]. On a new line of the room example, "&ME" is typed
# (the list opens on &MESH), then Enter takes the title and a space shows its template.
# SCORCHPAD_BIN names a program already built; otherwise it is built first.
set -euo pipefail
source "$(dirname "$0")/xshot.sh"
out=${1:-$root/docs/screens}
xshot_prepare
xshot_workdir screenshot-completion
cp "$root/examples/room_fire.fds" "$work/room_fire.fds"

# A click gives the window the keys; the keys then go to line 7 (the empty one under
# &MESH), whatever the row height.
start='
  xdotool mousemove --window "$win" 120 150 click 1
  sleep 0.3
  xdotool key ctrl+Home Down Down Down Down Down Down Home
  xdotool type --delay 150 "&ME"
  sleep 0.5'
xshot_run 1000x640 "$work/room_fire.fds" "$out/completion.png" "$start" '
  xdotool key Escape
  sleep 0.2
  xdotool key ctrl+z
  sleep 0.2'
xshot_run 1000x640 "$work/room_fire.fds" "$out/hint.png" "$start
  xdotool key Return
  sleep 0.3
  xdotool key space
  sleep 0.5" '
  xdotool key Escape
  sleep 0.2
  xdotool key ctrl+z ctrl+z ctrl+z
  sleep 0.2'
