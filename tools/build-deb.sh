#!/bin/sh
# Builds the Debian package of Hexloom: build-deb/hexloom_VERSION_amd64.deb, with
# both programs, their manual pages, the desktop entry, the AppStream metadata and
# the icons.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh" build
# CPack tells the programs it hands dpkg-shlibdeps by file(1), which a minimal Debian lacks.
"$top/tools/install-deps.sh" dpkg-dev fakeroot file

build=$top/build-deb
# Only what the package holds: the tests and benchmarks stay out of this build.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
cmake --build "$build" --target hexloom hexloom-format bash_completion_file
(cd "$build" && cpack -G DEB)
ls "$build"/hexloom_*_amd64.deb
