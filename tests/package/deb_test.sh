#!/usr/bin/env bash
# The Debian package as a user gets it, made from the build folder given:
#   deb_test.sh BUILD_DIR SOURCE_DIR install   unpacked into a scratch root, every file in
#       its standard place, the entries valid, and the program runs from there;
#   deb_test.sh BUILD_DIR SOURCE_DIR lintian   lintian finds no error in it.
set -euo pipefail
build=$1 src=$2 what=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/scorchpad-deb-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The package of this build, made the way scripts/package.sh makes it.
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >cpack.log 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$scratch"/out/scorchpad_*.deb)
echo "package: $deb"

if [ "$what" = lintian ]; then
  # The profile's errors only; warnings are reported but do not fail.
  lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
  cat "$scratch/lintian.log"
  if grep -q '^E:' "$scratch/lintian.log"; then fail "lintian errors"; fi
  exit 0
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# From dpkg-shlibdeps: the toolkit's libraries with their versions, not a hand-made list.
[[ $depends == *libqt6widgets6* && $depends == *libc6* ]] || fail "Depends lacks the libraries"

root=$scratch/root
dpkg -x "$deb" "$root"
for f in usr/bin/scorchpad usr/share/scorchpad/funcs.ini usr/share/scorchpad/translations/qtbase_zh_CN.qm \
         usr/share/applications/org.scorchpad.Scorchpad.desktop \
         usr/share/icons/hicolor/scalable/apps/scorchpad.svg \
         usr/share/icons/hicolor/48x48/apps/scorchpad.png \
         usr/share/mime/packages/scorchpad.xml \
         usr/share/metainfo/org.scorchpad.Scorchpad.metainfo.xml \
         usr/share/doc/scorchpad/copyright usr/share/man/man1/scorchpad.1.gz; do
  [ -f "$root/$f" ] || fail "missing /$f"
done
desktop-file-validate "$root/usr/share/applications/org.scorchpad.Scorchpad.desktop" ||
  fail "desktop entry"
grep -qx 'MimeType=text/x-fds;' "$root/usr/share/applications/org.scorchpad.Scorchpad.desktop" ||
  fail "desktop entry lacks the file type"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.scorchpad.Scorchpad.metainfo.xml" ||
  fail "metainfo"
# The file type: both spellings of the extension are scenario files.
mkdir -p "$scratch/mime/packages"
cp "$root/usr/share/mime/packages/scorchpad.xml" "$scratch/mime/packages/"
update-mime-database "$scratch/mime" >/dev/null 2>&1
for glob in '\*\.fds' '\*\.FDS'; do
  grep -q "text/x-fds:${glob}" "$scratch/mime/globs" || fail "no glob $glob"
done

# The program runs from where it was unpacked, on a machine without a display.
exe=$root/usr/bin/scorchpad
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$exe" --version)
echo "$version"
[[ $version == "scorchpad "[0-9]* ]] || fail "--version said: $version"
cp "$src/examples/room_fire.fds" "$scratch/"
printf '&HEAD CHID=x /\n&MESH IJK=1,2 /\n' >"$scratch/bad.fds"
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch" "$exe" --check "$scratch/room_fire.fds" \
  >"$scratch/good.out" 2>&1
good=$?
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch" "$exe" --check "$scratch/bad.fds" \
  >"$scratch/bad.out" 2>&1
bad=$?
set -e
cat "$scratch/good.out" "$scratch/bad.out"
[ "$good" = 0 ] || fail "--check of an example ended with $good"
[ "$bad" = 1 ] || fail "--check of a broken file ended with $bad"
grep -q "bad.fds:2:.*error" "$scratch/bad.out" || fail "--check named no error"
echo "package ok: $deb"
