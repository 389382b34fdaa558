#!/usr/bin/env bash
# Takes the README's picture of a column block: screenshot-column.sh [OUT.png]. A block is
# dragged out over the GBK example with Alt held. SCORCHPAD_BIN names a program already
# built; otherwise it is built first.
set -euo pipefail
source "$(dirname "$0")/xshot.sh"
out=${1:-$root/docs/screens/column-block.png}
xshot_prepare
xshot_workdir screenshot-column
cp "$root/examples/office_gbk.fds" "$work/office_gbk.fds"
printf '[Settings]\nWordWrap=false\n' > "$conf"
# Alt+drag from the third line to the seventh.
xshot_run 760x560 "$work/office_gbk.fds" "$out" '
  xdotool mousemove --window "$win" 160 120 keydown alt mousedown 1
  for x in 200 260 320; do xdotool mousemove --window "$win" $x 230; sleep 0.1; done
  xdotool mouseup 1 keyup alt
  sleep 0.5'
