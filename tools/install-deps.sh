#!/bin/sh
# Installs the Debian 12 packages Hexloom needs that are not installed yet: those
# for building it, those for its tests, or the packages named.
# Usage: tools/install-deps.sh build|test|PACKAGE...
set -eu
packages="build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
          qt6-translations-l10n fonts-noto-cjk fonts-dejavu-core libcli11-dev libxcb1-dev libhwy-dev
          qt6-base-private-dev libwayland-dev"
case "${1:-build}" in
build) ;;
test)
    packages="$packages googletest libgtest-dev clang libclang-rt-14-dev
              xvfb xauth x11-utils xdotool xclip xsel xxd bsdextrautils tcpdump python3 procps
              dbus at-spi2-core python3-pyatspi weston qt6-wayland wl-clipboard xcompmgr
              binutils-mingw-w64-x86-64 icoutils desktop-file-utils appstream" ;;
*) packages="$*" ;;
esac
missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $package"
done
[ -z "$missing" ] && exit 0
. "$(dirname "$0")/lib/root.sh"
if ! can_become_root; then
    echo "These Debian packages are missing:$missing" >&2
    echo "Installing them needs root, and there is no sudo: run" >&2
    echo "    su -c '$0 $*'" >&2
    echo "then this command again." >&2
    exit 1
fi
echo "Installing:$missing"
as_root apt-get update -qq
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
