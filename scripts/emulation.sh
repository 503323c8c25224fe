#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lets this machine run another architecture's programs, such as arm64's, in
# a chroot, through qemu's user emulation: installs qemu-user-static and
# binfmt-support, mounts binfmt_misc where it is not, and enables qemu's
# handler for the architecture, as binfmt-support does at each boot, with
# setuid programs given their owner's rights. That lasts until the machine
# restarts and changes nothing else. Says what is missing where it cannot.
# Needs root.
# Usage: scripts/emulation.sh arm64
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:?usage: $0 arm64}
case $arch in
    arm64) cpu=aarch64 ;;
    *) echo "$0: no emulation known for $arch" >&2; exit 2 ;;
esac
fail() {
    echo "This machine cannot run $arch programs: $*" >&2
    exit 1
}

scripts/deps.sh emulation
binfmt=/proc/sys/fs/binfmt_misc
handler=$binfmt/qemu-$cpu
if [[ ! -e $binfmt/status ]]; then
    mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null ||
        fail "binfmt_misc is not mounted on $binfmt, and cannot be mounted here (in a container, the host must mount it)."
fi
[[ $(cat "$binfmt/status") == enabled ]] || echo 1 >"$binfmt/status" ||
    fail "binfmt_misc is disabled, and cannot be enabled."
if ! grep -qx enabled "$handler" 2>/dev/null; then
    update-binfmts --enable "qemu-$cpu" >/dev/null 2>&1 || true
fi
grep -qx enabled "$handler" 2>/dev/null ||
    fail "qemu's handler for $cpu (qemu-$cpu) is not enabled in binfmt_misc, and update-binfmts --enable qemu-$cpu did not enable it."
# F: the kernel holds qemu open, so that programs inside a chroot, which has
# no qemu of its own, run too.
grep -q '^flags:.*F' "$handler" ||
    fail "qemu's handler for $cpu lacks the flag F, which a chroot needs; $(grep '^flags' "$handler")."
# C (with O): a setuid program, such as sudo, gets its owner's rights, as it
# would on an arm64 machine. Debian's handler has no C: it is registered again,
# the same but for that.
if ! grep -q '^flags:.*C' "$handler"; then
    field() { sed -n "s/^$1 //p" "$handler"; }
    escaped() { sed 's/../\\x&/g'; }
    rule=":qemu-$cpu:M:$(field offset):$(field magic | escaped):$(field mask | escaped)"
    rule+=":$(field interpreter):$(sed -n 's/^flags: //p' "$handler")OC"
    echo -1 >"$handler"
    echo "$rule" >"$binfmt/register" ||
        fail "qemu's handler for $cpu could not be registered again with the flag C ($rule)."
fi
