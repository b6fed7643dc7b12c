#!/usr/bin/env bash
# Unpacks the ircd-irc2 server into BUILD_DIR/ircd-irc2 (build/ when not
# given) for the integration tests, without installing it (its Debian package
# conflicts with ngircd), and prepares the paths it insists on: the tests bind
# their own files over them in a private mount namespace. The tests look for
# the server in the build folder they were built in.
# Usage: install-ircd-irc2.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
target=$build/ircd-irc2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

if [ ! -x "$target/usr/sbin/ircd" ]; then
  mkdir -p "$build/debs" "$target"
  ( cd "$build/debs" && rm -f ircd-irc2_*.deb && { apt-get download ircd-irc2 || { $sudo apt-get update -q && apt-get download ircd-irc2; }; } )
  dpkg-deb -x "$build"/debs/ircd-irc2_*.deb "$target"
fi
$sudo mkdir -p /etc/ircd /var/run/ircd /var/log/ircd
[ -e /etc/ircd/ircd.conf ] || $sudo touch /etc/ircd/ircd.conf
[ -e /etc/ircd/ircd.m4 ] || $sudo touch /etc/ircd/ircd.m4
[ -e /etc/ircd/ircd.motd ] || $sudo touch /etc/ircd/ircd.motd
