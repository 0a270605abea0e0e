#!/usr/bin/env bash
# Under a window manager (openbox): the name prompt for a file named at the start opens over
# the main window, not in a corner of the screen; and closing the window through the window
# manager (wmctrl -c) while it converts a large file, as a user does with the title bar,
# cancels the conversion and ends the program, leaving no conversion file behind.
#
#   close_while_busy_test.sh PROGRAM      (on an X display: scripts/virtual-display.sh)
#
# Every step waits for something it can see; the limits only turn a hang into a failure.
set -euo pipefail
program=$(realpath "$1")
export LC_ALL=C.UTF-8

work=$(mktemp -d)
pid=""
wm=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/window_steps.sh"

start_window_manager

# Long enough to convert for seconds: a gigabyte without line ends, made without writing it.
truncate -s 1G "$work/gross.txt"
mkdir "$work/tmp" "$work/run"
chmod 700 "$work/run"
TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/run" "$program" "$work/gross.txt" &
pid=$!
main=$(window Quellfass)
prompt=$(window Zeilwerk)
# The prompt's middle lies inside the main window.
eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/MAIN_/')"
eval "$(xdotool getwindowgeometry --shell "$prompt" | sed 's/^/PROMPT_/')"
middle_x=$((PROMPT_X + PROMPT_WIDTH / 2))
middle_y=$((PROMPT_Y + PROMPT_HEIGHT / 2))
[ "$middle_x" -ge "$MAIN_X" ] && [ "$middle_x" -le $((MAIN_X + MAIN_WIDTH)) ] &&
    [ "$middle_y" -ge "$MAIN_Y" ] && [ "$middle_y" -le $((MAIN_Y + MAIN_HEIGHT)) ] ||
    fail "the prompt at $PROMPT_X,$PROMPT_Y is not over the window at $MAIN_X,$MAIN_Y"
type_name "$prompt" Gross || fail "the name prompt is gone"
# The progress dialog (titled "Zeilwerk" too) shows that the work runs.
for _ in $(seq 600); do
    progress=$(windows Zeilwerk | grep -vx "$prompt" | tail -n 1 || true)
    [ -n "$progress" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its progress showed"
    sleep 0.1
done
[ -n "$progress" ] || fail "no progress dialog"

wmctrl -c Quellfass
wait_for_end "$pid" || fail "the program went on after its window was closed"
wait "$pid" || fail "the program ended with an error"
pid=""
[ -z "$(ls -A "$work/tmp")" ] || fail "a conversion file was left: $(ls -A "$work/tmp")"
echo "1 passed, 0 failed"
