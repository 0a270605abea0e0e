#!/usr/bin/env bash
# Makes the Windows Installer package build-windows/Zeilwerk-VERSION.msi from the ready
# folder build-windows/Zeilwerk/ (windows-build.sh makes both) with wixl, from
# packaging/windows/zeilwerk.wxs. VERSION is the project's (CMake's), unless another is
# given, as the upgrade test does. Any warning of wixl's fails the build: what it ignores
# with a warning would be missing from the package.
#
#   windows-installer.sh [VERSION [PACKAGE.msi]]
set -euo pipefail
cd "$(dirname "$0")/.."
version=${1:-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)}
package=${2:-build-windows/Zeilwerk-$version.msi}
folder=build-windows/Zeilwerk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A name-based UUID (version 5, RFC 4122) of NAME in the namespace UUID: the same version
# always gets the same product code.
uuid5() {
    local hex
    hex=$({
        printf "$(printf '%s' "${1//-/}" | sed 's/../\\x&/g')"
        printf '%s' "$2"
    } | sha1sum | cut -c1-32)
    printf '%s-%s-5%s-%x%s-%s\n' "${hex:0:8}" "${hex:8:4}" "${hex:13:3}" \
        $(((0x${hex:16:1} & 0x3) | 0x8)) "${hex:17:3}" "${hex:20:12}" | tr a-f A-F
}
upgrade_code=$(sed -n 's/.*UpgradeCode="\([^"]*\)".*/\1/p' packaging/windows/zeilwerk.wxs)

# wixl takes relative paths only, and leaves the icon it embeds in ./Icon: it runs in the
# work folder, where the ready folder and the icon are linked.
ln -s "$PWD/$folder" "$work/Zeilwerk"
ln -s "$PWD/window/zeilwerk.ico" "$work/zeilwerk.ico"
case "$package" in /*) ;; *) package=$PWD/$package ;; esac
wxs=$PWD/packaging/windows/zeilwerk.wxs
code=$(uuid5 "$upgrade_code" "$version")
(
    cd "$work"
    find -L Zeilwerk -type f | LC_ALL=C sort |
        wixl-heat -p Zeilwerk/ --component-group ProgramFiles --var var.SourceDir \
            --directory-ref INSTALLDIR --win64 > files.wxs
    wixl -a x64 -D Version="$version" -D ProductCode="$code" -D SourceDir=Zeilwerk \
        -D IconFile=zeilwerk.ico -D Win64=yes -o "$package" "$wxs" files.wxs 2> wixl.log
) || {
    cat "$work/wixl.log" >&2
    exit 1
}
if [ -s "$work/wixl.log" ]; then
    cat "$work/wixl.log" >&2
    rm -f "$package"
    echo "windows-installer.sh: wixl warned; the package would lack what it ignored" >&2
    exit 1
fi
# wixl writes English (1033) into the summary's languages whatever Package/@Languages says:
# the package is German.
msibuild "$package" -s "Zeilwerk $version" "The Zeilwerk developers" "x64;1031" \
    "{$(tr a-f A-F < /proc/sys/kernel/random/uuid)}"
echo "$package ($(du -h "$package" | cut -f1))"
