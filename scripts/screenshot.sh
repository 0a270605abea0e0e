#!/usr/bin/env bash
# Converts a small file in the real program, under a small window manager (openbox) on a
# virtual display, and saves a picture of the window with its frame and title as
# docs/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
export ZEILWERK_COMMAND=${ZEILWERK_COMMAND:-bash scripts/screenshot.sh}
bash scripts/setup.sh --screenshot
bash scripts/build.sh
mkdir -p docs
bash scripts/virtual-display.sh -s "-screen 0 640x420x24" bash -c '
    set -euo pipefail
    source tests/window/window_steps.sh
    start_window_manager
    trap "kill $wm" EXIT
    tests/window/end_to_end_test.sh build/window/zeilwerk "$PWD/docs/screenshot.png"'
echo "docs/screenshot.png"
