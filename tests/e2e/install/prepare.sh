#!/usr/bin/env bash
# Makes the root of the real-install machine: a Debian system made by
# debootstrap from the registry apt uses (kept in the cache, keyed by what
# goes into it), copied, with the package installed as a user installs it
# (apt install ./tandemix_*.deb interception-tools), the mouse job turned
# on, the kernel's modules it needs, and a service that runs the test once
# udevmon is up.
#
# Usage: prepare.sh CACHE KERNEL-ROOT RELEASE PACKAGE.deb UHID-PLAY ROOT
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=$1
kernelRoot=$2
release=$3
deb=$4
player=$5
root=$6

suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources \
	2>/dev/null | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}
include=systemd-sysv,udev,kmod,procps
tools="libinput-tools evemu-tools"
key=$(echo "$suite $mirror $include $tools $(dpkg-query -W \
	-f='${Version}' debootstrap)" | sha256sum | cut -c1-16)
system=$cache/rootfs-$key
# apt in the new system, with its own /proc.
in_root() {
	local directory=$1
	shift
	mount -t proc proc "$directory/proc"
	local status=0
	chroot "$directory" sh -c "export DEBIAN_FRONTEND=noninteractive; $*" \
		|| status=$?
	umount "$directory/proc"
	return $status
}
if [ ! -f "$system/.done" ]; then
	rm -rf "$cache"/rootfs-*
	debootstrap --variant=minbase --include="$include" "$suite" \
		"$system.tmp" "$mirror" >"$cache/debootstrap.log" 2>&1 \
		|| { tail -n 20 "$cache/debootstrap.log" >&2; exit 1; }
	# The tools the test reads the virtual device with.
	cp /etc/resolv.conf "$system.tmp/etc/resolv.conf"
	in_root "$system.tmp" "apt-get update -q && apt-get install -y -q \
		--no-install-recommends $tools && apt-get clean" \
		>>"$cache/debootstrap.log" 2>&1 \
		|| { tail -n 20 "$cache/debootstrap.log" >&2; exit 1; }
	mv "$system.tmp" "$system"
	touch "$system/.done"
fi

rm -rf "$root"
cp -a "$system" "$root"
rm -f "$root/.done"

# As a user would: the package from the file, interception-tools from the
# registry.
cp "$deb" "$root/tmp/"
in_root "$root" "apt-get update -q && cd /tmp && apt-get install -y -q ./$(basename "$deb") \
	interception-tools" >"$root/../install.log" 2>&1 \
	|| { tail -n 20 "$root/../install.log" >&2; exit 1; }
cp "$root/usr/share/doc/tandemix/examples/udevmon-mouse.yaml" \
	"$root/etc/interception/udevmon.d/tandemix.yaml"
chroot "$root" systemctl enable udevmon.service >/dev/null 2>&1

# The test, the player, and the share it writes to.
install -m 755 "$player" "$root/usr/local/bin/uhid-play"
install -m 755 "$here/e2e-install" "$root/usr/local/bin/e2e-install"
install -d "$root/usr/local/share/e2e"
install -m 644 "$here/manager-settings.json" "$here/manager_chord.events" \
	"$root/usr/local/share/e2e/"
install -m 644 "$here/e2e-install.service" "$root/etc/systemd/system/"
chroot "$root" systemctl enable e2e-install.service >/dev/null 2>&1
mkdir -p "$root/share"
echo "share /share 9p trans=virtio,version=9p2000.L,msize=262144 0 0" \
	>>"$root/etc/fstab"

# The modules the test needs, loaded at boot.
for module in evdev uinput hid uhid hid-generic; do
	modprobe -d "$kernelRoot" -S "$release" --show-depends "$module" \
		| awk '$1 == "insmod" { print $2 }'
done | sort -u | while read -r path; do
	relative=${path#"$kernelRoot"}
	mkdir -p "$root$(dirname "$relative")"
	cp "$path" "$root$relative"
done
cp "$kernelRoot/lib/modules/$release"/modules.{order,builtin,builtin.modinfo} \
	"$root/lib/modules/$release/"
depmod -b "$root" "$release"
printf '%s\n' evdev uinput uhid hid-generic >"$root/etc/modules-load.d/e2e.conf"
