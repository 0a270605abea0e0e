#!/usr/bin/env bash
# Installs what is missing, builds, runs every test (two at a time, so that they keep
# passing side by side) and the engine's once more under the sanitizers, checks the sources'
# format, the installation and the Debian package, and cross-builds the Windows programs and
# runs their tests under Wine. Nothing here depends on the caller's locale: the tests run
# without one, and the scripts that need one set it themselves. Nothing is left outside the
# checkout: the tests, and the programs they run, get a home, XDG folders and a temporary
# folder of their own in build/test-home/.
set -euo pipefail
cd "$(dirname "$0")/.."
export ZEILWERK_COMMAND=${ZEILWERK_COMMAND:-bash scripts/test.sh}
unset LANG LANGUAGE LC_ALL LC_CTYPE LC_MESSAGES LC_COLLATE
bash scripts/setup.sh --test
bash scripts/build.sh

home=$PWD/build/test-home
rm -rf "$home"
mkdir -p "$home"/{home,config,data,cache,runtime,tmp}
chmod 700 "$home/runtime"
export HOME=$home/home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
export XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/tmp

ctest --test-dir build --output-on-failure -j2
bash scripts/sanitize.sh
bash scripts/check-format.sh
bash scripts/check-package.sh
bash scripts/windows-test.sh
# The Qt for Windows may have come ready-made: its recipe's source must still be there.
bash scripts/windows-qt.sh --print-uris
