#!/usr/bin/env bash
# Takes the README's picture of the offer to restore unsaved edits after the program was
# killed: screenshot-recovery.sh [OUT.png]. SCORCHPAD_BIN names a program already built;
# otherwise it is built first.
set -euo pipefail
source "$(dirname "$0")/xshot.sh"
out=${1:-$root/docs/screens/recovery.png}
xshot_prepare
xshot_workdir screenshot-recovery
export XDG_DATA_HOME="$work/data"
cp "$root/examples/room_fire.fds" "$work/room_fire.fds"
printf '[Settings]\nWordWrap=false\n' > "$conf"
# A first run: a line typed, then the program killed before it was saved.
xvfb-run -a -s "-screen 0 760x560x24" bash -c '
  "$1" "$2" & pid=$!
  for i in $(seq 50); do
    win=$(xdotool search --onlyvisible --name "Scorchpad" 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.2
  done
  sleep 1.5
  xdotool mousemove --window "$win" 200 120 click 1
  xdotool type --delay 40 "abc"
  xdotool key Escape
  sleep 3
  kill -9 $pid
  wait $pid 2>/dev/null || true
' _ "$bin" "$work/room_fire.fds"
# The second start asks; "以后再说" (Escape) keeps the journal, which goes with $work.
xshot_run 760x560 "$work/room_fire.fds" "$out" 'sleep 1' '
  xdotool key Escape
  sleep 0.3'
