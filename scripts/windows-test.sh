#!/usr/bin/env bash
# Cross-builds Zeilwerk for Windows (windows-build.sh) and runs its tests under Wine in a
# fresh Wine prefix: the engine's tests, the window's Qt tests on the offscreen platform, the
# command-line table, and the installer.
set -euo pipefail
cd "$(dirname "$0")/.."
export ZEILWERK_COMMAND=${ZEILWERK_COMMAND:-bash scripts/windows-test.sh}
export ZEILWERK_WINDOWS_QT=${ZEILWERK_WINDOWS_QT:-$(bash scripts/windows-qt.sh)}
bash scripts/windows-build.sh
package=$(ls build-windows/Zeilwerk-*.msi) # the one windows-build.sh has just made

WINEPREFIX=$(mktemp -d)
# Wine reads file names and arguments by the locale: it needs a UTF-8 one, whatever the
# caller has.
export WINEPREFIX WINEDEBUG=-all LC_ALL=C.UTF-8
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
/usr/lib/wine/wine64 wineboot -i > /dev/null 2>&1
# The offscreen platform finds its fonts through QT_QPA_FONTDIR, which Wine does not take
# from Linux's environment (it passes no QT_* variable): it goes into the prefix's own.
/usr/lib/wine/wine64 reg add 'HKCU\Environment' /v QT_QPA_FONTDIR \
    /d 'Z:\usr\share\fonts\truetype\dejavu' /f > /dev/null 2>&1
/usr/lib/wine/wineserver -w

ctest --test-dir build-windows --output-on-failure
bash tests/cli/windows_table.sh build-windows/Zeilwerk/zeilwerk-cli.exe
# The layout and the pane's fixed-width font once more on Windows' own platform, with
# Wine's fonts, in windows on a virtual X display.
ZEILWERK_QT_PLATFORM=windows bash scripts/virtual-display.sh \
    bash scripts/wine-qtest.sh build-windows/window_tests.exe \
    showsItsControlsAsDesigned buttonsAreNeverSmallerThanTheirCaptions
# A Polish Windows: Wine takes the code page from the locale (pl_PL: 1250). The window writes
# the procedure in it and copies it as Polish; the test must run, not skip.
polish=$(ZEILWERK_WINE_LOCALE=pl_PL.UTF-8 bash scripts/wine-qtest.sh \
    build-windows/window_tests.exe convertsInTheSystemsCodePage)
echo "$polish"
grep -q '^PASS   : Form1Test::convertsInTheSystemsCodePage()' <<< "$polish"
# The installer: installed, used, upgraded and removed again, in this fresh prefix.
bash scripts/virtual-display.sh bash tests/packaging/windows_installer_test.sh "$package"
