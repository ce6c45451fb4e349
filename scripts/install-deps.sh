#!/bin/sh
# Installs every Debian package the build and the tests need. Run as root on
# Debian 12 (bookworm); does nothing that is already in place.
set -eu

PACKAGES="cmake ninja-build g++ pkg-config make patch
juce-modules-source juce-tools
libgtest-dev libgmock-dev googletest
libfreetype-dev libfontconfig-dev libasound2-dev libx11-dev libxext-dev libxinerama-dev
libxrandr-dev libxcursor-dev libpng-dev libjpeg-dev zlib1g-dev
xvfb xauth fonts-dejavu-core"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "install-deps: these packages are missing and need root:$missing" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends $missing
fi
