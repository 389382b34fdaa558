#!/usr/bin/env bash
# Builds and runs every test, then the core tests again under ASan and UBSan, the tests that
# work on threads under ThreadSanitizer, and (when asked) the Qt tests under ASan and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$root/build" --output-on-failure

bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
  -DSCORCHPAD_WITH_QT=OFF -DSCORCHPAD_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build-asan" --output-on-failure

# Every core test that runs work on a second thread: the scenario check on its worker while
# the window's thread converts text, and the recovery journal's syncing thread (the journal
# tests and the randomised edits, which keep a journal).
bash "$root/scripts/build.sh" "$root/build-tsan" -DCMAKE_BUILD_TYPE=Debug \
  -DSCORCHPAD_WITH_QT=OFF -DSCORCHPAD_TSAN=ON
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
ctest --test-dir "$root/build-tsan" --output-on-failure \
  -R '^(scenario\.CheckOnWorker\.|engine\.Journal\.|engine\.Edit/RandomEdits\.)'

# The Qt tests under the same checkers, in a folder of their own so that the core's
# sanitizer build above stays toolkit-free; only the Qt test program and the program it
# starts are built there. A full run is clean with no toolkit leak to name (lsan-qt.supp is
# where one would go) and takes about two minutes, but building the application and its
# tests again under the checkers costs more than the rest of this script on a small
# machine, so it is opt-in (SCORCHPAD_QT_SANITIZE=1).
[ "${SCORCHPAD_QT_SANITIZE:-0}" = 1 ] || exit 0
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$root/build-asan-qt" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug \
  -DSCORCHPAD_WITH_QT=ON -DSCORCHPAD_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan-qt" --target test_qt -j "$(nproc)"
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-qt.supp:print_suppressions=0
ctest --test-dir "$root/build-asan-qt" -R '^qt\.' --output-on-failure
