#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that a release is reproducible: makes it twice with scripts/release.sh,
# from two clones of the commit checked out, at different paths, the second
# with another umask, locale and time zone, one build job at a time and its
# clock two days on (files' own times stay as they are: the installer keeps
# those of NSIS's plugins, from its package), and fails if any checksum
# differs, showing what differs in the first file that does. The two share
# only the installed packages, the cached Qt for Windows and the cached arm64
# chroot. The first release is left in dist/ here.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh release-check
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
first=$work/first
second=$work/another/place/for/quarnel
git clone -q --no-local . "$first"
git clone -q --no-local . "$second"

# A locale of another language, where it can be made.
other_locale=C
if locale -a 2>/dev/null | grep -qx 'de_DE.utf8' || localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null; then
    other_locale=de_DE.UTF-8
fi

echo "First release, in $first"
(umask 022 && cd "$first" && env LC_ALL=C.UTF-8 TZ=UTC scripts/release.sh)
echo "Second release, in $second: umask 002, $other_locale, Pacific/Chatham, one job, the clock two days on"
(umask 002 && cd "$second" &&
    env LC_ALL="$other_locale" TZ=Pacific/Chatham CMAKE_BUILD_PARALLEL_LEVEL=1 \
        NO_FAKE_STAT=1 faketime -f +2d scripts/release.sh)

if cmp -s "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS"; then
    rm -rf dist
    mv "$first/dist" dist
    echo "Both releases are the same, byte for byte:"
    cat dist/SHA256SUMS
    exit 0
fi
echo "The two releases differ:" >&2
diff "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS" >&2 || true
file=$(awk 'NR == FNR { sum[$2] = $1; next } sum[$2] != $1 { print $2; exit }' \
    "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS")
# The members of an archive as 7-Zip lists them, which reads the installer too.
members() { 7z l -slt "$1" | sed '1,/^----------$/d'; }
if [[ -n $file && -f $second/dist/$file ]]; then
    echo "How the members of $file differ:" >&2
    diff <(members "$first/dist/$file") <(members "$second/dist/$file") | head -n 60 >&2 || true
    echo "What differs in $file, as diffoscope sees it:" >&2
    timeout 600 diffoscope --text - "$first/dist/$file" "$second/dist/$file" | head -n 100 >&2 || true
fi
exit 1
