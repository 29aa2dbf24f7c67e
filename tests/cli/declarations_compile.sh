#!/bin/sh
# Every declaration hexloom-format --from binary writes compiles as it stands,
# with every type, name, --static, --length and layout, as C99, C11 and C17 and
# as C++17, without a warning; the program built from it holds exactly the
# input's bytes, and sizeof and NAME_len equal their count (an empty input's
# array holds one 0x00 placeholder, and its NAME_len says 0).
# Usage: declarations_compile.sh path/to/hexloom-format
set -eu
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
passes=0 failures=0

# Every byte value, and a few more so that the last line is not full. Each byte
# is written by its octal escape, made into printf's format.
# shellcheck disable=SC2059
i=0
while [ $i -lt 256 ]; do printf "\\$(printf %03o $i)"; i=$((i + 1)); done >data.bin
printf 'tail!' >>data.bin
count=$(wc -c <data.bin)
: >empty.bin

# The program: it checks the sizes and writes the array's bytes back out.
harness() { # header, name, count, whether NAME_len is declared
    cat <<EOF
#include <stdio.h>
#include $1
typedef unsigned char byte;
#include "array.inc"
int main(void) {
    if (sizeof $2 != ${3}u + (${3}u == 0)) return 1;
EOF
    [ "$4" = no ] || echo "    if ($2_len != ${3}u) return 1;"
    [ "$3" = 0 ] || echo "    fwrite($2, 1, sizeof $2, stdout);"
    echo "    return 0;"
    echo "}"
}

check() { # what, input file, byte count, options for hexloom-format...
    what=$1 input=$2 bytes=$3
    shift 3
    name=code length=no previous=""
    for option in "$@"; do
        [ "$previous" = --name ] && name=$option
        case $option in --length | --xxd) length=yes ;; esac
        previous=$option
    done
    if ! "$tool" --from binary "$@" "$input" array.inc 2>out.txt; then
        echo "FAIL $what: hexloom-format refused it"; cat out.txt
        failures=$((failures + 1)); return
    fi
    for standard in c99 c11 c17 c++17; do
        case "$standard:$*" in c[0-9]*:*std::*) continue ;; esac
        case $standard in
        c++*) compiler="c++ -x c++" header="<cstdint>" ;;
        *) compiler=cc header="<stdint.h>" ;;
        esac
        harness "$header" "$name" "$bytes" "$length" >main.c
        rm -f program
        if $compiler -std="$standard" -Wall -Wextra -Werror -pedantic main.c -o program \
            >out.txt 2>&1 && ./program >back.bin &&
            { [ "$bytes" = 0 ] || cmp -s back.bin "$input"; }; then
            passes=$((passes + 1))
        else
            echo "FAIL $what as $standard"; cat out.txt array.inc
            failures=$((failures + 1))
        fi
    done
}

index=0
for layout in "" --xxd; do
    for type in byte "unsigned char" uint8_t std::uint8_t char "signed char"; do
        for static in "" --static; do
            for length in "" --length; do
                # The names take turns, so that each appears with every type.
                name=code
                [ $((index % 2)) = 1 ] && name=icon_2
                index=$((index + 1))
                set -- --type "$type" --name "$name"
                [ -z "$layout" ] || set -- "$@" "$layout"
                [ -z "$static" ] || set -- "$@" "$static"
                [ -z "$length" ] || set -- "$@" "$length"
                check "$*" data.bin "$count" "$@"
            done
        done
    done
done
check "empty file" empty.bin 0 --length
check "empty file, --xxd" empty.bin 0 --xxd --name code

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
