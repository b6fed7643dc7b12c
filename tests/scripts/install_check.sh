#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there:
# the program, the factory files it copies into a new home, the desktop
# entry (valid for desktop-file-validate, naming the program and the icon)
# and the icon.
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" > /dev/null

fail=0
for f in bin/murmel share/murmel/srvzero.dll share/murmel/storics.ini share/murmel/About.cod \
         share/applications/murmel.desktop share/icons/hicolor/scalable/apps/murmel.svg; do
  if [ ! -f "$prefix/$f" ]; then
    echo "missing after install: $f"
    fail=1
  fi
done
[ -x "$prefix/bin/murmel" ] || { echo "bin/murmel is not executable"; fail=1; }
[ "$fail" -eq 0 ] || exit 1

entry="$prefix/share/applications/murmel.desktop"
desktop-file-validate "$entry"
grep -qx 'Exec=murmel %u' "$entry" || { echo "the entry does not start murmel with the link it is given"; exit 1; }
grep -qx 'MimeType=x-scheme-handler/irc;x-scheme-handler/ircs;' "$entry" ||
  { echo "the entry does not take irc:// and ircs:// links"; exit 1; }
grep -qx 'Icon=murmel' "$entry" || { echo "the entry does not name the icon"; exit 1; }
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/murmel.svg" || { echo "the icon is no SVG"; exit 1; }
echo "installed and valid"
