# shellcheck shell=sh
# Sourced by the scripts that need Debian's archive (with tools/lib/root.sh), in
# whatever form this machine's apt sources take: one-line entries in sources.list,
# or deb822 .sources files. apt itself names the archives in use.
#   debian_archives      one line each: URI SUITE COMPONENT, of Debian's archives
#   add_debian_sources   deb-src twins of the entries those archives come from, in
#                        files of our own, so that apt-get source works; no sources
#                        file of the system's is edited. A twin keeps its entry's
#                        options, as apt refuses a deb-src whose Signed-By differs
#                        from its deb's. Fails with what to do when apt knows no
#                        Debian archive, and takes its files back if apt refuses them.
debian_archives() {
    apt-cache policy | awk '
        $2 ~ /^[a-z+]+:\/\// && $3 ~ /\// { uri = $2; split($3, part, "/"); suite = part[1]; component = part[2]; next }
        / release .*o=Debian,/ && uri != "" { print uri, suite, component }
        { uri = "" }' | sort -u
}
# The entries Debian's archives come from, as apt names them: FILE:N, the Nth line
# of a one-line file or the Nth stanza of a .sources file.
debian_entries() {
    # shellcheck disable=SC2016 # apt's format, not the shell's
    apt-get indextargets --format '$(SOURCESENTRY)' 'Target-Of: deb' 'Origin: Debian' | sort -u
}
# The deb-src twins of the entries given on standard input, of one form.
one_line_twins() {
    while IFS= read -r entry; do
        case ${entry%:*} in *.sources) continue ;; esac
        sed -n "${entry##*:}s/^\([[:space:]]*\)deb\([[:space:]]\)/\1deb-src\2/p" "${entry%:*}"
    done
}
deb822_twins() {
    while IFS= read -r entry; do
        case ${entry%:*} in *.sources) ;; *) continue ;; esac
        # Stanzas are counted as apt counts them: paragraphs of comments alone are not.
        awk -v wanted="${entry##*:}" 'BEGIN { RS = ""; FS = "\n" }
            {
                stanza = ""
                for (i = 1; i <= NF; i++) {
                    if ($i ~ /^#/) continue
                    stanza = stanza (tolower($i) ~ /^types:/ ? "Types: deb-src" : $i) "\n"
                }
                if (stanza != "" && ++count == wanted) { print stanza; exit }
            }' "${entry%:*}"
    done
}
add_debian_sources() {
    entries=$(debian_entries)
    if [ -z "$entries" ]; then
        echo "apt knows no Debian archive: add a Debian 12 mirror to its sources" >&2
        echo "(/etc/apt/sources.list), run apt-get update, then this again." >&2
        return 1
    fi
    echo "Adding deb-src entries for the Debian archives in use"
    own=/etc/apt/sources.list.d/hexloom-deb-src
    lines=$(printf '%s\n' "$entries" | one_line_twins)
    stanzas=$(printf '%s\n' "$entries" | deb822_twins)
    as_root rm -f "$own.list" "$own.sources"
    [ -z "$lines" ] || printf '%s\n' "$lines" | as_root tee "$own.list" >/dev/null
    [ -z "$stanzas" ] || printf '%s\n' "$stanzas" | as_root tee "$own.sources" >/dev/null
    as_root apt-get update -qq && return 0
    echo "apt refused the deb-src entries: they are taken back" >&2
    as_root rm -f "$own.list" "$own.sources"
    return 1
}
