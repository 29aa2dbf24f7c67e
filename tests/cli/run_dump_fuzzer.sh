#!/bin/sh
# Builds --from dump's fuzz target with clang and runs it for a fixed number of
# inputs, starting from dumps the real tools wrote.
set -eu
source_dir=$1 build_dir=$2 runs=${3:-200000}
cli=$source_dir/src/cli formatting=$source_dir/src/formatting
mkdir -p "$build_dir/corpus"
clang++ -std=c++2b -O1 -g -fsanitize=fuzzer,address,undefined \
    -I"$cli" -I"$cli/dump" -I"$formatting" "$source_dir/tests/cli/fuzz_dump_reader.cpp" \
    "$cli"/dump/*.cpp "$cli/Declaration.cpp" "$cli/ArrayWriter.cpp" "$cli/Identifiers.cpp" \
    "$formatting/VectorEncoder.cpp" "$formatting/ProcessorTargets.cpp" \
    -o "$build_dir/fuzz_dump_reader"
# A start in every shape, so that the fuzzer need not find them by chance.
printf 'Hello, fuzzer!\000\377\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000' \
    >"$build_dir/sample"
# The first byte of an input picks the pieces it is read in.
{ printf '\001'; xxd "$build_dir/sample"; } >"$build_dir/corpus/xxd"
{ printf '\002'; hexdump -C "$build_dir/sample"; } >"$build_dir/corpus/hexdump"
{ printf '\003'; od -A x -t x1 "$build_dir/sample"; } >"$build_dir/corpus/od"
{ printf '\004'; xxd -i "$build_dir/sample"; } >"$build_dir/corpus/array"
printf '\005"\\x41\\x42"' >"$build_dir/corpus/escapes"
printf '\006 41 42 43' >"$build_dir/corpus/bare"
{ printf '\007'; od -A x -t x1z "$build_dir/sample"; } >"$build_dir/corpus/od-text"
printf '\010x = [0x41, 0x42]\nlet y: [u8; 1] = [1];\n41:42-43\n' >"$build_dir/corpus/lists"
printf '\011\t0x0000:  4500 003c 2041  E..<.A\n0000  45 00 20   E. \n' >"$build_dir/corpus/packet"
# A '*' that stands for gigabytes while more than one shape still fits.
echo '+woKCgowMDAwMDUgMDAKCgoKCioKCjgwODAwMjAwCjAgAgAgMDAwOmI=' | base64 -d \
    >"$build_dir/corpus/repeat-while-undecided"
# Each run makes other random choices, as the formatter's does. An input that fails
# is printed in base64 and kept as a crash- file: it replays with
# `fuzz_dump_reader FILE` on the developer's machine.
"$build_dir/fuzz_dump_reader" -runs="$runs" -max_len=800 "$build_dir/corpus"
