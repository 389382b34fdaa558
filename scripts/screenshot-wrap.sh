#!/usr/bin/env bash
# Takes the README's picture of word wrap: screenshot-wrap.sh [OUT.png]. The editor runs on
# a virtual X screen with wrapping switched on in its settings, shows the GBK example at
# the window's width, and is ended through its own menu. SCORCHPAD_BIN names a program
# already built; otherwise it is built first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screens/word-wrap.png}
bash "$root/scripts/setup.sh"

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

bin=${SCORCHPAD_BIN:-}
if [ -z "$bin" ]; then
  bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  bin="$root/build/scorchpad"
fi

work="${TMPDIR:-/tmp}/scorchpad-screenshot-wrap"
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/Local AppWizard-Generated Applications"
cp "$root/examples/office_gbk.fds" "$work/office_gbk.fds"
cat > "$work/config/Local AppWizard-Generated Applications/Scorchpad.conf" <<CONF
[Settings]
WordWrap=true
CONF

export XDG_CONFIG_HOME="$work/config" LANG=C.UTF-8
mkdir -p "$(dirname "$out")"
# A narrow screen, so that the window (three quarters of it) wraps the longer lines. The
# View menu is opened for the picture, then the program leaves through "退出(&X)".
xvfb-run -a -s "-screen 0 760x560x24" bash -c '
  "$1" "$2" & pid=$!
  win=""
  for i in $(seq 50); do
    win=$(xdotool search --onlyvisible --name "Scorchpad" 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || { kill $pid; exit 1; }
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$win")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$3"
  xdotool mousemove --window "$win" 30 11 click 1
  sleep 0.5
  xdotool key x
  wait $pid
' _ "$bin" "$work/office_gbk.fds" "$out"
echo "screenshot: $out"
