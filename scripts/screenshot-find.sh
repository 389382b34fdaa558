#!/usr/bin/env bash
# Takes the README's picture of the replace dialog over the editor: screenshot-find.sh
# [OUT.png]. "SURF" is looked for in the room example and the first one found is selected.
# SCORCHPAD_BIN names a program already built; otherwise it is built first.
set -euo pipefail
source "$(dirname "$0")/xshot.sh"
out=${1:-$root/docs/screens/find-dialog.png}
xshot_prepare
xshot_workdir screenshot-find
cp "$root/examples/room_fire.fds" "$work/room_fire.fds"

# Without a window manager the dialog opens where the toolkit puts it; it is moved over
# the editor's lower right so that one picture of the main window holds both.
xshot_run 1000x640 "$work/room_fire.fds" "$out" '
  xdotool mousemove --window "$win" 120 150 click 1
  sleep 0.3
  xdotool key ctrl+h
  sleep 0.8
  dlg=$(xdotool search --onlyvisible --name "^替换$" | head -1)
  xdotool windowmove "$dlg" 330 240
  sleep 0.3
  # No window manager gives the dialog the keys: a click in its find field does.
  xdotool mousemove --window "$dlg" 190 22 click 1
  sleep 0.3
  xdotool type --delay 100 "SURF"
  xdotool key Return
  sleep 0.5' '
  xdotool key Escape
  sleep 0.3'
