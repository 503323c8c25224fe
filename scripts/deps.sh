#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, running and testing Quarnel need,
# when any is missing.
# Usage: scripts/deps.sh run|test|art|windows|windows-uia|web|orca|chroot|emulation|deb|deb-check|release|release-check
set -euo pipefail

build=(g++ cmake ninja-build pkg-config qt6-base-dev libxcb1-dev libgl-dev)
run=("${build[@]}" qt6-qpa-plugins)
# The tests also install the .deb, whose recommendation (qt6-wayland) is here
# too: in the Debian 13 chroot they have no network.
test=("${run[@]}" libgtest-dev libbenchmark-dev librapidcheck-dev qt6-base-private-dev clang
      libclang-rt-dev clang-format xvfb xauth openbox x11-utils xdotool xclip leocad
      libgl1-mesa-dri icoutils desktop-file-utils appstream dpkg-dev file fakeroot lintian man-db git
      dbus at-spi2-core python3-pyatspi librsvg2-bin imagemagick
      qt6-wayland)
# For the Windows build: MinGW-w64, the host tools of Debian's Qt, Qt's and
# Google Benchmark's sources (apt-get source) and NSIS; for its tests, Wine and
# the checks.
windows_build=(cmake ninja-build qt6-base-dev qt6-base-dev-tools g++-mingw-w64-x86-64-posix
               binutils-mingw-w64-x86-64 dpkg-dev googletest nsis xz-utils)
windows=("${windows_build[@]}" wine wine64 unzip icoutils fonts-dejavu-core
         xvfb xauth openbox x11-utils xdotool imagemagick)
# For what a Windows screen reader reads, through UI Automation, which only
# Debian 13's Wine 10 serves: Wine, MinGW-w64 12 with its UI Automation
# headers, and the X server the program's windows show on.
windows_uia=(wine wine64 g++-mingw-w64-x86-64-posix unzip xvfb xauth openbox x11-utils xdotool
             imagemagick python3)
# For the icon files and the screenshot.
art=("${build[@]}" qt6-qpa-plugins xvfb xauth openbox x11-utils x11-xserver-utils xdotool imagemagick
     librsvg2-bin icoutils qt6-gtk-platformtheme)
# For the web page: Debian's emscripten (its optimiser needs node-acorn),
# the browsers its tests drive (WebKitGTK's MiniBrowser comes with its
# driver, the older WPE WebKit's cog with its own), the X server and its
# clipboard, and the accessibility bus on which a screen reader meets them.
web_build=(cmake ninja-build g++ emscripten node-acorn nodejs)
web=("${web_build[@]}" chromium firefox-esr webkit2gtk-driver wpewebkit-driver cog xvfb xauth
     openbox x11-utils xdotool xclip dbus at-spi2-core python3-pyatspi)
# npm may come with a node from elsewhere than Debian.
command -v npm >/dev/null || web+=(npm)
# For trying the web page with Orca, which speaks through speech-dispatcher.
orca=("${web[@]}" orca speech-dispatcher speech-dispatcher-espeak-ng)
# For the test run on another Debian release, in a chroot.
chroot=(debootstrap debian-archive-keyring iproute2 git)
# For running another architecture's programs, in such a chroot.
emulation=(qemu-user-static binfmt-support)
# For installing a .deb and starting it on Xvfb, on a system with no more.
deb_check=(xvfb xauth openbox x11-utils xdotool desktop-file-utils)
# For the .deb alone, as a release builds it for arm64.
deb=("${build[@]}" dpkg-dev file)
# For a release: every build, the .deb's tools (dpkg-shlibdeps, file) and git.
release=("${build[@]}" "${windows_build[@]}" "${web_build[@]}" dpkg-dev file git)
# For checking that two releases match: a second locale, a clock moved on, and
# the comparison of whatever differs (7-Zip lists the installer's members).
release_check=("${release[@]}" locales faketime diffoscope-minimal p7zip-full)

case "${1:-}" in
    run) wanted=("${run[@]}") ;;
    test) wanted=("${test[@]}") ;;
    art) wanted=("${art[@]}") ;;
    windows) wanted=("${windows[@]}") ;;
    windows-uia) wanted=("${windows_uia[@]}") ;;
    web) wanted=("${web[@]}") ;;
    orca) wanted=("${orca[@]}") ;;
    chroot) wanted=("${chroot[@]}") ;;
    emulation) wanted=("${emulation[@]}") ;;
    deb) wanted=("${deb[@]}") ;;
    deb-check) wanted=("${deb_check[@]}") ;;
    release) wanted=("${release[@]}") ;;
    release-check) wanted=("${release_check[@]}") ;;
    *) echo "usage: $0 run|test|art|windows|windows-uia|web|orca|chroot|emulation|deb|deb-check|release|release-check" >&2
       exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ $status == installed ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "Quarnel needs these Debian packages, and cannot install them without root or sudo:" >&2
    echo "  ${missing[*]}" >&2
    echo "Install them with: apt-get install ${missing[*]}" >&2
    exit 1
fi
# Another apt, such as unattended upgrades in a new machine's first hour, may
# hold apt's locks for a while: wait for them, up to 10 minutes, rather than
# fail. apt-get update takes no time-out for its lock, so it is tried again.
update() {
    local output
    for attempt in $(seq 120); do
        output=$("${sudo[@]}" apt-get update 2>&1) && return 0
        grep -q 'Could not get lock' <<<"$output" || break
        [[ $attempt -eq 1 ]] && echo "Another apt holds its lock; waiting for it, up to 10 minutes."
        sleep 5
    done
    echo "$output" >&2
    return 1
}
echo "Installing: ${missing[*]}"
update
# sudo passes on no environment, so the frontend goes through env.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
    --no-install-recommends "${missing[@]}"
