#!/usr/bin/env bash
# Builds the editor and takes the README's picture of the File menu with its recent-file
# list: screenshot.sh [OUT.png]. The program runs on a virtual X screen with a recent list
# made for the picture, and is ended through its own menu.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screens/file-menu.png}
bash "$root/scripts/setup.sh"

# A virtual screen, a key sender and a screen grabber.
tools=(xvfb xauth imagemagick xdotool)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

# A fixed folder, so the picture does not change from run to run.
work="${TMPDIR:-/tmp}/scorchpad-screenshot"
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
# Files as a user keeps them: one deep in a project tree, one with a GBK name.
deep="$work/projects/warehouse_fire_study/scenarios/sprinkler_variants/second_floor"
mkdir -p "$deep"
cp "$root/examples/room_fire.fds" "$deep/room_fire.fds"
cp "$root/examples/office_gbk.fds" "$work/projects/$(printf '\xb0\xec\xb9\xab\xca\xd2').fds"
cp "$root/examples/corridor_utf8.fds" "$work/projects/corridor_utf8.fds"
conf="$work/config/Local AppWizard-Generated Applications"
mkdir -p "$conf"
cat > "$conf/Scorchpad.conf" <<CONF
[Recent%20File%20List]
File1=$deep/room_fire.fds
File2=@ByteArray($work/projects/\xb0\xec\xb9\xab\xca\xd2.fds)
File3=$work/projects/corridor_utf8.fds
CONF

export XDG_CONFIG_HOME="$work/config" LANG=C.UTF-8
mkdir -p "$(dirname "$out")"
# Clicks the File menu open (keys need a window manager to reach the window), walks down to
# the first recent entry (its whole path shows in the status bar), takes the picture of the
# window and leaves through "退出(&X)".
xvfb-run -a -s "-screen 0 1000x640x24" bash -c '
  "$1" "$2" & pid=$!
  win=""
  for i in $(seq 50); do
    win=$(xdotool search --onlyvisible --name "Scorchpad" 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || { kill $pid; exit 1; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove --window "$win" 30 11 click 1
  sleep 0.5
  for i in 1 2 3 4 5 6; do xdotool key Down; sleep 0.1; done
  sleep 0.5
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$3"
  xdotool key Escape
  sleep 0.3
  xdotool mousemove --window "$win" 30 11 click 1
  sleep 0.5
  xdotool key x
  wait $pid
' _ "$root/build/scorchpad" "$deep/room_fire.fds" "$out"
echo "screenshot: $out"
