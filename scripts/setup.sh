#!/usr/bin/env bash
# Installs the Debian packages the build and its tests need (poppler-utils reads the
# printed PDF pages back; dpkg-dev, lintian, desktop-file-utils, appstream and
# shared-mime-info make and check the Debian package; OpenMPI, Slurm, munge and the OpenSSH
# server are the real services the run tests start on loopback; xvfb, xauth and xdotool drive
# the real window in the crash test; ccache lets the test command's toolkit-free build reuse
# the objects of the normal one), only those that are missing.
set -euo pipefail
packages=(g++ cmake ninja-build ccache qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-noto-cjk qt6-translations-l10n poppler-utils qt6-charts-dev
          libqt6opengl6-dev qt6-svg-dev
          dpkg-dev lintian desktop-file-utils appstream shared-mime-info
          openmpi-bin slurm-wlm munge openssh-server openssh-client
          xvfb xauth xdotool python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
