#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a staging folder, or packs it as a .deb, and checks
# what a desktop finds there.
# Usage: tests/check_install.sh stage|deb BUILD_DIR
set -euo pipefail
# Debian 13 gives ordinary users the umask 002; what is installed must not
# take its folders' modes from it.
umask 002
kind=$1
build=$(realpath "$2")
id=org.quarnel.Quarnel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expected=(
    bin/quarnel
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/doc/quarnel/copyright
    share/doc/quarnel/changelog.gz
    share/man/man1/quarnel.1.gz
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done

case $kind in
    stage)
        cmake --install "$build" --prefix "$work/usr" >/dev/null
        root=$work/usr
        ;;
    deb)
        (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null)
        deb=$(ls "$work"/quarnel_*.deb)
        depends=$(dpkg-deb -f "$deb" Depends)
        for library in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins; do
            [[ $depends == *"$library"* ]] || { echo "Depends lacks $library: $depends" >&2; exit 1; }
        done
        # Debian's own checks pass with no error and no warning. Debian 13's
        # lintian also runs appstreamcli validate-tree and warns of any warning
        # it gives; this test runs that below, with only the homepage allowed.
        suppressed=()
        if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
            suppressed=(--suppress-tags appstream-metadata-validation-failed)
        fi
        report=$(lintian --fail-on error,warning --tag-display-limit 0 "${suppressed[@]}" \
                 "$deb" 2>&1) || { echo "lintian: $report" >&2; exit 1; }
        dpkg-deb -x "$deb" "$work/root"
        root=$work/root/usr
        ;;
    *) echo "usage: $0 stage|deb BUILD_DIR" >&2; exit 2 ;;
esac

loose=$(find "$root" -type d ! -perm 0755)
[[ -z $loose ]] || { echo "folders not 0755: $loose" >&2; exit 1; }
for file in "${expected[@]}"; do
    [[ -f $root/$file ]] || { echo "missing: $file" >&2; exit 1; }
done
for size in 16 32 48 64 128 256; do
    file "$root/share/icons/hicolor/${size}x${size}/apps/$id.png" | grep -q "$size x $size" ||
        { echo "the ${size}x${size} icon is not $size pixels square" >&2; exit 1; }
done
desktop=$root/share/applications/$id.desktop
metainfo=$root/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop"
# The one thing AppStream may miss is a homepage: Quarnel has none yet, and
# names none rather than a made-up one. AppStream 1.0 warns of that, earlier
# ones have no such check.
appstream=$(appstreamcli --version | sed -n 's/^AppStream version: *//p')
allowed=()
if dpkg --compare-versions "$appstream" ge 1.0; then allowed=(--override=url-homepage-missing=info); fi
appstreamcli validate --no-net "${allowed[@]}" "$metainfo"
appstreamcli validate-tree --no-net "${allowed[@]}" "$root/.."

# The files name each other: the menu entry the program and the icon, the
# metainfo the menu entry and the program.
fail() { echo "$*" >&2; exit 1; }
entry() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
tag() { sed -n "s:.*<$1[^>]*>\(.*\)</$1>.*:\1:p" "$metainfo" | head -n 1; }
program=$(entry Exec | cut -d ' ' -f 1)
[[ -x $root/bin/$program ]] || fail "the menu entry runs '$program', which is not installed in bin/"
icon=$(entry Icon)
for size in 16 32 48 64 128 256; do
    [[ -f $root/share/icons/hicolor/${size}x${size}/apps/$icon.png ]] ||
        fail "the menu entry's icon '$icon' has no ${size}x${size} image in hicolor"
done
[[ -f $root/share/icons/hicolor/scalable/apps/$icon.svg ]] ||
    fail "the menu entry's icon '$icon' has no scalable image in hicolor"
launchable=$(tag launchable)
[[ -f $root/share/applications/$launchable ]] ||
    fail "the metainfo launches '$launchable', which is not an installed menu entry"
binary=$(tag binary)
[[ -x $root/bin/$binary ]] || fail "the metainfo provides '$binary', which is not installed in bin/"
echo "$kind: all ${#expected[@]} files in place and valid"
