#!/usr/bin/env bash
# Converts a small file in the real program under Xvfb and saves a picture of the window
# as docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --screenshot
bash scripts/build.sh
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" \
    tests/window/end_to_end_test.sh build/window/zeilwerk "$PWD/docs/screenshot.png"
echo "docs/screenshot.png"
