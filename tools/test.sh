#!/bin/sh
# Builds Hexloom with its tests and runs them headless.
#   tools/test.sh        what a change to the code needs: the unit and widget tests
#                        under Qt's offscreen platform with the formatter's fuzz
#                        target, then, in an AddressSanitizer build, the text boxes'
#                        random-event test and the real program under Xvfb, closed in
#                        the middle of a conversion.
#   tools/test.sh --all  all of that, then the real program over the accessibility
#                        bus and on weston (Wayland), the threads under
#                        ThreadSanitizer, the Windows build under wine and the
#                        Debian package: what CI runs.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
"") all=false ;;
--all) all=true ;;
*)
    echo "tools/test.sh: unknown option '$1'" >&2
    echo "Usage: tools/test.sh [--all]" >&2
    exit 2
    ;;
esac
"$top/tools/install-deps.sh" test
export QT_QPA_PLATFORM=offscreen

# Tests are on, whatever an earlier configure of build/ said; a run that finds none fails.
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build "$top/build"
ctest --test-dir "$top/build" --output-on-failure --timeout 600 --no-tests=error

cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DHEXLOOM_SANITIZE=address,undefined -DBUILD_TESTING=ON
cmake --build "$top/build-asan" --target hexloom tst_text_view_monkey
# The text boxes' random events, under the sanitizers: nothing may crash.
LSAN_OPTIONS=suppressions=$top/tests/lsan.supp UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$top/build-asan/tests/platform/tst_text_view_monkey"
"$top/tests/app/exit_test.sh" "$top/build-asan/src/app/hexloom"

$all || exit 0

# What a screen reader reads of the real program, over an AT-SPI bus of its own.
"$top/tests/app/accessibility_test.sh" "$top/build/src/app/hexloom"

# The real program on Wayland, on weston in an Xvfb of its own: its translucency as
# the compositor shows it, and the clipboard at 64 MiB, read as hexloom-format writes.
"$top/tests/app/wayland_test.sh" "$top/build/src/app/hexloom" "$top/build/src/cli/hexloom-format"

# The threads under ThreadSanitizer, with suppressions for Qt's own calls only: the
# canary test passes only when a race of ours is still reported.
cmake -S "$top" -B "$top/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DHEXLOOM_SANITIZE=thread -DBUILD_TESTING=ON
cmake --build "$top/build-tsan"
ctest --test-dir "$top/build-tsan" --output-on-failure --timeout 600 --no-tests=error \
      -R 'thread|decorations|mainform|canary|selection_owner'

# Windows: cross-built, then tested under wine. The first run builds Qt for Windows
# into a cache outside the clone (about a quarter of an hour); later runs reuse it.
"$top/tools/build-windows.sh"
"$top/tools/test-windows.sh"

# The Debian package: lintian, and an install on a fresh Debian 12.
"$top/tools/test-deb.sh"
