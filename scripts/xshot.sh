#!/usr/bin/env bash
# Shared by the scripts that take the README's pictures of the real window. Sourced, not run.
# The program runs on a virtual X screen without a window manager, so keys only reach it after
# a click, and it must be ended through its own File menu ("退出(&X)"), never by closing.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs the virtual screen, key sender and grabber if missing, and sets $bin to the
# editor: SCORCHPAD_BIN when given, otherwise a fresh build.
xshot_prepare() {
  bash "$root/scripts/setup.sh"
  local tools=(xvfb xauth imagemagick xdotool) missing=() p sudo=""
  for p in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  bin=${SCORCHPAD_BIN:-}
  if [ -z "$bin" ]; then
    bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    bin="$root/build/scorchpad"
  fi
}

# A fixed scratch folder per picture (so paths shown in it do not change from run to run),
# removed on exit; sets $work and $conf (the settings file the editor reads).
xshot_workdir() {
  work="${TMPDIR:-/tmp}/scorchpad-$1"
  rm -rf "$work"
  trap 'rm -rf "$work"' EXIT
  local dir="$work/config/Scorchpad"
  mkdir -p "$dir"
  conf="$dir/Scorchpad.conf"
  # Journals and caches of an editor running on this desktop must not ask their restore
  # question in front of the window being pictured.
  mkdir -p "$work/data" "$work/cache"
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" LANG=C.UTF-8
}

# xshot_run SCREEN FILE OUT BEFORE [AFTER]: starts the editor on FILE, waits for its window,
# runs the shell text BEFORE (xdotool steps; $win is the window), grabs the window into OUT,
# runs AFTER, and leaves through the File menu.
xshot_run() {
  local screen=$1 file=$2 out=$3 before=$4 after=${5:-}
  mkdir -p "$(dirname "$out")"
  xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
    "$1" "$2" & pid=$!
    win=""
    for i in $(seq 50); do
      win=$(xdotool search --onlyvisible --name "Scorchpad" 2>/dev/null | head -1) && [ -n "$win" ] && break
      sleep 0.2
    done
    [ -n "$win" ] || { kill $pid; exit 1; }
    sleep 1.5
    eval "$4"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$3"
    eval "$5"
    xdotool mousemove --window "$win" 30 11 click 1
    sleep 0.5
    xdotool key x
    wait $pid
  ' _ "$bin" "$file" "$out" "$before" "$after"
  echo "screenshot: $out"
}
