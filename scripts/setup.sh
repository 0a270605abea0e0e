#!/usr/bin/env bash
# Installs what Zeilwerk needs on a Debian machine; packages already there are skipped, and
# apt-get runs only when something is missing.
#
#   setup.sh            build and run the program
#   setup.sh --test     also everything the tests and their checks use
#   setup.sh --screenshot / --windows   what those scripts use besides
set -euo pipefail

packages=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-translations-l10n libqt6svg6 fonts-dejavu-core
)
case "${1:-}" in
--test)
    packages+=(
        libgtest-dev clang-format xvfb xauth xclip xdotool perl
        desktop-file-utils appstream lintian groff-base dpkg-dev file
        g++-mingw-w64-x86-64-posix wine64 googletest
    )
    ;;
--screenshot) packages+=(xvfb xauth xdotool imagemagick openbox) ;;
--windows) packages+=(g++-mingw-w64-x86-64-posix wine64 googletest qt6-translations-l10n) ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Es fehlen Pakete: ${missing[*]}" >&2
            echo "Bitte dieses Skript als root ausführen oder sudo installieren." >&2
            exit 1
        fi
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
