#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them all (or those whose name matches $1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build-bench" -DCMAKE_BUILD_TYPE=Release \
  -DSCORCHPAD_WITH_QT=ON -DSCORCHPAD_TESTS=OFF -DSCORCHPAD_BENCH=ON
for b in "$root"/build-bench/bench_*; do
  [ -x "$b" ] || continue
  case "$(basename "$b")" in *${1:-}*) echo "== $(basename "$b")"; "$b";; esac
done
