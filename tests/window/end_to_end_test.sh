#!/usr/bin/env bash
# Drives the real program as a user would, on an X display (scripts/virtual-display.sh): access
# keys to the window, a path typed into the real file dialog, a name typed into the real
# prompt, then the clipboard read from outside while the program still runs.
#
#   end_to_end_test.sh PROGRAM [SCREENSHOT.png]
#
# With a second argument it also takes a picture of the screen after the conversion.
# Every step waits for something it can see (a window, the keyboard focus, the clipboard),
# never for a fixed time, so that it passes however slow the machine is; the time limits
# only turn a hang into a failure.
set -euo pipefail
program=$(realpath "$1")
screenshot=${2:-}
# The program gets no locale at all, as on a bare system; the tools here get UTF-8.
export LC_ALL=C.UTF-8

work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/window_steps.sh"

# The display may still be coming up when this starts.
for _ in $(seq 600); do
    xdotool getdisplaygeometry > /dev/null 2>&1 && break
    sleep 0.1
done
xdotool getdisplaygeometry > /dev/null || fail "the display $DISPLAY does not answer"

start() {
    env -u LANG -u LC_ALL -u LANGUAGE -u LC_CTYPE "$program" "$@" &
    pid=$!
}

# Types the name into the prompt and confirms it. A prompt that was answered by a stray
# Return comes again as a new window: then the name goes into that one.
answer_prompt() {
    local prompt
    for _ in $(seq 5); do
        prompt=$(window Zeilwerk)
        type_name "$prompt" Hilfe || continue
        [ -z "$(windows Zeilwerk)" ] && return 0
    done
    fail "the name prompt keeps coming back"
}

# The input: quotes, a Windows-1252 umlaut, CR LF, a lone LF and no final line end. The
# copy with an umlaut in its name is opened from the command line: xdotool types a
# character that the keyboard map lacks by changing the map for a moment, which the
# program may read too late.
input="$work/Eingabe.txt"
printf 'Zeile 1\r\nEr sagte "Ja"\r\nGr\xf6\xdfe\nletzte "Zeile"' > "$input"
cp "$input" "$work/Übung.txt"
printf '%s\r\n' \
    'Private Sub Hilfe ()' \
    '  Dim msg As String' \
    '  msg = msg + "Zeile 1" + vbCrLf' \
    '  msg = msg + "Er sagte " + Chr$(34) + "Ja" + Chr$(34) + "" + vbCrLf' \
    '  msg = msg + "Größe" + vbCrLf' \
    '  msg = msg + "letzte " + Chr$(34) + "Zeile" + Chr$(34) + ""' \
    'End Sub' > "$work/expected.txt"

# "In Ablage" until the command after MAIN holds for $work/clipboard.txt: the window takes
# no keys while it still converts, and the copy follows the access key's visible press a
# moment later.
copy_until() {
    local main=$1
    shift
    for _ in $(seq 30); do
        focus "$main" || fail "the main window is gone"
        xdotool key --clearmodifiers alt+a
        for _ in $(seq 20); do
            xclip -o -selection clipboard > "$work/clipboard.txt" 2>/dev/null || true
            "$@" && return 0
            sleep 0.1
        done
    done
    return 1
}

# "In Ablage" until the clipboard holds the expected procedure.
copy_and_compare() {
    copy_until "$1" cmp -s "$work/clipboard.txt" "$work/expected.txt" && return 0
    diff <(od -c "$work/expected.txt") <(od -c "$work/clipboard.txt") | head -20 >&2 || true
    fail "the clipboard does not hold the expected procedure ($2)"
}

close_with_alt_e() {
    focus "$1" || fail "the main window is gone"
    xdotool key --clearmodifiers alt+e
    wait_for_end "$pid" || fail "the program did not end on Alt+E"
    wait "$pid" || fail "the program ended with an error"
    pid=""
}

start
main=$(window Quellfass)
focus "$main"
xdotool key --clearmodifiers alt+d
dialog=$(window "Datei w.*hlen")
focus "$dialog"
xdotool type --delay 10 "$input"
xdotool key Return
# The file name completer's popup may take that Return for itself, and the dialog then
# only changes folder: press Return again while the dialog is still there.
for _ in $(seq 10); do
    for _ in $(seq 30); do
        [ -n "$(windows Zeilwerk)" ] || [ -z "$(windows "Datei w.*hlen")" ] && break 2
        sleep 0.1
    done
    focus "$dialog" && xdotool key Return
done
no_window "Datei w.*hlen"
answer_prompt
copy_and_compare "$main" "chosen in the dialog"

if [ -n "$screenshot" ]; then
    import -frame -window "$main" "$screenshot"
fi
close_with_alt_e "$main"

# As "Öffnen mit" starts it: with the file named, the name prompt comes at once.
printf '' | xclip -selection clipboard
start "$work/Übung.txt"
main=$(window Quellfass)
answer_prompt
copy_and_compare "$main" "named on the command line"
close_with_alt_e "$main"

# A UTF-8 file: after the name, the question how to read it, answered with Return (UTF-8).
printf 'Gr\xc3\xb6\xc3\x9fe \xc5\x81\xc3\xb3d\xc5\xba' > "$work/utf8.txt"
printf '%s\r\n' \
    'Private Sub Hilfe ()' \
    '  Dim msg As String' \
    '  msg = msg + "Größe " + ChrW$(321) + "ód" + ChrW$(378) + ""' \
    'End Sub' > "$work/expected.txt"
printf '' | xclip -selection clipboard
start "$work/utf8.txt"
main=$(window Quellfass)
type_name "$(window Zeilwerk)" Hilfe || fail "the name prompt is gone"
question=$(window Zeilwerk)
focus "$question" || fail "the question is gone"
xdotool key Return
no_window Zeilwerk
copy_and_compare "$main" "a UTF-8 file read as UTF-8"
close_with_alt_e "$main"

# A text too large for one procedure, with "Große Texte in Teile gliedern" (Alt+G): parts
# of at most 32768 bytes and the Sub that joins them, in the clipboard.
for i in $(seq 2000); do printf 'Zeile %d mit "Anf\xfchrungszeichen"\r\n' "$i"; done > "$work/gross.txt"
printf '' | xclip -selection clipboard
start "$work/gross.txt"
main=$(window Quellfass)
prompt=$(window Zeilwerk)
focus "$prompt" || fail "the name prompt is gone"
xdotool type --delay 10 "Hilfe"
xdotool key --clearmodifiers alt+g
xdotool key Return
no_window Zeilwerk
copy_until "$main" grep -q "^End Sub" "$work/clipboard.txt" ||
    fail "the clipboard never held the whole procedure in parts"
head -n 1 "$work/clipboard.txt" | grep -q '^Private Function Hilfe_1 () As String' ||
    fail "the large text is not in parts: $(head -n 1 "$work/clipboard.txt")"
grep -q '^  msg = msg + Hilfe_3()' "$work/clipboard.txt" || fail "the Sub does not join the parts"
# The clipboard holds UTF-8; the procedure's bytes are Windows-1252.
iconv -f UTF-8 -t WINDOWS-1252 "$work/clipboard.txt" |
    awk 'BEGIN { RS = "\r\n\r\n" } length($0) + 2 > 32768 { exit 1 }' ||
    fail "a procedure is larger than 32768 bytes"
close_with_alt_e "$main"
echo "1 passed, 0 failed"
