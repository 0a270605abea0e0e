#!/usr/bin/env bash
# Installs what Zeilwerk needs on a Debian machine; packages already there are skipped, and
# apt-get runs only when something is missing.
#
#   setup.sh              build and run the program
#   setup.sh --build      also build its tests (scripts/build.sh)
#   setup.sh --test       also everything the tests and their checks use
#   setup.sh --windows    also cross-build the Windows folder and test it under Wine
#   setup.sh --screenshot also take the README's picture
#   setup.sh --virtual-display  also run the window without a screen (xvfb-run)
#   setup.sh --print-missing ...  only print what the levels given lack, installing nothing
#
# Without root or sudo it names the command that root can run, and the caller's command to
# run again afterwards (ZEILWERK_COMMAND, set by the calling script).
set -euo pipefail

packages=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-translations-l10n libqt6svg6 fonts-dejavu-core
)
windows=(g++-mingw-w64-x86-64-posix wine64 googletest xz-utils xvfb xauth xdotool wixl msitools)
print=false
for level in "$@"; do
    case "$level" in
    --print-missing) print=true ;;
    --virtual-display) packages+=(xvfb xauth) ;;
    --build) packages+=(libgtest-dev) ;;
    --test)
        packages+=(
            libgtest-dev clang-format git xvfb xauth xclip xdotool perl openbox wmctrl x11-utils
            desktop-file-utils appstream lintian groff-base dpkg-dev file acl attr
            "${windows[@]}"
        )
        ;;
    --windows) packages+=("${windows[@]}") ;;
    --screenshot) packages+=(libgtest-dev xvfb xauth xdotool xclip x11-utils imagemagick openbox) ;;
    *)
        echo "setup.sh: unbekannte Angabe „$level“" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if $print; then
    echo "${missing[*]}"
    exit 0
fi
[ ${#missing[@]} -gt 0 ] || exit 0

install="apt-get install -y --no-install-recommends ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    # sudo where it may be used: without a password, or asking for one at a terminal.
    if command -v sudo > /dev/null && { sudo -n true 2> /dev/null || { [ -t 0 ] && sudo -v; }; }; then
        sudo="sudo"
    else
        echo "Es fehlen Pakete, und nur root kann sie installieren. Als root:" >&2
        echo "    apt-get update && $install" >&2
        echo "Danach noch einmal: ${ZEILWERK_COMMAND:-bash scripts/setup.sh $*}" >&2
        exit 1
    fi
fi
$sudo apt-get update
$sudo env DEBIAN_FRONTEND=noninteractive $install
