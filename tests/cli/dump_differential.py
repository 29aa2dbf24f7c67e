#!/usr/bin/env python3
"""Reads the dumps Debian's own xxd, hexdump, od and tcpdump write of random files
back with hexloom-format, which must give exactly the bytes dumped (exit 0) or
refuse them (exit 2, nothing on standard output, one line on standard error).

Usage: dump_differential.py path/to/hexloom-format [START [DUMPS]]
(START: the number its random choices start from)

Its random choices start from the same number in every run, so a run in CI
repeats on a developer's machine; every failure is printed with the commands
that make it again.
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

TOOL = os.path.abspath(sys.argv[1])
START = int(sys.argv[2]) if len(sys.argv) > 2 else 20240611
DUMPS = int(sys.argv[3]) if len(sys.argv) > 3 else 600

rng = random.Random(START)

# Lengths around the line widths of the tools (16, 32), and some longer ones.
LENGTHS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15, 16, 17, 23, 24, 25, 31, 32, 33,
           47, 48, 49, 63, 64, 65, 100, 255, 256, 257, 300, 513, 1999, 2000, 2048]
# Text that looks like a dump's own marks, so that a text column holding it
# tests whether the reader tells data from layout.
TRICKY = [b"0x41, ", b"00000010: ", b"|ab|", b">x<", b"*", b"\\x41", b"4142 ",
          b"  ", b"\t", b"\n", b"ff", b"0000000 ", b"};", b"0x0000:  "]


def random_length():
    return rng.choice(LENGTHS) if rng.random() < 0.7 else rng.randrange(0, 700)


def segments(kind, n):
    """The file as (bytes, repeat) pieces, so that its reproducer stays short."""
    if kind == "zeros":
        return [(b"\0", n)]
    if kind == "runs":  # long enough that the tools write '*' lines
        pieces = []
        while n > 0:
            k = min(n, rng.choice([1, 5, 16, 17, 40, 64, 100, 300]))
            pieces.append((bytes([0 if rng.random() < 0.5 else rng.randrange(256)]), k))
            n -= k
        return pieces
    if kind == "text":
        out = bytearray()
        while len(out) < n:
            if rng.random() < 0.2:
                out += rng.choice(TRICKY)
            else:
                out.append(rng.choice(b"\n" + bytes(range(32, 127))))
        return [(bytes(out[:n]), 1)]
    if kind == "upper":  # every byte two digits in decimal, as od -t d1 writes it
        return [(bytes(rng.randrange(0x20, 0x60) for _ in range(n)), 1)]
    if kind == "high":
        return [(bytes(rng.randrange(0x80, 0x100) for _ in range(n)), 1)]
    if kind == "random":
        return [(bytes(rng.randrange(256) for _ in range(n)), 1)]
    pieces = []  # mixed
    while n > 0:
        k = min(n, rng.randrange(1, 80))
        pieces += segments(rng.choice(["zeros", "runs", "text", "upper", "high", "random"]), k)
        n -= k
    return pieces


def make_file():
    kind = rng.choice(["zeros", "runs", "text", "upper", "high", "random", "mixed", "random"])
    return segments(kind, random_length())


def join(pieces):
    return b"".join(b * k for b, k in pieces)


def expression(pieces):
    """A Python expression for the bytes, for the reproducer."""
    merged = []
    for b, k in pieces:
        if k == 1 and merged and merged[-1][1] == 1:
            merged[-1] = (merged[-1][0] + b, 1)
        else:
            merged.append((b, k))
    parts = ["bytes.fromhex('%s')%s" % (b.hex(), "" if k == 1 else "*%d" % k)
             for b, k in merged]
    return "+".join(parts) or "b''"


# Each maker gives the dumper's argv (reading in.bin), the option classes the
# dump counts under, the bytes it shows, whether it must be refused, and the
# one shape that reads it (or None).

def xxd_dump(data):
    mode = rng.choice(["hex"] * 6 + ["-e", "-p", "-i", "-b"])
    args, classes = ["xxd"], []
    if mode != "hex":
        args.append(mode)
        classes.append("xxd " + mode)
    if mode in ("hex", "-e", "-b") and rng.random() < 0.6:
        g = rng.choice({"hex": [0, 1, 2, 3, 4, 8], "-e": [1, 2, 4, 8],
                        "-b": [0, 1, 2, 3]}[mode])
        args += ["-g", str(g)]
        classes.append("xxd -g%d" % g)
    if rng.random() < 0.35:
        args += ["-c", str(rng.choice([1, 2, 3, 4, 7, 8, 12, 15, 16, 17, 24, 31, 32, 33, 40]))]
        classes.append("xxd -c N")
    if mode != "-b" and rng.random() < 0.3:
        args.append("-u")
        classes.append("xxd -u")
    if mode in ("hex", "-e", "-b"):
        if rng.random() < 0.25:
            args.append("-a")
            classes.append("xxd -a")
        if rng.random() < 0.15:
            args += ["-o", str(rng.choice([1, 16, 255, 4096, 0x123456]))]
            classes.append("xxd -o N")
    skip, limit = 0, None
    if rng.random() < 0.25:
        skip = rng.randrange(0, len(data) + 3)
        args += ["-s", str(skip)]
        classes.append("xxd -s N")
    if rng.random() < 0.25:
        limit = rng.randrange(0, len(data) + 3)
        args += ["-l", str(limit)]
        classes.append("xxd -l N")
    shape = {"hex": "xxd", "-e": "xxd", "-b": "xxd", "-p": "pairs", "-i": "array"}[mode]
    shown = cut(data, skip, limit)
    # Bits are no hex: -b must be refused, unless it shows no bytes at all.
    return args + ["in.bin"], classes or ["xxd"], shown, mode == "-b" and bool(shown), shape


def hexdump_dump(data):
    fmt = rng.choice(["-C"] * 4 + ["", "-x", "-d", "-o", "-b", "-c"])
    args = ["hexdump"] + ([fmt] if fmt else [])
    classes = ["hexdump " + fmt if fmt else "hexdump"]
    if rng.random() < 0.3:
        args.append("-v")
        classes.append("hexdump -v")
    skip, limit = 0, None
    if rng.random() < 0.25:
        skip = rng.randrange(0, len(data) + 3)
        args += ["-s", str(skip)]
        classes.append("hexdump -s N")
    if rng.random() < 0.25:
        limit = rng.randrange(0, len(data) + 3)
        args += ["-n", str(limit)]
        classes.append("hexdump -n N")
    shape = "hexdump" if fmt == "-C" else None
    return args + ["in.bin"], classes, cut(data, skip, limit), False, shape


OD_SIZES = {"x1": 1, "x2": 2, "x4": 4, "x8": 8, "x1z": 1, "o1": 1, "d1": 1, None: 2}


def od_dump(data):
    radix = rng.choice(["x", "x", "x", "o", "d", "n", None])
    kind = rng.choice(["x1", "x1", "x1z", "x2", "x4", "x8", "o1", "d1", None])
    args, classes = ["od"], []
    if radix:
        args += ["-A", radix]
    classes.append("od -A " + (radix or "o (default)"))
    if kind:
        args += ["-t", kind]
    classes.append("od -t " + (kind or "o2 (default)"))
    if rng.random() < 0.3:
        # od takes only widths that are a multiple of the element's size.
        args += ["-w%d" % (OD_SIZES[kind] * rng.choice([1, 2, 3, 4, 8, 16]))]
        classes.append("od -w N")
    if rng.random() < 0.3:
        args.append("-v")
        classes.append("od -v")
    skip, limit = 0, None
    if rng.random() < 0.25:  # od refuses to skip past the end
        skip = rng.randrange(0, len(data) + 1)
        args += ["-j", str(skip)]
        classes.append("od -j N")
    if rng.random() < 0.25:
        limit = rng.randrange(0, len(data) + 3)
        args += ["-N", str(limit)]
        classes.append("od -N N")
    shape = None
    if radix == "x" and kind in ("x1", "x1z"):
        shape = "od"
    elif radix == "n":  # bare numbers: read as pairs, or refused
        shape = "pairs"
    return args + ["in.bin"], classes, cut(data, skip, limit), False, shape


def cut(data, skip, limit):
    data = data[skip:]
    return data if limit is None else data[:limit]


def tcpdump_capture():
    """A pcap file of a few Ethernet frames. tcpdump -X dumps what follows the
    14-byte link header, unless its printer for the next header runs out of bytes:
    then it dumps the whole frame. So the frames are ones it prints in full: an
    unknown ethertype, or an IPv4 or IPv6 header whose version is wrong (and an
    ethertype, never an 802.3 length, after which the LLC header is skipped too)."""
    frames = []
    for _ in range(rng.randrange(1, 5)):
        n = rng.choice([0, 1, 2, 15, 16, 17, 46, rng.randrange(0, 300)])
        payload = join(segments(rng.choice(["random", "zeros", "text", "runs"]), n))
        ethertype = rng.choice([0x88B5, 0x88B6, 0x0800, 0x86DD])
        if ethertype == 0x0800 and n >= 1 or ethertype == 0x86DD and n >= 40:
            payload = bytes([rng.choice([0x00, 0x15, 0x7F, 0xFF])]) + payload[1:]
        elif ethertype in (0x0800, 0x86DD):
            ethertype = 0x88B5
        frames.append(bytes(rng.randrange(256) for _ in range(12))
                      + struct.pack(">H", ethertype) + payload)
    pcap = struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 1)
    for i, frame in enumerate(frames):
        pcap += struct.pack("<IIII", 1700000000 + i, i * 1000, len(frame), len(frame)) + frame
    return pcap, frames


def tcpdump_dump(frames):
    flag = rng.choice(["-X", "-XX"])
    args, classes = ["tcpdump", "-nn", "-r", "in.pcap", flag], ["tcpdump " + flag]
    for extra in ("-t", "-e"):  # other header lines before the bytes
        if rng.random() < 0.25:
            args.append(extra)
            classes.append("tcpdump " + extra)
    start = 0 if flag == "-XX" else 14
    return args, classes, b"".join(f[start:] for f in frames), False, "packet"


SHAPES = ["xxd", "hexdump", "od", "packet", "pairs", "array", "escapes"]
WRITE = "python3 -c \"import sys; sys.stdout.buffer.write(%s)\" > %s"


def main():
    missing = [t for t in ("xxd", "hexdump", "od", "tcpdump") if not shutil.which(t)]
    if missing:
        sys.exit("%s missing: tools/install-deps.sh test installs it" % ", ".join(missing))
    work = tempfile.mkdtemp(prefix="dump_differential.")
    stats = {}  # (class, reader) -> [read, refused, failed]
    passed = failed = 0
    try:
        for _ in range(DUMPS):
            which = rng.random()
            if which < 0.1:
                pcap, frames = tcpdump_capture()
                with open(os.path.join(work, "in.pcap"), "wb") as f:
                    f.write(pcap)
                args, classes, expected, must_refuse, shape = tcpdump_dump(frames)
                make = WRITE % ("bytes.fromhex('%s')" % pcap.hex(), "in.pcap")
            else:
                pieces = make_file()
                data = join(pieces)
                with open(os.path.join(work, "in.bin"), "wb") as f:
                    f.write(data)
                maker = xxd_dump if which < 0.5 else hexdump_dump if which < 0.7 else od_dump
                args, classes, expected, must_refuse, shape = maker(data)
                make = WRITE % (expression(pieces), "in.bin")
            # tcpdump names the file it reads on standard error.
            quiet = args[0] == "tcpdump"
            dumper = subprocess.run(args, cwd=work, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL if quiet else subprocess.PIPE)
            if dumper.returncode != 0:
                print("FAIL (the test's own fault): %s exited %d: %s\n  %s" % (
                    " ".join(args), dumper.returncode, dumper.stderr, make))
                failed += 1
                continue
            readers = {"dump": "dump"}
            if shape and rng.random() < 0.5:
                readers[shape] = shape
            other = rng.choice(SHAPES)
            if other != shape and rng.random() < 0.1:  # any shape is exact or refuses
                readers[other] = None
            for reader, row in readers.items():
                fault, read = check(dumper.stdout, reader, expected, must_refuse)
                outcome = 2 if fault else 0 if read else 1
                for c in classes if row else ["any dump"]:
                    stats.setdefault((c, row or "(another)"), [0, 0, 0])[outcome] += 1
                if fault:
                    failed += 1
                    print("FAIL %s --from %s: %s\n  %s\n  %s | %s --from %s --to binary | xxd\n"
                          "  expected %d bytes: %s" % (
                              " ".join(args), reader, fault, make, " ".join(args), TOOL,
                              reader, len(expected), short(expected)))
                else:
                    passed += 1
    finally:
        shutil.rmtree(work)
    print("\n%-24s %-16s %6s %8s %7s" % ("dumper options", "reader", "read", "refused", "failed"))
    for (c, reader), (read, refused, bad) in sorted(stats.items()):
        print("%-24s --from %-9s %6d %8d %7d" % (c, reader, read, refused, bad))
    print("(a dump counts under each of its options; (another): a shape it is not)")
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


def check(dump, reader, expected, must_refuse):
    """What the tool did wrong (None when it kept the rule), and whether it read
    the dump rather than refused it."""
    try:
        run = subprocess.run([TOOL, "--from", reader, "--to", "binary"], input=dump,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    except subprocess.TimeoutExpired:
        return "did not finish", False
    read = run.returncode == 0
    err = run.stderr.decode(errors="replace")
    if run.returncode == 0:
        if must_refuse:
            return "read a dump it must refuse, as %d bytes: %s" % (
                len(run.stdout), short(run.stdout)), read
        if run.stdout != expected:
            at = next((i for i, (a, b) in enumerate(zip(run.stdout, expected)) if a != b),
                      min(len(run.stdout), len(expected)))
            return "SILENTLY WRONG: got %d bytes, first difference at byte %d: %s" % (
                len(run.stdout), at, short(run.stdout)), read
        return None, read
    if run.returncode != 2:
        return "exit status %d: %s" % (run.returncode, err.strip()[:300]), read
    if run.stdout:
        return "refused, but wrote %d bytes first" % len(run.stdout), read
    if not err.endswith("\n") or err.count("\n") != 1:
        return "refused without a one-line message: %r" % err[:300], read
    return None, read


def short(b):
    return b[:48].hex() + ("..." if len(b) > 48 else "")


if __name__ == "__main__":
    sys.exit(main())
