#!/usr/bin/env bash
# Renders every example file as the editor shows it, the composing and menu pictures, the
# scenario check's panel, a run followed with a stand-in simulator, and the first printed
# page of room_fire.fds, and writes the pictures to docs/screens (the README shows them;
# the screenshot and print tests check their pixels).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
QT_QPA_PLATFORM=offscreen SCORCHPAD_SCREENS_DIR="$root/docs/screens" \
  "$root/build/test_qt" \
  --gtest_filter='Examples/Screens.*:Composing.*:CheckScreen.*:RunWindow.FollowsTheRunShowsItAndStopsIt:PrintPdf.FirstPageShowsNumbersAndKeywordColour:ThreeView.Pictures:CurvesWindow.*:NavigationPictures.*'
