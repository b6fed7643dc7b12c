#!/usr/bin/env bash
# Installs, with apt-get, the Debian packages Murmel needs that are missing.
# Usage: install-deps.sh run|test
set -euo pipefail

# Hunspell (found through pkg-config) checks the spelling of the input line,
# with the Italian dictionary unless the options choose another.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libcurl4-openssl-dev libgif-dev libssl-dev
          libhunspell-dev hunspell-it)
if [ "${1:-run}" = test ]; then
  # clang and its sanitizer and libFuzzer runtimes build the tests, the
  # benchmarks and the fuzz targets; python3 runs the include-graph check
  # and the other people of the desktop session, which runs on a virtual
  # display (xvfb) under a window manager (openbox), typed into by xdotool
  # and photographed by imagemagick. The desktop benchmark watches the
  # program's windows through xcb and its DAMAGE extension. irssi is the
  # other client of the DCC interop tests, run headless inside tmux. openssl
  # makes the test servers' certificates; znc is the bouncer of the secure
  # link tests. inspircd, with atheme-services linked to it, is the modern
  # network of the capability, SASL and message-tag tests; the tests start
  # both themselves, not the services the packages install.
  # desktop-file-validate checks the desktop entry that the install puts in place.
  # dunst is the notification service of the notification test, on a session
  # bus the test starts with dbus-daemon (dbus-daemon, and dbus-x11 as dunst's
  # session bus); dunstctl reads back what it showed. trayer is the
  # notification area the same test finds the tray icon in.
  packages+=(openssl znc libgtest-dev libgmock-dev googletest libbenchmark-dev ngircd m4 util-linux clang libclang-rt-14-dev python3
             desktop-file-utils xvfb xdotool imagemagick openbox libxcb1-dev libxcb-damage0-dev irssi tmux inspircd atheme-services
             dbus-daemon dbus-x11 dunst trayer)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installo: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
