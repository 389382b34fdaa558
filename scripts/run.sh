#!/usr/bin/env bash
# Builds the editor and starts it, on the example scenario when no file is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ $# -eq 0 ]; then set -- "$root/examples/room_fire.fds"; fi
exec "$root/build/scorchpad" "$@"
