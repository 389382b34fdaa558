#!/usr/bin/env bash
# Takes the README's picture of the File menu with its recent-file list:
# screenshot.sh [OUT.png]. The recent list is made for the picture. SCORCHPAD_BIN names a
# program already built; otherwise it is built first.
set -euo pipefail
source "$(dirname "$0")/xshot.sh"
out=${1:-$root/docs/screens/file-menu.png}
xshot_prepare
xshot_workdir screenshot

# Files as a user keeps them: one deep in a project tree, one with a GBK name.
deep="$work/projects/warehouse_fire_study/scenarios/sprinkler_variants/second_floor"
mkdir -p "$deep"
cp "$root/examples/room_fire.fds" "$deep/room_fire.fds"
cp "$root/examples/office_gbk.fds" "$work/projects/$(printf '\xb0\xec\xb9\xab\xca\xd2').fds"
cp "$root/examples/corridor_utf8.fds" "$work/projects/corridor_utf8.fds"
# A name longer than the menu's width: still shown with its first and own folder.
long="$work/projects/warehouse_fire_study/long_scenario_file_name_with_many_characters.fds"
cp "$root/examples/room_fire.fds" "$long"
cat > "$conf" <<CONF
[Recent%20File%20List]
File1=$deep/room_fire.fds
File2=@ByteArray($work/projects/\xb0\xec\xb9\xab\xca\xd2.fds)
File3=$work/projects/corridor_utf8.fds
File4=$long
CONF

# Opens the File menu and walks down to the long recent entry (its whole path shows in the
# status bar); the menu is closed again before leaving.
xshot_run 1400x640 "$deep/room_fire.fds" "$out" '
  xdotool mousemove --window "$win" 30 11 click 1
  sleep 0.5
  for i in $(seq 10); do xdotool key Down; sleep 0.1; done
  sleep 0.5' '
  xdotool key Escape
  sleep 0.3'
