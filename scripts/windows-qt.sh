#!/usr/bin/env bash
# Makes the Qt that the Windows folder is built with: qtbase of the same version as the
# installed qt6-base-dev (Core, Gui, Widgets, Test; DLLs), cross-compiled with Debian's
# MinGW-w64 from Debian's own qt6-base source package, into the cache folder, once.
#
#   windows-qt.sh                  prints the Qt folder; builds it first if the cache lacks it
#                                  (where the cache is: see below)
#   windows-qt.sh --print-uris     only checks that the source can be fetched (downloads nothing)
#
# A prebuilt archive of the same Qt version at ../shared/windows-qt/qt6-mingw.tar.xz, where
# one is there, is unpacked instead of building. The source is fetched through a private apt
# folder, so /etc/apt is never changed and any user can run it. The cache records what its Qt
# was made from in qt6-mingw/ZEILWERK-SOURCE.
set -euo pipefail
cd "$(dirname "$0")/.."
say() { echo "windows-qt: $*" >&2; }

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
upstream=${version#*:}
upstream=${upstream%%+*}
upstream=${upstream%%-*}
# Debian removes the Wacom tablet headers from the source, so tablet events are off.
options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_libpng=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_sql_sqlite=OFF -DFEATURE_tabletevent=OFF
)
# A Qt built with other options or another toolchain file is built again.
recipe=$({ printf '%s\n' "${options[@]}"; cat scripts/mingw-w64.cmake; } | sha256sum | cut -c1-16)
wanted="qt6-base $version, MinGW-w64 $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix), recipe $recipe"
# Whether the Qt in folder $1 is the one wanted.
fits() {
    [ "$(cat "$1/ZEILWERK-SOURCE" 2> /dev/null)" = "$wanted" ] ||
        grep -qs "^prebuilt Qt $upstream " "$1/ZEILWERK-SOURCE"
}

# Where the Qt is kept: where ZEILWERK_CACHE says; else root keeps it in /var/cache/zeilwerk,
# where it serves every account of the machine, and any other user in the account's own
# ~/.cache/zeilwerk (its home from the password database, so that tests that run with a
# home of their own find it), unless root's copy fits.
system_cache=/var/cache/zeilwerk
if [ -n "${ZEILWERK_CACHE:-}" ]; then
    cache=$ZEILWERK_CACHE
elif [ "$(id -u)" -eq 0 ]; then
    cache=$system_cache
elif fits "$system_cache/qt6-mingw" && [ "${1:-}" != "--print-uris" ]; then
    echo "$system_cache/qt6-mingw"
    exit 0
else
    cache="$(getent passwd "$(id -u)" | cut -d: -f6)/.cache/zeilwerk"
fi
qt=$cache/qt6-mingw

# deb-src lines for Debian's own archives, made from whichever sources file the machine has.
sources() {
    local dir=$1
    mkdir -p "$dir/parts" "$dir/lists/partial" "$dir/cache/archives/partial"
    : > "$dir/sources.list"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >> "$dir/sources.list"
    fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            > "$dir/parts/debian.sources"
    fi
    if [ ! -s "$dir/sources.list" ] && [ ! -s "$dir/parts/debian.sources" ]; then
        say "weder /etc/apt/sources.list noch /etc/apt/sources.list.d/debian.sources nennt ein Debian-Archiv"
        exit 1
    fi
}

# apt-get on the private folder only; its own state, lists and cache, no lock in /var.
private_apt() {
    local dir=$1
    shift
    apt-get -q -o Dir::Etc::SourceList="$dir/sources.list" -o Dir::Etc::SourceParts="$dir/parts" \
        -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache" \
        -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)" "$@"
}

fetch() {
    local dir=$1
    shift
    sources "$dir"
    private_apt "$dir" update > "$dir/update.log" 2>&1 || {
        cat "$dir/update.log" >&2
        exit 1
    }
    private_apt "$dir" source "$@" "qt6-base=$version"
}

if [ "${1:-}" = "--print-uris" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    uris=$(cd "$work" && fetch "$work" --print-uris)
    grep -q "qt6-base_${version#*:}.dsc" <<< "$uris" || {
        echo "$uris" >&2
        say "apt nennt für qt6-base $version keine Quelle"
        exit 1
    }
    say "die Quelle von qt6-base $version ist abrufbar"
    exit 0
fi

mkdir -p "$cache"
exec 9> "$cache/qt6-mingw.lock"
flock 9 # two builds at once would unpack into the same folder
if fits "$qt"; then
    echo "$qt"
    exit 0
fi

work=$(mktemp -d "$cache/qt6-mingw.work.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP
prebuilt=../shared/windows-qt/qt6-mingw.tar.xz
if [ -f "$prebuilt" ]; then
    tar -C "$work" -xJf "$prebuilt"
    if cat "$work"/qt6-mingw/lib/cmake/Qt6/Qt6ConfigVersion*.cmake 2> /dev/null |
        grep -q "^set(PACKAGE_VERSION \"$upstream\")"; then
        say "Qt $upstream für Windows aus $(realpath "$prebuilt")"
        echo "prebuilt Qt $upstream from $(sha256sum "$prebuilt" | cut -d' ' -f1)" \
            > "$work/qt6-mingw/ZEILWERK-SOURCE"
    else
        say "$prebuilt ist nicht Qt $upstream; es wird nicht verwendet"
        rm -rf "$work/qt6-mingw"
    fi
fi

if [ ! -d "$work/qt6-mingw" ]; then
    say "Qt $upstream für Windows wird einmalig aus Debians Quellpaket qt6-base $version gebaut"
    say "(auf 2 Kernen etwa 20 Minuten, auf einem belasteten Rechner länger) nach $qt"
    (cd "$work" && fetch "$work/apt" --download-only) > "$work/fetch.log" 2>&1 || {
        cat "$work/fetch.log" >&2
        exit 1
    }
    tar -C "$work" -xJf "$work"/qt6-base_*.orig.tar.xz
    cmake -S "$work/qtbase-everywhere-src-$upstream" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/scripts/mingw-w64.cmake" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$work/qt6-mingw" "${options[@]}" > "$work/configure.log" 2>&1 || {
        tail -40 "$work/configure.log" >&2
        exit 1
    }
    cmake --build "$work/build" --parallel "$(nproc)" > "$work/build.log" 2>&1 || {
        tail -40 "$work/build.log" >&2
        exit 1
    }
    cmake --install "$work/build" > /dev/null
    echo "$wanted" > "$work/qt6-mingw/ZEILWERK-SOURCE"
    say "fertig: $qt"
fi

rm -rf "$qt"
mv "$work/qt6-mingw" "$qt"
echo "$qt"
