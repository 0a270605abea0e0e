#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything, tests included, into
# build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
