#!/usr/bin/env bash
# Takes the README's picture of word wrap: screenshot-wrap.sh [OUT.png]. Wrapping is switched
# on in the settings and the GBK example shows at the window's width. SCORCHPAD_BIN names a
# program already built; otherwise it is built first.
set -euo pipefail
source "$(dirname "$0")/xshot.sh"
out=${1:-$root/docs/screens/word-wrap.png}
xshot_prepare
xshot_workdir screenshot-wrap
cp "$root/examples/office_gbk.fds" "$work/office_gbk.fds"
printf '[Settings]\nWordWrap=true\n' > "$conf"
# A narrow screen, so that the window (three quarters of it) wraps the longer lines.
xshot_run 760x560 "$work/office_gbk.fds" "$out" ''
