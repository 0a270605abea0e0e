#!/usr/bin/env bash
# Checks what an installation and the Debian package hold, with the ecosystem's own tools:
# the installed file list, desktop-file-validate, appstreamcli, groff on the manual pages,
# lintian on the package (errors fail).
# Expects build/ from scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR="$work/root" cmake --install build --prefix /usr > /dev/null
(cd "$work/root" && find . -type f | sort) > "$work/installed"
cat > "$work/expected" <<'LIST'
./usr/bin/zeilwerk
./usr/bin/zeilwerk-cli
./usr/share/applications/de.zeilwerk.Zeilwerk.desktop
./usr/share/doc/zeilwerk/LICENSE
./usr/share/doc/zeilwerk/README.md
./usr/share/doc/zeilwerk/changelog.gz
./usr/share/doc/zeilwerk/copyright
./usr/share/icons/hicolor/scalable/apps/de.zeilwerk.Zeilwerk.svg
./usr/share/man/man1/zeilwerk-cli.1.gz
./usr/share/man/man1/zeilwerk.1.gz
./usr/share/metainfo/de.zeilwerk.Zeilwerk.metainfo.xml
LIST
diff -u "$work/expected" "$work/installed" || fail "the installed files differ from the list"
echo "installed files: as listed"

desktop-file-validate "$work/root/usr/share/applications/de.zeilwerk.Zeilwerk.desktop"
echo "desktop-file-validate: no findings"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/de.zeilwerk.Zeilwerk.metainfo.xml"

for page in "$work"/root/usr/share/man/man1/*.1.gz; do
    out=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$out" ] || fail "groff warns about $(basename "$page"): $out"
done
echo "groff: both manual pages render without warnings"

rm -f build/zeilwerk_*.deb
(cd build && cpack -G DEB > "$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls build/zeilwerk_*.deb)
# Errors fail; warnings are shown (docs/checks.md lists any left, with the reason). lintian also
# says that it prefers not to run as root, as CI does; that line is dropped.
status=0
lintian --fail-on error --display-level ">=warning" "$deb" > "$work/lintian" 2>&1 || status=$?
grep -v "root privileges" "$work/lintian" || true
[ "$status" -eq 0 ] || fail "lintian reports errors on $deb"
echo "lintian: no errors on $deb"
