#!/usr/bin/env bash
# The Windows Installer package under Wine, as a user and an admin would use it: a silent
# install, what it puts where (files, the Start menu entry, "Öffnen mit", the entry under
# "Apps"), the installed programs at work, an upgrade, a refused downgrade and a silent
# uninstall that leaves nothing behind. Runs on an X display (virtual-display.sh) in the
# caller's fresh Wine prefix, with Wine's menu builder off: otherwise Wine writes menu
# entries and icons into the real home folder, which stay after the uninstall.
#
#   windows_installer_test.sh .../Zeilwerk-VERSION.msi
set -uo pipefail
package=$(realpath "$1")
version=${package##*/Zeilwerk-}
version=${version%.msi}
root=$(realpath "$(dirname "$0")/../..")
export WINEDEBUG=-all LC_ALL=C.UTF-8 WINEDLLOVERRIDES=winemenubuilder.exe=d
wine=/usr/lib/wine/wine64
work=$(mktemp -d)
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
passed=0
failed=0

check() {
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what" >&2
    fi
}
msiexec() { "$wine" msiexec "$@" > /dev/null 2>&1; }
windows() { printf 'Z:%s' "${1//\//\\}"; }
# A key's default value as `reg query` prints it, or nothing where it is missing.
default_value() { "$wine" reg query "$1" /ve 2> /dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'; }
uninstall_keys() {
    "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2> /dev/null |
        tr -d '\r' | grep -c 'DisplayName *REG_SZ *Zeilwerk$'
}
# Wine's processes from an earlier run in this prefix belong to another display: ended first.
/usr/lib/wine/wineserver -k 2> /dev/null
/usr/lib/wine/wineserver -w
installed="$WINEPREFIX/drive_c/Program Files/Zeilwerk"
shortcut=$(printf '%s' "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows)
shortcut="$shortcut/Start Menu/Programs/Zeilwerk.lnk"
classes='HKLM\Software\Classes'
txt_before=$("$wine" reg query "$classes\\.txt" /ve 2> /dev/null | tr -d '\r')

# A higher version of the same folder, for the upgrade.
bash "$root/scripts/windows-installer.sh" 99.0.0 "$work/Zeilwerk-99.0.0.msi" > /dev/null ||
    { echo "FAIL: the test version's package" >&2; exit 1; }

msiexec /i "$(windows "$package")" /qn
check "the silent install returns 0" [ $? -eq 0 ]
check "every file of the folder is installed" diff <(cd "$root/build-windows/Zeilwerk" && find . -type f | sort) \
    <(cd "$installed" && find . -type f | sort)
check "the Start menu entry points at zeilwerk.exe" \
    bash -c "strings -el '$shortcut' | grep -qx 'zeilwerk.exe' && strings -el '$shortcut' | grep -qxF 'C:\\Program Files\\Zeilwerk\\'"
check "\"Öffnen mit\" opens .txt files with zeilwerk.exe" \
    [ "$(default_value "$classes\\Applications\\zeilwerk.exe\\shell\\open\\command")" \
        = '"C:\Program Files\Zeilwerk\zeilwerk.exe" "%1"' ]
check "it names .txt among its types and in .txt's list" \
    bash -c "'$wine' reg query '$classes\\Applications\\zeilwerk.exe\\SupportedTypes' /v .txt > /dev/null 2>&1 &&
        '$wine' reg query '$classes\\.txt\\OpenWithProgids' /v Zeilwerk.Textdatei > /dev/null 2>&1"
check ".txt keeps its default program" [ "$("$wine" reg query "$classes\\.txt" /ve 2> /dev/null | tr -d '\r')" = "$txt_before" ]
entry=$("$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2> /dev/null | tr -d '\r')
check "one entry under Apps with its name, version and publisher" \
    bash -c "[ $(uninstall_keys) -eq 1 ] && grep -q 'DisplayVersion *REG_SZ *$version\$' <<< '$entry' &&
        grep -q 'Publisher *REG_SZ *The Zeilwerk developers\$' <<< '$entry'"
msiexec /i "$(windows "$package")" /qn
check "the same version installed again stays one entry" [ "$(uninstall_keys)" -eq 1 ]
# Wine leaves the entry's size and icon empty: the package's tables give them. (msiinfo
# writes a table's binary streams into the current folder: the work folder.)
check "the package gives the entry its icon and its size" \
    bash -c "cd '$work' && msiinfo export '$package' Property | grep -q '^ARPPRODUCTICON	zeilwerk.ico' &&
        msiinfo export '$package' Icon | grep -q '^zeilwerk.ico' &&
        [ \$(msiinfo export '$package' File | awk -F'\t' 'NR > 3 { s += \$4 } END { print s }') -gt 1000000 ]"

# The installed programs at work: the command line with umlauts, the window on Windows' own
# platform (the folder ships no other).
printf 'Zeile 1\r\nEr sagte "Ja"\n' > "$work/Übung.txt"
printf 'Private Sub Gr\xf6\xdfe ()\r\n  Dim msg As String\r\n  msg = msg + "Zeile 1" + vbCrLf\r\n  msg = msg + "Er sagte " + Chr$(34) + "Ja" + Chr$(34) + ""\r\nEnd Sub\r\n' > "$work/expected.bas"
"$wine" "C:\\Program Files\\Zeilwerk\\zeilwerk-cli.exe" --name 'Größe' "$(windows "$work/Übung.txt")" > "$work/out.bas" 2> /dev/null
check "the installed zeilwerk-cli.exe gives the same bytes as on Linux" cmp -s "$work/out.bas" "$work/expected.bas"
"$wine" "C:\\Program Files\\Zeilwerk\\zeilwerk.exe" > /dev/null 2>&1 &
program=$!
shown=no
for _ in $(seq 600); do
    xdotool search --onlyvisible --name '^Quellfass$' > /dev/null 2>&1 && { shown=yes; break; }
    sleep 0.1
done
check "the installed zeilwerk.exe shows Quellfass" [ "$shown" = yes ]
kill "$program" 2> /dev/null
wait "$program" 2> /dev/null
program=""
/usr/lib/wine/wineserver -w

msiexec /i "$(windows "$work/Zeilwerk-99.0.0.msi")" /qn
check "a newer version installs over it" [ $? -eq 0 ]
check "and leaves one entry, with the newer version" \
    bash -c "[ $(uninstall_keys) -eq 1 ] && '$wine' reg query 'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall' /s 2> /dev/null | tr -d '\r' | grep -q 'DisplayVersion *REG_SZ *99.0.0\$'"
msiexec /i "$(windows "$package")" /qn
status=$?
# msiexec's 1603 (a fatal error: the launch condition), taken modulo 256 by the shell.
check "an older version is refused (1603, seen as 67)" [ "$status" -eq 67 ]

msiexec /x "$(windows "$work/Zeilwerk-99.0.0.msi")" /qn
check "the silent uninstall returns 0" [ $? -eq 0 ]
check "no file or folder is left" [ ! -e "$installed" ]
check "no Start menu entry is left" [ ! -e "$shortcut" ]
check "no registry entry is left" bash -c "
    ! '$wine' reg query '$classes\\Applications\\zeilwerk.exe' > /dev/null 2>&1 &&
    ! '$wine' reg query '$classes\\Zeilwerk.Textdatei' > /dev/null 2>&1 &&
    ! '$wine' reg query '$classes\\.txt\\OpenWithProgids' /v Zeilwerk.Textdatei > /dev/null 2>&1 &&
    ! '$wine' reg query 'HKLM\\Software\\Zeilwerk' > /dev/null 2>&1 &&
    [ $(uninstall_keys) -eq 0 ]"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
