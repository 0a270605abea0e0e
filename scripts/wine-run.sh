#!/usr/bin/env bash
# Runs a Windows program of the cross-build under Wine (64-bit), finding the DLLs of Qt and
# MinGW without copying them: ctest runs every cross-built test through this. The Wine
# prefix is the caller's WINEPREFIX (windows-test.sh makes a fresh one).
set -euo pipefail
qt=${ZEILWERK_WINDOWS_QT:-$(bash "$(dirname "$0")/windows-qt.sh")}
# MinGW's runtime, where the compiler finds it.
runtime() { dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name="$1")"; }
windows() { printf 'Z:%s' "${1//\//\\}"; }
export WINEDEBUG=${WINEDEBUG:--all}
# Wine turns Linux file names and arguments into Windows' UTF-16 by the locale: without a
# UTF-8 one, an umlaut is lost. The locale also gives Windows its code page:
# ZEILWERK_WINE_LOCALE=pl_PL.UTF-8 is a Polish Windows (1250); glibc need not know it.
export LC_ALL=${ZEILWERK_WINE_LOCALE:-C.UTF-8}
export WINEPATH="$(windows "$qt/bin");$(windows "$(runtime libstdc++-6.dll)");$(windows "$(runtime libwinpthread-1.dll)")"
export QT_PLUGIN_PATH="$(windows "$qt/plugins")"
exec /usr/lib/wine/wine64 "$@"
