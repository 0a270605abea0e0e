#!/usr/bin/env bash
# Installs what the program needs, builds it without the tests into build-run/, and starts
# it. The window needs a graphical session: that is checked before anything is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
export ZEILWERK_COMMAND=${ZEILWERK_COMMAND:-bash scripts/run.sh}
# Under xvfb-run (its own Xauthority file) that is the command to run again.
case "${XAUTHORITY:-}" in
*/xvfb-run.*) ZEILWERK_COMMAND="xvfb-run -a $ZEILWERK_COMMAND" ;;
esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Zeilwerk ist ein Fensterprogramm und braucht eine grafische Sitzung (X11 oder" >&2
    echo "Wayland); hier ist keine (DISPLAY und WAYLAND_DISPLAY sind leer). Ohne Bildschirm" >&2
    echo "startet es unter einem virtuellen." >&2
    # Everything that is missing at once, so that root is asked once.
    missing=$(bash scripts/setup.sh --print-missing --virtual-display)
    if [ -n "$missing" ]; then
        root=""
        [ "$(id -u)" -eq 0 ] || root=" (als root)"
        echo "Es fehlen Pakete. Zuerst$root:" >&2
        echo "    apt-get update && apt-get install -y --no-install-recommends $missing" >&2
        echo "Danach:" >&2
    fi
    echo "    xvfb-run -a bash scripts/run.sh" >&2
    exit 1
fi
bash scripts/setup.sh
cmake --preset run > /dev/null
cmake --build build-run --target zeilwerk zeilwerk-cli
exec build-run/window/zeilwerk "$@"
