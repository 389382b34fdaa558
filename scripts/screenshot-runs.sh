#!/usr/bin/env bash
# Draws the run settings dialog and a cluster job followed on a real single-node Slurm
# (the window test starts and stops the services; it needs root) into docs/screens.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
QT_QPA_PLATFORM=offscreen SCORCHPAD_SCREENS_DIR="$root/docs/screens" \
  "$root/build/test_qt" \
  --gtest_filter='RunSetupWindow.SettingsDialogValuesReachTheRunAndAreKept:RunSetupWindow.AClusterJobIsFollowedInItsPanel'
