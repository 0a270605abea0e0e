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
# The screenshot script needs ImageMagick; only it asks for it.
if [ "${1:-}" = "--screenshot" ]; then
    packages+=(imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
