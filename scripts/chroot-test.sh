#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the test command, scripts/test.sh, on another Debian release as a new
# user there would: in a chroot made with debootstrap from this machine's
# Debian archive, as an ordinary user who may sudo, on a copy of this tree.
# The chroot is kept in the cache (~/.cache/quarnel, or $XDG_CACHE_HOME) for
# later runs. Another command of the tree's may run in place of the tests, once
# their packages are in, with files from outside git's view of the tree (such
# as a release's .deb) copied in beside it. Needs root.
# Usage: scripts/chroot-test.sh SUITE [COMMAND [FILE...]]
#   such as: scripts/chroot-test.sh trixie scripts/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."
inside=false
if [[ ${1:-} == --inside ]]; then inside=true; shift; fi
suite=${1:?usage: $0 SUITE [COMMAND [FILE...]]}
command=${2:-scripts/test.sh}
files=("${@:3}")
root=${XDG_CACHE_HOME:-$HOME/.cache}/quarnel/chroot-$suite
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

    # Packages come with the network; the tests run without one, so that the
    # chroot's X servers and buses never meet this machine's: X's abstract
    # sockets belong to the network namespace.
    "${as_user[@]}" "cd quarnel && scripts/deps.sh test"
    unshare --net bash -c 'ip link set lo up; "$@"' - "${as_user[@]}" "cd quarnel && $command"
    exit
fi

[[ $(id -u) -eq 0 ]] || { echo "$0 needs root (it makes a chroot)" >&2; exit 1; }
scripts/deps.sh chroot
if [[ ! -f $root/.complete ]]; then
    rm -rf "$root"
    mkdir -p "$(dirname "$root")"
    echo "Making a Debian $suite chroot in $root"
    debootstrap --variant=minbase --include=sudo,ca-certificates "$suite" "$root" \
        "$(scripts/debian-archive.sh)" >"$root.log" 2>&1 || { tail -n 20 "$root.log" >&2; exit 1; }
    chroot "$root" useradd --create-home --shell /bin/bash --groups sudo "$user"
    echo "$user ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
    touch "$root/.complete"
fi

# The tree as git sees it, committed or not, with its history but no builds.
rm -rf "${root:?}$home/quarnel"
mkdir "$root$home/quarnel"
{ git ls-files -z -co --exclude-standard; printf '.git\0'; } |
    tar --null -T - -cf - | tar -xf - -C "$root$home/quarnel"
if [[ ${#files[@]} -gt 0 ]]; then tar -cf - -- "${files[@]}" | tar -xf - -C "$root$home/quarnel"; fi
chroot "$root" chown -R "$user:$user" "$home/quarnel"

status=0
unshare --mount --propagation private --pid --fork "$0" --inside "$suite" "$command" || status=$?
echo "Debian $suite: $command ended with status $status"
exit $status
