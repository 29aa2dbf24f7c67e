#!/bin/sh
# Cross-builds Hexloom for 64-bit Windows on Debian 12 and leaves
# build-windows/hexloom-windows-x64.zip: hexloom.exe and hexloom-format.exe with
# the Qt DLLs, plugins and Chinese translation and the MinGW runtime they need,
# to run from the unpacked folder. The first run builds Qt for Windows into a
# cache folder (see tools/build-qt-mingw.sh); later runs reuse it.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-windows
. "$top/tools/lib/windows.sh"
triplet=x86_64-w64-mingw32

"$top/tools/install-deps.sh" build
"$top/tools/install-deps.sh" g++-mingw-w64-x86-64-posix googletest dpkg-dev

"$top/tools/build-qt-mingw.sh"
# Qt's Chinese texts are Debian's build of the same release; beside Qt's own files,
# the cross-built tests find them where Qt looks.
mkdir -p "$qt_mingw/translations"
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$qt_mingw/translations/"

toolchain=$top/cmake/mingw-w64-x86_64.cmake
gtest=$build/googletest-install
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$build/googletest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$gtest" -DBUILD_GMOCK=OFF
    cmake --build "$build/googletest" --parallel 2
    cmake --install "$build/googletest"
fi

# The tests are listed when ctest runs, through wine, not at build time.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_FIND_ROOT_PATH="$qt_mingw;$gtest" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DBUILD_TESTING=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" \
      -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST
cmake --build "$build" --parallel 2

# The folder the zip holds. qt.conf points Qt at the plugins and translation
# beside the programs rather than at the folder Qt was built for.
stage=$build/hexloom-windows-x64
rm -rf "$stage" "$build/hexloom-windows-x64.zip"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations"
# Qt puts the programs at the top of the build folder.
cp "$build/hexloom.exe" "$build/hexloom-format.exe" "$stage/"
cp "$qt_mingw/bin/Qt6Core.dll" "$qt_mingw/bin/Qt6Gui.dll" "$qt_mingw/bin/Qt6Widgets.dll" "$stage/"
cp "$qt_mingw/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_mingw/plugins/styles/"*.dll "$stage/styles/"
cp "$qt_mingw/translations/qtbase_zh_CN.qm" "$stage/translations/"
cp "$(mingw_runtime)/libstdc++-6.dll" "$(mingw_runtime)/libgcc_s_seh-1.dll" \
   "/usr/$triplet/lib/libwinpthread-1.dll" "$stage/"
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$stage/qt.conf"
find "$stage" -name '*.dll' -o -name '*.exe' | xargs $triplet-strip --strip-unneeded
(cd "$build" && cmake -E tar cf hexloom-windows-x64.zip --format=zip hexloom-windows-x64)
ls -l "$build/hexloom-windows-x64.zip"
