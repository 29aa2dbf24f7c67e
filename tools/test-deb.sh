#!/bin/sh
# Checks the Debian package as a user meets it: lintian finds no errors in it, and
# `apt-get install ./hexloom_…deb` on a fresh Debian 12 (a minimal root made by
# debootstrap for this run) pulls in what it needs and gives a working hexloom and
# hexloom-format on the PATH, with a valid menu entry, its icon and manual pages.
# Usage: tools/test-deb.sh   (builds the package first with tools/build-deb.sh)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/build-deb.sh"
package=$(ls "$top"/build-deb/hexloom_*_amd64.deb)

"$top/tools/install-deps.sh" lintian debootstrap desktop-file-utils
# Making and entering the fresh root takes root.
. "$top/tools/lib/root.sh"
. "$top/tools/lib/apt.sh"
. "$top/tools/lib/check.sh"

work=$(mktemp -d)
root=$work/root
unmount_and_remove() {
    status=$?
    as_root umount "$root/proc" 2>/dev/null || true
    as_root rm -rf "$work"
    exit "$status"
}
trap unmount_and_remove EXIT
trap 'exit 1' HUP INT TERM

# Every tag is shown; only errors fail the check.
check "lintian: no errors in $(basename "$package")" lintian --allow-root --fail-on error "$package"
lintian --allow-root --tag-display-limit 0 "$package" || true

# The same mirror as this machine's, so that the check installs what users get.
mirror=$(debian_archives | awk '$2 == "bookworm" { print $1; exit }')
echo "A fresh Debian 12 root from ${mirror:=http://deb.debian.org/debian}"
as_root debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { cat "$work/debootstrap.log"; exit 1; }
as_root mount -t proc proc "$root/proc"
as_root cp "$package" "$top/tools/lib/root.sh" "$top/tools/lib/apt.sh" "$root/tmp/"
in_root() { as_root chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
check "apt-get install ./$(basename "$package") on a fresh Debian 12" \
    in_root sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/$(basename "$package")"
check "hexloom and hexloom-format on the PATH" in_root sh -c 'command -v hexloom && command -v hexloom-format'
check "hexloom-format converts" \
    in_root sh -c "printf '48 65 6c 6C 6f' | hexloom-format | grep -q -F '0x48, 0x65, 0x6C, 0x6C, 0x6F'"
# The window program starts, builds its window from the skin and the mascot frames,
# and keeps running until it is ended.
check "hexloom starts" in_root sh -c \
    'QT_QPA_PLATFORM=offscreen timeout 5 hexloom; test $? -eq 124'
check "the menu entry and its icon" in_root sh -c \
    'test -f /usr/share/applications/org.hexloom.Hexloom.desktop &&
     test -f /usr/share/icons/hicolor/48x48/apps/org.hexloom.Hexloom.png &&
     test -f /usr/share/icons/hicolor/scalable/apps/org.hexloom.Hexloom.svg'
check "the manual pages" in_root sh -c \
    'test -f /usr/share/man/man1/hexloom.1.gz && test -f /usr/share/man/man1/hexloom-format.1.gz'
check "the menu entry is valid" desktop-file-validate "$root/usr/share/applications/org.hexloom.Hexloom.desktop"
# Qt's source, for the Windows build, is found from apt sources of either form: the
# one-line sources.list debootstrap writes, then the same as a deb822 file with
# Signed-By, which apt wants a deb-src entry to repeat.
for form in one-line deb822; do
    case $form in
    one-line) set_up='grep -q "^deb " /etc/apt/sources.list' ;;
    deb822) set_up='rm -f /etc/apt/sources.list.d/hexloom-deb-src.* &&
        sed -n "s|^deb \([^ ]*\) \([^ ]*\) \(.*\)|Types: deb\nURIs: \1\nSuites: \2\nComponents: \3\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n|p" \
            /etc/apt/sources.list >/etc/apt/sources.list.d/debian.sources &&
        : >/etc/apt/sources.list && apt-get update -qq &&
        grep -q "^Signed-By:" /etc/apt/sources.list.d/debian.sources' ;;
    esac
    check "deb-src entries from $form apt sources" in_root sh -c \
        "$set_up && . /tmp/root.sh && . /tmp/apt.sh &&
         add_debian_sources && apt-cache showsrc qt6-base | grep -q '^Package: qt6-base'"
done
ls -l "$package"
in_root dpkg-query -W -f='installed: ${Package} ${Version}, ${Installed-Size} KiB\n' hexloom
[ "$failures" -eq 0 ] || { echo "$failures package checks failed"; exit 1; }
echo "Package checks passed"
