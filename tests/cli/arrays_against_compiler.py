#!/usr/bin/env python3
"""Random C arrays, compiled with gcc into a program that writes each array's
`sizeof` bytes: hexloom-format --from array and --from dump must give exactly
those bytes (exit 0) or refuse the array (exit 2, nothing on standard output,
one line on standard error). An array gcc rejects, or warns holds excess
elements, must be refused.

Usage: arrays_against_compiler.py path/to/hexloom-format [START [ARRAYS]]
(START: the number its random choices start from)
"""
import collections
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile

TOOL = os.path.abspath(sys.argv[1])
START = int(sys.argv[2]) if len(sys.argv) > 2 else 20240611
ARRAYS = int(sys.argv[3]) if len(sys.argv) > 3 else 400

rng = random.Random(START)

PRELUDE = "#include <stdint.h>\n#include <stdio.h>\ntypedef unsigned char byte;\n"
# Element type, its largest value, and whether it is signed (so that bytes above
# 0x7F need a cast, or C++ would refuse them and the value would be negative).
TYPES = [("unsigned char", 0xFF, False)] * 3 + [("uint8_t", 0xFF, False)] * 2 + [
    ("char", 0xFF, True), ("char", 0xFF, True), ("signed char", 0xFF, True),
    ("int8_t", 0xFF, True), ("byte", 0xFF, False), ("uint16_t", 0xFFFF, False),
    ("int", 0x7FFFFFFF, True), ("uint32_t", 0xFFFFFFFF, False)]


def element(ctype, top, signed, forms, classes):
    """One element's source text."""
    wide = top > 0xFF
    v = rng.randrange(0x100) if not wide or rng.random() < 0.7 else rng.randrange(top + 1)
    form = rng.choice(forms)
    if form == "char" and not (0x20 <= v < 0x7F and chr(v) not in "'\\"):
        form = "hex"
    if form == "hex":
        text = rng.choice(["0x%02x", "0x%02X", "0X%02X", "0x%x", "0x%04x"]) % v
    elif form == "decimal":
        text = "%d" % v
    elif form == "octal":
        text = "0%o" % v if v else "0"
    else:
        text = "'%c'" % v
    if rng.random() < 0.04 and form != "char":
        text += rng.choice(["u", "U"])
    classes.add("elements: " + form)
    if signed and not wide and v > 0x7F:
        if rng.random() < 0.9:
            text = "(%s)%s" % (ctype, text)
            classes.add("elements: cast")
        else:
            classes.add("elements: above 0x7F, no cast")
    elif rng.random() < 0.03:
        text = "(%s)%s" % (rng.choice(["unsigned char", "uint8_t"]), text)
        classes.add("elements: cast")
    return text


def size_text(n):
    return rng.choice(["%d", "%d", "0x%x", "0%o" if n else "%d", "%du"]) % n


def make_array(k):
    """The array's source text, its name and the option classes it counts under."""
    ctype, top, signed = rng.choice(TYPES)
    classes = {"type " + ctype}
    count = rng.choice([0, 1, 2, 3, 5, 8, 12, 16, 17, 31, 32, 33, rng.randrange(300)])
    name = "%s%d" % (rng.choice(["data", "logo_", "a", "font"]), k)
    # Mostly one way of writing the elements, so that one the tool refuses (such
    # as a character) does not hide the others.
    forms = rng.choice([["hex"]] * 4 + [["decimal"], ["octal"], ["hex", "decimal", "octal"],
                                        ["hex", "char"]])
    elements = [element(ctype, top, signed, forms, classes) for _ in range(count)]
    sized = rng.random() < 0.55
    if sized:
        relation = rng.choice(["below", "at", "above", "above"]) if count else "above"
        size = {"below": lambda: rng.randrange(max(count - 3, 0), count),
                "at": lambda: count,
                "above": lambda: count + rng.choice([1, 2, 7, 20])}[relation]()
        declarator = name + rng.choice(["[%s]", "[%s]", "[ %s ]"]) % size_text(size)
        classes.add("size " + relation + " the count")
    else:
        declarator = name + "[]"
        classes.add("no size")
    # The layout: lines of any length, a trailing comma, comments.
    per_line = rng.choice([0, 1, 8, 12, 16])
    lines, line = [], []
    for i, e in enumerate(elements):
        line.append(e)
        if per_line and len(line) == per_line and i + 1 < count:
            lines.append(line)
            line = []
    if line:
        lines.append(line)
    sep = rng.choice([", ", ",", " , "])
    body = (",\n  ").join(sep.join(l) for l in lines)
    if count and rng.random() < 0.4:
        body += ","
    if count and rng.random() < 0.1:
        body = "/* bytes */ " + body + " // end\n"
        classes.add("comments")
    opening = (rng.choice(["", "const ", "static const ", "static "]) + ctype
               + rng.choice([" ", " ", "\n"]) + declarator
               + rng.choice([" = {", " = {", "={", " =\n{"]))
    text = opening + ("\n  " + body + "\n" if per_line else " " + body + " ") + "};\n"
    if not sized and rng.random() < 0.15:
        text += "unsigned int %s_len = %d;\n" % (name, count + (rng.random() < 0.3))
        classes.add("NAME_len after")
    if rng.random() < 0.1:
        text = "// generated\n#include <stdint.h>\n" + text
        classes.add("# lines")
    return text, name, classes


