# shellcheck shell=sh
# Sourced by the scripts that need Debian's archive (with tools/lib/root.sh), in
# whatever form this machine's apt sources take: one-line entries in sources.list,
# or deb822 .sources files. apt's own policy names the archives in use.
#   debian_archives      one line each: URI SUITE COMPONENT, of Debian's archives
#   add_debian_sources   deb-src entries for them, in a file of our own, so that
#                        apt-get source works; no sources file of the system's is
#                        edited. Fails with what to do when apt knows no Debian archive.
debian_archives() {
    apt-cache policy | awk '
        $2 ~ /^[a-z+]+:\/\// && $3 ~ /\// { uri = $2; split($3, part, "/"); suite = part[1]; component = part[2]; next }
        / release .*o=Debian,/ && uri != "" { print uri, suite, component }
        { uri = "" }' | sort -u
}
add_debian_sources() {
    entries=$(debian_archives | sed 's/^/deb-src /')
    if [ -z "$entries" ]; then
        echo "apt knows no Debian archive: add a Debian 12 mirror to its sources" >&2
        echo "(/etc/apt/sources.list), run apt-get update, then this again." >&2
        return 1
    fi
    echo "Adding deb-src entries for the Debian archives in use"
    printf '%s\n' "$entries" | as_root tee /etc/apt/sources.list.d/hexloom-deb-src.list >/dev/null
    as_root apt-get update -qq
}
