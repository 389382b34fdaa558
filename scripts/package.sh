#!/usr/bin/env bash
# Builds the Debian package: package.sh [BUILD_DIR] (default build-package). A release
# build without the tests, then CPack; its dependencies come from dpkg-shlibdeps. Prints
# the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-package}
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DSCORCHPAD_TESTS=OFF >&2
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/scorchpad_*.deb
