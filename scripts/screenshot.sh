#!/usr/bin/env bash
# Converts a small file in the real program, under a small window manager (openbox) inside
# Xvfb, and saves a picture of the window with its frame and title as docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --screenshot
bash scripts/build.sh
mkdir -p docs
xvfb-run -a -s "-screen 0 640x420x24" bash -c '
    openbox & wm=$!
    sleep 1
    tests/window/end_to_end_test.sh build/window/zeilwerk "$PWD/docs/screenshot.png"
    kill $wm'
echo "docs/screenshot.png"
