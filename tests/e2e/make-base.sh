#!/usr/bin/env bash
# Packs the part of the end-to-end tests' initramfs that does not come from
# the project: busybox, the kernel modules, udev with the input rules and the
# hwdb, interception-tools, evemu-tools, libinput-tools, and the libraries
# they load, taken from this machine's Debian packages.
#
# Usage: make-base.sh KERNEL-ROOT RELEASE OUTPUT.cpio.gz
set -euo pipefail

kernelRoot=$1
release=$2
output=$3

root=$(mktemp -d /tmp/tandemix-e2e-base.XXXXXX)
trap 'rm -rf "$root"' EXIT

# /bin, /sbin, /lib and /lib64 lead into /usr, as on Debian.
mkdir -p "$root"/{usr/bin,usr/sbin,usr/lib,usr/lib64,etc,proc,sys,dev,tmp,run,share}
for directory in bin sbin lib lib64; do
	ln -s "usr/$directory" "$root/$directory"
done
mkdir -p "$root/etc/interception/udevmon.d" "$root/lib/modules/$release"

# busybox and its applets, its own name left out (a link busybox ->
# busybox loops).
cp /bin/busybox "$root/bin/busybox"
for applet in $(/bin/busybox --list); do
	[ "$applet" = busybox ] && continue
	[ -e "$root/bin/$applet" ] || ln -s busybox "$root/bin/$applet"
done

copy() {
	local file
	for file in "$@"; do
		mkdir -p "$root$(dirname "$file")"
		cp -a "$file" "$root$file"
		if [ -L "$file" ]; then
			copy "$(readlink -f "$file")"
		fi
	done
}

programs=(
	/lib/systemd/systemd-udevd /bin/udevadm
	/usr/bin/udevmon /usr/bin/interception /usr/bin/uinput /usr/bin/mux
	/usr/bin/evemu-record /usr/bin/evemu-describe /usr/bin/evemu-device
	/usr/bin/evemu-play /usr/bin/evemu-event
	/usr/bin/libinput /usr/libexec/libinput/libinput-debug-events
	/usr/libexec/libinput/libinput-list-devices
	/lib/udev/libinput-device-group /lib/udev/libinput-fuzz-extract
	/lib/udev/libinput-fuzz-to-zero
)
for program in "${programs[@]}"; do
	# busybox applets of the same name give way to the real programs.
	rm -f "$root$program"
	copy "$program"
done

# The libraries, and what they load in turn, as the dynamic linker finds
# them here.
libraries=$(for program in "${programs[@]}"; do ldd "$program"; done \
	| awk '/=> \// { print $3 } /^\t\/lib/ { print $1 }' | sort -u)
for library in $libraries; do
	copy "$library"
done

# udev: the rules that give input devices their ID_INPUT_* properties and
# the hwdb they read; libinput's rules and quirks.
mkdir -p "$root/lib/udev/rules.d"
for rules in 50-udev-default 60-input-id 60-evdev 60-persistent-input \
		70-mouse 70-touchpad 80-libinput-device-groups \
		90-libinput-fuzz-override; do
	cp "/lib/udev/rules.d/$rules.rules" "$root/lib/udev/rules.d/"
done
cp /lib/udev/hwdb.bin "$root/lib/udev/hwdb.bin"
copy /usr/share/libinput
echo "root:x:0:0:root:/root:/bin/sh" >"$root/etc/passwd"
echo "root:x:0:" >"$root/etc/group"
printf 'input:x:101:\n' >>"$root/etc/group"
echo nobody:x:65534:65534:nobody:/nonexistent:/bin/sh >>"$root/etc/passwd"
echo nogroup:x:65534: >>"$root/etc/group"

# The modules, in the order they load.
modules=(evdev uinput virtio_pci 9pnet_virtio 9p hid uhid hid-generic)
: >"$root/etc/e2e-modules"
for module in "${modules[@]}"; do
	modprobe -d "$kernelRoot" -S "$release" --show-depends "$module" \
		| awk '$1 == "insmod" { print $2 }'
done | awk '!seen[$0]++' | while read -r path; do
	relative=${path#"$kernelRoot"}
	mkdir -p "$root$(dirname "$relative")"
	cp "$path" "$root$relative"
	echo "$relative" >>"$root/etc/e2e-modules"
done

(cd "$root" && find . | LC_ALL=C sort | cpio -o -H newc --quiet) \
	| gzip -1 >"$output"
