#!/usr/bin/env bash
# Installs what building, running and testing Zeilwerk needs on a Debian machine.
# Packages that are already there are skipped; apt-get runs only when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build clang-format
    libgtest-dev
    qt6-base-dev qt6-translations-l10n fonts-dejavu-core
    xvfb xauth xclip xdotool
)
# The screenshot script needs ImageMagick, the Windows check MinGW-w64; only they ask.
case "${1:-}" in
--screenshot) packages+=(imagemagick) ;;
--windows) packages+=(g++-mingw-w64-x86-64-posix) ;;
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
