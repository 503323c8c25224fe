#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the test command, scripts/test.sh, on another Debian release or
# architecture as a new user there would: in a chroot made with debootstrap
# from this machine's Debian archive, as an ordinary user who may sudo, on a
# copy of this tree. Another architecture's programs run under qemu's user
# emulation (scripts/emulation.sh). The chroot is kept in the cache
# (~/.cache/quarnel, or $XDG_CACHE_HOME) for later runs. Another command of the
# tree's may run in place of the tests, once the packages of a group of
# scripts/deps.sh are in (those of the tests, unless told), with files from
# outside git's view of the tree (such as a release's .deb) copied in beside
# it, and what it makes copied back. The command runs with no network unless
# told. Needs root.
# Usage: scripts/chroot-test.sh [--arch ARCH] [--packages GROUP] [--keep PATH]
#                               [--network] SUITE [COMMAND [FILE...]]
#   such as: scripts/chroot-test.sh trixie scripts/sanitize.sh
#            scripts/chroot-test.sh --arch arm64 bookworm
set -euo pipefail
cd "$(dirname "$0")/.."
args=("$@")
inside=false
host_arch=$(dpkg --print-architecture)
arch=$host_arch
packages="test"
keep=()
network=false
while [[ ${1:-} == --* ]]; do
    case $1 in
        --inside) inside=true; shift ;;
        --arch) arch=$2; shift 2 ;;
        --packages) packages=$2; shift 2 ;;
        --keep) keep+=("$2"); shift 2 ;;
        --network) network=true; shift ;;
        *) echo "$0: unknown option $1" >&2; exit 2 ;;
    esac
done
suite=${1:?usage: $0 [--arch ARCH] [--packages GROUP] [--keep PATH] [--network] SUITE [COMMAND [FILE...]]}
command=${2:-scripts/test.sh}
files=("${@:3}")
foreign=false
[[ $arch == "$host_arch" ]] || foreign=true
name="Debian $suite"
root=${XDG_CACHE_HOME:-$HOME/.cache}/quarnel/chroot-$suite
if $foreign; then
    name+=" $arch"
    root+=-$arch
fi
user=builder
home=/home/$user

# The run itself, in namespaces of its own (below): every mount and process it
# makes ends with it, whether the tests pass or not.
if $inside; then
    mounts=(proc sys dev dev/pts dev/shm run tmp)
    unmount() {
        for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
            umount "$root/${mounts[i]}" 2>/dev/null || true
        done
    }
    trap unmount EXIT
    mount -t proc proc "$root/proc"
    mount -t sysfs sys "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    for dir in dev/shm run tmp; do mount -t tmpfs -o mode=1777 tmpfs "$root/$dir"; done
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # The chroot shares this machine's host name, which sudo looks up.
    grep -qw "$(hostname)" "$root/etc/hosts" || echo "127.0.1.1 $(hostname)" >>"$root/etc/hosts"
    # su -l starts a login, with the umask a user of that release gets.
    as_user=(chroot "$root" su -l "$user" -c)

    # Packages come with the network; the tests run without one, unless told,
    # so that the chroot's X servers and buses never meet this machine's: X's
    # abstract sockets belong to the network namespace.
    "${as_user[@]}" "cd quarnel && scripts/deps.sh $packages"
    offline=(unshare --net bash -c 'ip link set lo up; "$@"' -)
    $network && offline=()
    "${offline[@]}" "${as_user[@]}" "cd quarnel && $command"
    exit
fi

[[ $(id -u) -eq 0 ]] || { echo "$0 needs root (it makes a chroot)" >&2; exit 1; }
scripts/deps.sh chroot
if $foreign; then scripts/emulation.sh "$arch"; fi
if [[ ! -f $root/.complete ]]; then
    rm -rf "$root"
    mkdir -p "$(dirname "$root")"
    echo "Making a $name chroot in $root"
    debootstrap --arch="$arch" --variant=minbase --include=sudo,ca-certificates "$suite" "$root" \
        "$(scripts/debian-archive.sh)" >"$root.log" 2>&1 || { tail -n 20 "$root.log" >&2; exit 1; }
    chroot "$root" useradd --create-home --shell /bin/bash --groups sudo "$user"
    echo "$user ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
    touch "$root/.complete"
fi

# The tree as git sees it, committed or not, with its history but no builds;
# a tree with no git of its own, such as one unpacked from a source archive,
# whole.
rm -rf "${root:?}$home/quarnel"
mkdir "$root$home/quarnel"
if [[ -e .git ]]; then
    { git ls-files -z -co --exclude-standard; printf '.git\0'; } | tar --null -T - -cf -
else
    tar -cf - .
fi | tar -xf - -C "$root$home/quarnel"
if [[ ${#files[@]} -gt 0 ]]; then tar -cf - -- "${files[@]}" | tar -xf - -C "$root$home/quarnel"; fi
chroot "$root" chown -R "$user:$user" "$home/quarnel"

status=0
unshare --mount --propagation private --pid --fork "$0" --inside "${args[@]}" || status=$?
echo "$name: $command ended with status $status"
if [[ $status -eq 0 ]]; then
    for path in "${keep[@]}"; do
        rm -rf "./$path"
        mkdir -p "$(dirname "./$path")"
        cp -a "$root$home/quarnel/$path" "./$path"
    done
fi
exit $status
