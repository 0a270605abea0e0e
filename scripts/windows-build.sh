#!/usr/bin/env bash
# Cross-builds Zeilwerk for 64-bit Windows with MinGW-w64 and the Qt that windows-qt.sh makes
# once in a cache folder: the window, the command line and the tests, into build-windows/.
# Then installs the ready-to-run folder build-windows/Zeilwerk/ (packaging/CMakeLists.txt
# says what it holds), zips it into build-windows/Zeilwerk.zip, and makes the installer
# build-windows/Zeilwerk-VERSION.msi.
set -euo pipefail
cd "$(dirname "$0")/.."
export ZEILWERK_COMMAND=${ZEILWERK_COMMAND:-bash scripts/windows-build.sh}
bash scripts/setup.sh --windows
qt=${ZEILWERK_WINDOWS_QT:-$(bash scripts/windows-qt.sh)}

mkdir -p build-windows
# A build made with a Qt in another place is configured afresh: CMake keeps the toolchain
# it was first configured with.
if ! grep -qsF "$qt/lib/cmake/Qt6/qt.toolchain.cmake" build-windows/CMakeFiles/*/CMakeSystem.cmake; then
    rm -rf build-windows/CMakeCache.txt build-windows/CMakeFiles
fi
ZEILWERK_WINDOWS_QT=$qt cmake --preset windows > build-windows/configure.log
cmake --build build-windows

# The folder: what the install rules put into it, stripped.
folder=build-windows/Zeilwerk
rm -rf "$folder" build-windows/Zeilwerk.zip build-windows/Zeilwerk-*.msi
cmake --install build-windows --prefix "$folder" > /dev/null
find "$folder" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded
(cd build-windows && cmake -E tar cf Zeilwerk.zip --format=zip Zeilwerk)
echo "build-windows/Zeilwerk/ ($(du -sh "$folder" | cut -f1)), build-windows/Zeilwerk.zip ($(du -sh build-windows/Zeilwerk.zip | cut -f1))"
bash scripts/windows-installer.sh
