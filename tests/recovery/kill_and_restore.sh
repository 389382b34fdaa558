#!/usr/bin/env bash
# The real window on a virtual X screen: keys typed into it, the program killed with
# SIGKILL a few seconds later, started again, the restore question answered, the file
# saved. The saved file must hold exactly the text as it was typed, and no journal may be
# left behind once it is saved.
#   kill_and_restore.sh PROGRAM       (exit 77: skipped, the X tools are missing)
set -euo pipefail
bin=$1
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/scorchpad-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The real window on the virtual screen, whatever platform the test run chose for the rest.
unset QT_QPA_PLATFORM
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" LANG=C.UTF-8
file="$work/room.fds"
printf '&HEAD CHID='"'"'room'"'"' /\r\n&TAIL /\r\n' > "$file"
# What the keys below make of it: typed on the empty last line (a click below the text
# puts the caret there), Escape closing the completion list whenever typing opened it, a
# line break, a character typed and taken back again.
printf '&HEAD CHID='"'"'room'"'"' /\r\n&TAIL /\r\nabc 123\r\nx9 ok' > "$work/expected.fds"
journals="$XDG_DATA_HOME/Scorchpad/recovery"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -u
  bin=$1 file=$2 journals=$3
  window() {  # window() TITLE: the id of the first visible window whose name holds TITLE
    local w=""
    for i in $(seq 150); do
      w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$w" ] && break
      sleep 0.2
    done
    echo "$w"
  }
  "$bin" "$file" & pid=$!
  win=$(window "Scorchpad")
  [ -n "$win" ] || { echo "no window"; kill -9 $pid; exit 1; }
  sleep 1.5
  # Without a window manager keys reach the window only after a click into it.
  xdotool mousemove --window "$win" 300 300 click 1
  sleep 0.3
  xdotool type --delay 40 "abc 123"
  xdotool key Escape Return
  xdotool type --delay 40 "x9 oz"
  xdotool key Escape BackSpace
  xdotool type --delay 40 "k"
  xdotool key Escape
  sleep 3  # the journal is written within 2 s of the last key
  kill -9 $pid
  wait $pid 2>/dev/null
  ls "$journals"/*.journal >/dev/null 2>&1 || { echo "no journal after the kill"; exit 1; }

  "$bin" "$file" & pid=$!
  win=$(window "Scorchpad")
  box=$(window "恢复未保存的修改")
  [ -n "$box" ] || { echo "no restore question"; kill -9 $pid; exit 1; }
  sleep 1
  xdotool windowfocus --sync "$box"
  xdotool key Return  # 恢复, the default answer
  sleep 1
  xdotool windowfocus --sync "$win"
  xdotool mousemove --window "$win" 300 300 click 1
  sleep 0.3
  xdotool key ctrl+s
  sleep 1.5
  ls "$journals"/*.journal >/dev/null 2>&1 && { echo "a journal is left after the save"; kill -9 $pid; exit 1; }
  kill -9 $pid
  wait $pid 2>/dev/null
  exit 0
' _ "$bin" "$file" "$journals"

if ! cmp -s "$file" "$work/expected.fds"; then
  echo "the restored and saved file differs from what was typed:"
  od -c "$file" | head -20
  exit 1
fi
echo "restored byte for byte"
