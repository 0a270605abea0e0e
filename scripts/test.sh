#!/usr/bin/env bash
# Installs what is missing, builds, runs every test (two at a time, so that they keep
# passing side by side) and the engine's once more under the sanitizers, checks the
# installation and the Debian package, and cross-builds the Windows programs and runs their
# tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j2
bash scripts/sanitize.sh
bash scripts/check-package.sh
bash scripts/windows-test.sh
