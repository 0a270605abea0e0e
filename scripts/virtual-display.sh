#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb), as xvfb-run -a does, but without
# its races: the server picks a free display itself and says which once it accepts
# connections (-displayfd), so two runs at once never share one and the command never
# starts early; and the server has ended before this script does, so the next run cannot
# meet it. Only the holder of the cookie in a private file may connect. The server does not
# reset when its last client leaves (-noreset): a program started right after another has
# ended would otherwise find it resetting and fail to connect.
#
#   virtual-display.sh [-s "SERVER ARGUMENTS"] COMMAND [ARGUMENT...]
set -euo pipefail
server=(-screen 0 1024x768x24)
if [ "${1:-}" = "-s" ]; then
    read -ra server <<< "$2"
    shift 2
fi

dir=$(mktemp -d)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2> /dev/null || true
        wait "$xvfb" 2> /dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# A cookie for any display number: the number is known only once the server runs.
export XAUTHORITY=$dir/Xauthority
: > "$XAUTHORITY"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $cookie" |
    xauth -q -f "$XAUTHORITY" nmerge -

mkfifo "$dir/ready"
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -noreset "${server[@]}" 3> "$dir/ready" \
    2> "$dir/server.log" &
xvfb=$!
number=""
read -r number < "$dir/ready" || true
if [ -z "$number" ]; then
    cat "$dir/server.log" >&2
    echo "virtual-display.sh: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY=:$number
status=0
"$@" || status=$?
exit "$status"
