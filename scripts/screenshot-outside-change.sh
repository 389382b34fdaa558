#!/usr/bin/env bash
# Takes the README's picture of the question asked before a save over a file another program
# changed: screenshot-outside-change.sh [OUT.png]. SCORCHPAD_BIN names a program already
# built; otherwise it is built first.
set -euo pipefail
source "$(dirname "$0")/xshot.sh"
out=${1:-$root/docs/screens/changed-on-disk.png}
xshot_prepare
xshot_workdir screenshot-outside-change
cp "$root/examples/office_gbk.fds" "$work/office_gbk.fds"
printf '[Settings]\nWordWrap=false\n' > "$conf"
# An edit here, a line added by "another program", then Ctrl+S. Afterwards "否" (Escape)
# keeps their file, and the edit is undone so the program ends without a question.
xshot_run 760x560 "$work/office_gbk.fds" "$out" '
  xdotool mousemove --window "$win" 200 120 click 1
  xdotool type x
  printf "&TAIL /\r\n" >> "$2"
  sleep 0.3
  xdotool key ctrl+s
  sleep 1' '
  xdotool key Escape
  sleep 0.3
  xdotool mousemove --window "$win" 200 300 click 1
  xdotool key ctrl+z
  sleep 0.3'
