#!/usr/bin/env bash
# Builds and runs every test, then again under the checkers. The lanes:
#   build/       every test, release flags.
#   build-core/  the core alone (-DSCORCHPAD_WITH_QT=OFF), built and not run: proves it
#                needs no toolkit. Its objects are the ones build/ compiled (the compiler
#                cache hands them over), so it costs little more than linking.
#   build-asan/  every test but the package's, core and window tests alike, under
#                AddressSanitizer, UndefinedBehaviorSanitizer and the leak checker (the
#                toolkit, offscreen, leaves no leak of its own to suppress).
#   build-tsan/  ThreadSanitizer over the tests written around a thread: the recovery
#                journal's syncing thread, the scenario check on its worker, the cluster
#                commands' worker, and the worker and inbox they hand work through. Only the
#                test programs those tests live in are built there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$root/build" --output-on-failure

# Same flags as build/, and the cache told to ignore which folder compiles, so that every
# object is a hit.
CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 bash "$root/scripts/build.sh" "$root/build-core" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCORCHPAD_WITH_QT=OFF

# The option is named even where it is the default: a folder configured before keeps
# whatever it was given then.
bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
  -DSCORCHPAD_WITH_QT=ON -DSCORCHPAD_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The package tests make a Debian package of the build they are in: an instrumented
# program in it shows nothing the release build's package does not.
ctest --test-dir "$root/build-asan" --output-on-failure -E '^package\.'

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$root/build-tsan" -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug \
  -DSCORCHPAD_WITH_QT=ON -DSCORCHPAD_TSAN=ON >/dev/null
cmake --build "$root/build-tsan" -j "$(nproc)" \
  --target test_platform test_engine test_scenario test_qt
# The toolkit is not built with the checker; tsan-qt.supp names what that alone makes it
# report, and nothing of ours. io_sync=0: a write to a pipe or eventfd (the event loop's
# wake-up) orders nothing for the checker, so a hand-over between threads is seen as one
# only when a lock, an atomic or the inbox's own word makes it one.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:io_sync=0:suppressions=$root/scripts/tsan-qt.supp
threaded='^(platform\.WorkerThread\.|engine\.Journal\.|engine\.Edit/RandomEdits\.|scenario\.CheckOnWorker\.|qt\.(ThreadInbox|CheckPanel|CheckScreen|RunSetupWindow)\.)'
ctest --test-dir "$root/build-tsan" --output-on-failure -R "$threaded"
