# The steps of the scripts that drive the real program on an X display, sourced by them.
# Each waits for something it can see, never for a fixed time; the limits only turn a hang
# into a failure.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The ids of the visible windows whose whole name matches the pattern $1.
windows() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }

# Waits until a window whose whole name matches the pattern $1 exists; prints its id.
window() {
    local id
    for _ in $(seq 600); do
        id=$(windows "$1" | tail -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    fail "no window named '$1'"
}

# Waits until no window whose whole name matches the pattern $1 is left.
no_window() {
    for _ in $(seq 600); do
        [ -z "$(windows "$1")" ] && return 0
        sleep 0.1
    done
    fail "the window named '$1' stays open"
}

# Gives the keyboard to a window, as a window manager would, and waits until it has it.
# Fails (without ending the test) when the window is gone meanwhile.
focus() {
    for _ in $(seq 300); do
        xdotool windowfocus "$1" 2>/dev/null || return 1
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "window $1 does not take the keyboard"
}

# Starts a window manager (openbox) and waits until it has announced itself on the root
# window; sets wm to its process.
start_window_manager() {
    openbox > /dev/null 2>&1 &
    wm=$!
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    fail "the window manager does not start"
}

# Waits until the program with process id $1 has ended.
wait_for_end() {
    for _ in $(seq 600); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# Types NAME into the prompt $1 and confirms it; waits until that prompt is gone.
type_name() {
    local prompt=$1 name=$2
    focus "$prompt" || return 1
    xdotool type --delay 10 "$name"
    xdotool key Return
    for _ in $(seq 600); do
        windows Zeilwerk | grep -qx "$prompt" || return 0
        sleep 0.1
    done
}
