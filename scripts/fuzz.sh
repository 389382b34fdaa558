#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, exact allocation sizes) in build-fuzz/ and runs them:
#   fuzz.sh [TARGET|all] [SECONDS]      (default: all targets, 60 seconds each)
# Each run starts from the target's seed corpus (fuzz/corpus/TARGET) plus what earlier runs
# found (build-fuzz/corpus/TARGET). A failing input is written to build-fuzz/findings/TARGET/;
# copy it to fuzz/regressions/TARGET/ with the fix, and the normal tests replay it.
# Extra libFuzzer flags may follow in FUZZ_FLAGS (e.g. FUZZ_FLAGS=-jobs=2).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-all}
seconds=${2:-60}

# clang and its libFuzzer runtime, from Debian, when missing.
missing=()
command -v clang++ >/dev/null 2>&1 || missing+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
  missing+=(libclang-rt-dev)
if [ ${#missing[@]} -gt 0 ]; then
  echo "fuzz: installing ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
bash "$root/scripts/setup.sh"

build=$root/build-fuzz
CXX=clang++ bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSCORCHPAD_WITH_QT=OFF -DSCORCHPAD_TESTS=OFF -DSCORCHPAD_FUZZ=ON

# Files the load target writes go to memory when the machine has a memory file system.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

targets=(load lex edit view)
[ "$target" = all ] || targets=("$target")
status=0
for t in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$t" ] || { echo "fuzz: no target $t" >&2; exit 2; }
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  echo "== fuzz_$t for ${seconds}s"
  # shellcheck disable=SC2086
  nice -n 10 "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
    -dict="$root/fuzz/fds.dict" -artifact_prefix="$build/findings/$t/" ${FUZZ_FLAGS:-} \
    "$build/corpus/$t" "$root/fuzz/corpus/$t" || status=$?
done
exit $status
