#!/usr/bin/env bash
# Installs what the build, the program and the tests need on Debian 12 (as root)
# and generates the system locales of the five interface languages.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
packages="cmake ninja-build g++ python3 libgtest-dev libwxgtk3.2-dev wx3.2-i18n gettext locales
          xvfb xauth fonts-dejavu-core zip unzip imagemagick x11-apps xdotool openbox zlib1g-dev
          libdeflate-dev tzdata"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $SUDO apt-get update -qq
  # --no-upgrade: naming 'locales' would otherwise upgrade libc6 and more.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends --no-upgrade $missing
fi
for loc in de_DE fr_FR en_GB es_ES ru_RU; do
  if ! locale -a 2>/dev/null | grep -qx "${loc}.utf8"; then
    $SUDO localedef -i "$loc" -c -f UTF-8 "${loc}.UTF-8" || true
  fi
done
