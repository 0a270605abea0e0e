#!/usr/bin/env bash
# Drives the real program as a user would, on an X display (run it under xvfb-run): access
# keys to the window, a path typed into the real file dialog, a name typed into the real
# prompt, then the clipboard read from outside while the program still runs.
#
#   end_to_end_test.sh PROGRAM [SCREENSHOT.png]
#
# With a second argument it also takes a picture of the screen after the conversion.
set -euo pipefail
program=$(realpath "$1")
screenshot=${2:-}

work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits until a window whose whole name matches the pattern $1 exists; prints its id.
window() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    fail "no window named '$1'"
}

# Gives the keyboard to a window, as a window manager would, and waits until it has it.
focus() {
    xdotool windowfocus --sync "$1"
    sleep 0.3
}

# The input: quotes, a Windows-1252 umlaut, CR LF, a lone LF and no final line end.
printf 'Zeile 1\r\nEr sagte "Ja"\r\nGr\xf6\xdfe\nletzte "Zeile"' > "$work/Eingabe.txt"
printf '%s\r\n' \
    'Private Sub Hilfe ()' \
    '  Dim msg As String' \
    '  msg = msg + "Zeile 1" + vbCrLf' \
    '  msg = msg + "Er sagte " + Chr$(34) + "Ja" + Chr$(34) + "" + vbCrLf' \
    '  msg = msg + "Größe" + vbCrLf' \
    '  msg = msg + "letzte " + Chr$(34) + "Zeile" + Chr$(34) + ""' \
    'End Sub' > "$work/expected.txt"

LANG=C "$program" &
pid=$!

main=$(window Quellfass)
# The program takes the keyboard itself; wait until it has it.
for _ in $(seq 100); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] && break
    sleep 0.1
done
xdotool key --clearmodifiers alt+d
dialog=$(window "Datei w.*hlen") # the pattern's locale may not know "ä"
focus "$dialog"
xdotool type --delay 10 "$work/Eingabe.txt"
xdotool key Return

prompt=$(window Zeilwerk)
focus "$prompt"
xdotool type --delay 10 "Hilfe"
xdotool key Return

# The prompt closes when the conversion is done; the clipboard then gets the text.
copy_and_compare() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^Zeilwerk$' >/dev/null 2>&1 || break
        sleep 0.1
    done
    focus "$main"
    xdotool key --clearmodifiers alt+a
    # The access key presses the button visibly; the copy follows a moment later.
    for _ in $(seq 50); do
        xclip -o -selection clipboard > "$work/clipboard.txt" 2>/dev/null || true
        cmp -s "$work/clipboard.txt" "$work/expected.txt" && break
        sleep 0.2
    done
    if ! cmp -s "$work/clipboard.txt" "$work/expected.txt"; then
        diff <(od -c "$work/expected.txt") <(od -c "$work/clipboard.txt") | head -20 >&2 || true
        fail "the clipboard does not hold the expected procedure ($1)"
    fi
}
copy_and_compare "chosen in the dialog"

if [ -n "$screenshot" ]; then
    import -frame -window "$main" "$screenshot"
fi

close_with_alt_e() {
    xdotool key --clearmodifiers alt+e
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end on Alt+E"
    wait "$pid" || fail "the program ended with an error"
    pid=""
}
close_with_alt_e

# As "Öffnen mit" starts it: with the file named, the name prompt comes at once.
printf '' | xclip -selection clipboard
LANG=C "$program" "$work/Eingabe.txt" &
pid=$!
main=$(window Quellfass)
prompt=$(window Zeilwerk)
focus "$prompt"
xdotool type --delay 10 "Hilfe"
xdotool key Return
copy_and_compare "named on the command line"
close_with_alt_e
echo "1 passed, 0 failed"
