#!/usr/bin/env bash
# Cross-builds Zeilwerk for 64-bit Windows with MinGW-w64 and the Qt that windows-qt.sh makes
# once in a cache folder: the window, the command line and the tests, into build-windows/. Then makes the ready-to-run folder build-windows/Zeilwerk/
# (the programs, the Qt and MinGW DLLs they need, Qt's German texts, the license texts),
# build-windows/Zeilwerk.zip of it and the installer build-windows/Zeilwerk-VERSION.msi.
set -euo pipefail
cd "$(dirname "$0")/.."
export ZEILWERK_COMMAND=${ZEILWERK_COMMAND:-bash scripts/windows-build.sh}
bash scripts/setup.sh --windows
qt=$(bash scripts/windows-qt.sh)

mkdir -p build-windows
ZEILWERK_WINDOWS_QT=$qt cmake --preset windows > build-windows/configure.log
cmake --build build-windows

# The folder, laid out as windeployqt lays it out.
mingw_gcc=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
folder=build-windows/Zeilwerk
rm -rf "$folder" build-windows/Zeilwerk.zip
mkdir -p "$folder"/{platforms,styles,translations,licenses}
# Qt puts a Windows build's programs into the build folder itself, beside each other.
cp build-windows/zeilwerk.exe build-windows/zeilwerk-cli.exe "$folder"
cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$folder"
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles"
cp /usr/share/qt6/translations/qtbase_de.qm "$folder/translations"
cp "$mingw_gcc"/{libstdc++-6.dll,libgcc_s_seh-1.dll} \
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$folder"
x86_64-w64-mingw32-strip --strip-unneeded "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll
cp LICENSE "$folder/licenses/Zeilwerk.txt"
cp /usr/share/doc/libqt6core6/copyright "$folder/licenses/Qt.txt"
cp /usr/share/doc/libstdc++6/copyright "$folder/licenses/MinGW-runtime-GCC.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$folder/licenses/MinGW-w64.txt"
(cd build-windows && cmake -E tar cf Zeilwerk.zip --format=zip Zeilwerk)
echo "build-windows/Zeilwerk/ ($(du -sh "$folder" | cut -f1)), build-windows/Zeilwerk.zip ($(du -sh build-windows/Zeilwerk.zip | cut -f1))"
bash scripts/windows-installer.sh
