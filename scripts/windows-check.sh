#!/usr/bin/env bash
# Cross-compiles the engine and zeilwerk-cli for 64-bit Windows with MinGW-w64 (compile and
# link only), so that the Windows code never falls behind. Installs the compiler if missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --windows
cmake -S . -B build-mingw -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/mingw-w64.cmake" \
    -DZEILWERK_BUILD_WINDOW=OFF -DZEILWERK_BUILD_TESTS=OFF -DZEILWERK_BUILD_BENCHMARKS=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON > build-mingw.log
cmake --build build-mingw
echo "Windows build: build-mingw/cli/zeilwerk-cli.exe"
