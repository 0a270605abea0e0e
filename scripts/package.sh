#!/usr/bin/env bash
# Builds the Debian package build/zeilwerk_VERSION_amd64.deb (stripped programs, manual
# pages, desktop entry, icon, metainfo) and prints its name.
set -euo pipefail
cd "$(dirname "$0")/.."
export ZEILWERK_COMMAND=${ZEILWERK_COMMAND:-bash scripts/package.sh}
bash scripts/build.sh
(cd build && cpack -G DEB > /dev/null)
ls build/zeilwerk_*.deb
