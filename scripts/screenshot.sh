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
    openbox 2> /dev/null & wm=$!
    trap "kill $wm" EXIT
    # The window manager is there once it has announced itself on the root window.
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
        sleep 0.1
    done
    tests/window/end_to_end_test.sh build/window/zeilwerk "$PWD/docs/screenshot.png"'
echo "docs/screenshot.png"
