#!/bin/bash
# The bash completion completes every option that --help names, the values of
# --from, --to and --type, and file names; the README and the manual page name
# every option.
# Usage: bash_completion.sh path/to/hexloom-format path/to/completion-file README man-page
set -eu
program=$1 completion=$2 readme=$3 manual=$4
# shellcheck source=/dev/null
source "$completion"
failures=0

completions() { # the words on the command line; the last is being completed
    COMP_WORDS=(hexloom-format "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _hexloom_format
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}"
}

expect() { # what, expected completions, words...
    local what=$1 expected=$2
    shift 2
    local got
    got=$(completions "$@" | sort | tr '\n' ' ')
    if [ "$got" = "$expected" ]; then
        echo "ok   $what"
    else
        echo "FAIL $what: '$got', not '$expected'"; failures=$((failures + 1))
    fi
}

options=$(completions - | sort)
# The options --help lists, from the column that names them.
for option in $("$program" --help | grep -E '^  -' | cut -c1-23 | grep -oE -- '--?[a-z][a-z0-9-]*'); do
    if ! grep -qx -- "$option" <<<"$options"; then
        echo "FAIL --help names $option, which is not completed"; failures=$((failures + 1))
    fi
    if ! grep -qF -- "\`$option" "$readme"; then
        echo "FAIL the README does not name $option"; failures=$((failures + 1))
    fi
    if ! grep -qF -- "${option//-/\\-}" "$manual"; then
        echo "FAIL the manual page does not name $option"; failures=$((failures + 1))
    fi
done
expect "an option's start" "--from " --fr
expect "--from's values" "binary " --from b
expect "--from's shapes" "packet pairs " --from p
expect "--to's values" "binary c " --to ""
expect "--type's values" "uint8_t " --type u
expect "no guess at a name" "" --name c

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/dump.txt" "$work/data.bin"
expect "file names" "$work/dump.txt " --from dump "$work/du"

echo "$failures failed"
[ "$failures" -eq 0 ]
