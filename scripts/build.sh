#!/usr/bin/env bash
# Installs what building needs, then configures and builds everything, tests included, into
# build/. What running the tests needs besides, scripts/test.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
export ZEILWERK_COMMAND=${ZEILWERK_COMMAND:-bash scripts/build.sh}
bash scripts/setup.sh --build
cmake --preset release > /dev/null
cmake --build build