def compile_and_run(work, arrays):
    """The bytes the program writes for each array (None when gcc refused it),
    and gcc's complaints about each."""
    complaints = collections.defaultdict(list)
    left = set(range(len(arrays)))
    while True:
        source, owner = PRELUDE, {}
        for k in sorted(left):
            first = source.count("\n") + 1
            source += arrays[k][0]
            for line in range(first, source.count("\n") + 1):
                owner[line] = k
        source += ("static void put(const void *p, size_t n) {\n"
                   "    uint32_t m = (uint32_t)n;\n"
                   "    fwrite(&m, 4, 1, stdout);\n"
                   "    fwrite(p, 1, n, stdout);\n"
                   "}\n"
                   "int main(void) {\n")
        source += "".join("    put(%s, sizeof %s);\n" % (arrays[k][1], arrays[k][1])
                          for k in sorted(left))
        source += "    return 0;\n}\n"
        with open(os.path.join(work, "arrays.c"), "w") as f:
            f.write(source)
        gcc = subprocess.run(["gcc", "-std=gnu17", "-o", "arrays", "arrays.c"], cwd=work,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             env=dict(os.environ, LC_ALL="C"))
        failed = set()
        for m in re.finditer(r"^arrays\.c:(\d+):\d+: (warning|error): (.*)$",
                             gcc.stderr.decode(), re.M):
            line = int(m.group(1))
            if line not in owner:
                sys.exit("the test's own program does not compile:\n" + gcc.stderr.decode())
            complaints[owner[line]].append(m.group(2) + ": " + m.group(3))
            if m.group(2) == "error":
                failed.add(owner[line])
        if gcc.returncode == 0:
            break
        if not failed:
            sys.exit("gcc failed:\n" + gcc.stderr.decode())
        left -= failed
    out = subprocess.run([os.path.join(work, "arrays")], stdout=subprocess.PIPE,
                         check=True).stdout
    bytes_of = [None] * len(arrays)
    at = 0
    for k in sorted(left):
        (n,) = struct.unpack_from("<I", out, at)
        bytes_of[k] = out[at + 4:at + 4 + n]
        at += 4 + n
    return bytes_of, complaints


def check(text, reader, expected, must_refuse):
    """What the tool did wrong (None when it kept the rule), and whether it read
    the array rather than refused it."""
    run = subprocess.run([TOOL, "--from", reader, "--to", "binary"], input=text.encode(),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    err = run.stderr.decode(errors="replace")
    if run.returncode == 0:
        if must_refuse:
            return "read an array gcc rejects or warns of, as %s" % run.stdout.hex(), True
        if run.stdout != expected:
            return "SILENTLY WRONG: got %s" % run.stdout.hex(), True
        return None, True
    if run.returncode != 2:
        return "exit status %d: %s" % (run.returncode, err.strip()[:300]), False
    if run.stdout:
        return "refused, but wrote %d bytes first" % len(run.stdout), False
    if not err.endswith("\n") or err.count("\n") != 1:
        return "refused without a one-line message: %r" % err[:300], False
    return None, False


def main():
    work = tempfile.mkdtemp(prefix="arrays_against_compiler.")
    try:
        arrays = [make_array(k) for k in range(ARRAYS)]
        bytes_of, complaints = compile_and_run(work, arrays)
    finally:
        shutil.rmtree(work)
    stats = collections.defaultdict(lambda: [0, 0, 0])  # (class, reader) -> read, refused, failed
    passed = failed = 0
    for k, (text, name, classes) in enumerate(arrays):
        said = complaints.get(k, [])
        must_refuse = bytes_of[k] is None or any("excess elements" in c for c in said)
        if bytes_of[k] is None:
            classes.add("gcc: error")
        elif must_refuse:
            classes.add("gcc: excess elements")
        elif said:
            classes.add("gcc: other warning")
        for reader in ("array", "dump"):
            fault, read = check(text, reader, bytes_of[k], must_refuse)
            for c in classes:
                stats[(c, reader)][2 if fault else 0 if read else 1] += 1
            if not fault:
                passed += 1
                continue
            failed += 1
            print("FAIL --from %s: %s\n  gcc says: %s\n  expected: %s\n"
                  "  cat > array.c <<'EOF'\n%sEOF\n"
                  "  %s --from %s --to binary array.c | xxd\n"
                  "  { printf '%s'; cat array.c; echo 'int main(void) { "
                  "fwrite(%s, 1, sizeof %s, stdout); return 0; }'; } > main.c && "
                  "gcc main.c -o main && ./main | xxd\n" % (
                      reader, fault, "; ".join(said) or "nothing",
                      "(gcc refuses it)" if bytes_of[k] is None else bytes_of[k].hex(),
                      text, TOOL, reader, PRELUDE.replace("\n", "\\n"), name, name))
    print("\n%-32s %-13s %6s %8s %7s" % ("arrays", "reader", "read", "refused", "failed"))
    for (c, reader), (read, refused, bad) in sorted(stats.items()):
        print("%-32s --from %-6s %6d %8d %7d" % (c, reader, read, refused, bad))
    print("(an array counts under each of its classes)")
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
