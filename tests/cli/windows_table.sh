#!/usr/bin/env bash
# The command-line table for Windows: runs zeilwerk-cli.exe under Wine (scripts/wine-run.sh)
# with each call and checks its exit status, its whole standard error and the bytes or
# files it makes. What only Windows does is here: a wide command line with umlauts, standard
# output without text-mode translation, NUL, attributes and the read-only attribute kept.
#
#   windows_table.sh ZEILWERK-CLI.EXE
set -uo pipefail
exe=$(realpath "$1")
run=$(realpath "$(dirname "$0")/../../scripts/wine-run.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
passed=0
failed=0

printf 'Zeile 1\r\nEr sagte "Ja"\n' > hilfe.txt
printf 'Private Sub Hilfe ()\r\n  Dim msg As String\r\n  msg = msg + "Zeile 1" + vbCrLf\r\n  msg = msg + "Er sagte " + Chr$(34) + "Ja" + Chr$(34) + ""\r\nEnd Sub\r\n' > erwartet.bas
cp hilfe.txt 'Übung.txt'
printf 'a\x1ab\r\n\x1a' > steuerz.txt

# check WHAT STATUS STDERR SHELL-TEST -- ARGUMENTS...
check() {
    local what=$1 status=$2 err=$3 test=$4
    shift 5
    "$run" "$exe" "$@" > out 2> err < "${stdin:-/dev/null}"
    local got=$?
    local problem=""
    [ "$got" -eq "$status" ] || problem="exit status $got, not $status"
    # The C runtime writes standard error in text mode there: CR LF at line ends.
    [ "$(tr -d '\r' < err)" = "$err" ] || problem="$problem; standard error: $(cat err)"
    bash -c "$test" || problem="$problem; failed: $test"
    if [ -z "$problem" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what: $problem" >&2
    fi
}

check "a file to standard output, CR LF as it is" 0 "" "cmp out erwartet.bas" -- \
    --name Hilfe hilfe.txt
stdin=hilfe.txt check "standard input" 0 "" "cmp out erwartet.bas" -- --name Hilfe
check "Ctrl-Z is a byte like any other" 0 "" \
    "printf 'Private Sub X ()\r\n  Dim msg As String\r\n  msg = msg + \"a\x1ab\" + vbCrLf\r\n  msg = msg + \"\x1a\"\r\nEnd Sub\r\n' | cmp - out" \
    -- --name X steuerz.txt
check "umlauts in the file name and in the name" 0 "" \
    "head -c 20 out | cmp - <(printf 'Private Sub Gr\xf6\xdfe ()')" -- --name 'Größe' 'Übung.txt'
check "--output makes a new file" 0 "" "cmp neu.bas erwartet.bas && [ ! -s out ]" -- \
    --name Hilfe --output neu.bas hilfe.txt
echo alt > versteckt.bas
"$run" cmd /c attrib +h versteckt.bas > /dev/null 2>&1
check "--output replaces a file and keeps its attributes" 0 "" \
    "cmp versteckt.bas erwartet.bas && \"$run\" cmd /c attrib versteckt.bas 2>/dev/null | grep -q ' H '" \
    -- --name Hilfe --output versteckt.bas hilfe.txt
echo alt > geschuetzt.bas
chmod 444 geschuetzt.bas
check "a read-only file is refused" 1 \
    "zeilwerk-cli: Die Datei „geschuetzt.bas“ ist schreibgeschützt und wird nicht ersetzt." \
    "[ \"\$(cat geschuetzt.bas)\" = alt ]" -- --name Hilfe --output geschuetzt.bas hilfe.txt
check "NUL is written into" 0 "" "[ ! -e NUL ] && [ ! -e nul ] && [ -z \"\$(ls -A | grep -i zeilwerk)\" ]" \
    -- --name Hilfe --output NUL hilfe.txt
printf '\xef\xbb\xbf\xc5\x81\xc3\xb3d\xc5\xba \xf0\x9f\x98\x80' > lodz.txt
lodz='Private Sub X ()\r\n  Dim msg As String\r\n  msg = msg + ChrW$(321) + "\xf3d" + ChrW$(378) + " " + ChrW$(55357) + "" + ChrW$(56832) + ""\r\nEnd Sub\r\n'
check "UTF-8 as asked, calls for what the code page lacks" 0 "" "printf '$lodz' | cmp - out" -- \
    --name X --encoding utf-8 lodz.txt
stdin=lodz.txt check "UTF-8 as the standard input's bytes decide" 0 "" "printf '$lodz' | cmp - out" -- \
    --name X --encoding auto
printf 'a\xfc' > 'Grüße.txt'
check "not UTF-8: the line and the byte" 1 \
    "zeilwerk-cli: Die Datei „Grüße.txt“ ist kein gültiges UTF-8: In Zeile 1 steht beim Byte 1 (ab 0 gezählt) keine gültige UTF-8-Folge." \
    "true" -- --name X --encoding utf-8 'Grüße.txt'
"$run" "$exe" --name Hilfe hilfe.txt > hilfe.bas 2> /dev/null
check "--extract gives the text back" 0 "" "printf 'Zeile 1\r\nEr sagte \"Ja\"' | cmp - out" -- \
    --extract hilfe.bas
check "a missing file" 1 \
    "zeilwerk-cli: Die Datei „fehlt.txt“ kann nicht geöffnet werden: Die Datei oder ein Ordner des Pfades existiert nicht." \
    "true" -- --name X fehlt.txt
check "a wrong call" 2 "zeilwerk-cli: Der Name der Prozedur fehlt (--name NAME).
Hilfe: zeilwerk-cli --help" "true" -- hilfe.txt

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
