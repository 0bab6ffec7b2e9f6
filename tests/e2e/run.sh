#!/usr/bin/env bash
# End-to-end tests in a real Linux kernel: Debian's kernel boots under QEMU
# (KVM when it works, else TCG) with a small initramfs that holds busybox,
# udev with its input rules and hwdb, interception-tools, evemu-tools,
# libinput-tools and the programs of the Debian package as it installs them.
# In there udevmon runs the shipped jobs on mice and keyboards that
# uhid-play makes through /dev/uhid from the recordings of each case; what
# comes out of the virtual device is recorded raw (evemu-record) and as
# libinput reports it (libinput debug-events), brought back over 9p and
# checked here: one line per case, then "N passed, M failed".
#
# Last comes the real install (real_install): a Debian system made by
# debootstrap, where apt installs the package and systemd starts udevmon
# with the mouse job turned on, as on a user's machine (tests/e2e/install);
# there a chord's shell command also runs with --commands-as through a real
# systemd user manager, which must hand the shell the command byte for byte.
#
# Usage: tests/e2e/run.sh [--deb PACKAGE.deb] [CASE...]
#   --deb   the package to test (default: a tandemix_*.deb at the top of
#           the tree newer than the sources, else one built by build-deb.sh)
#   CASE    run only these cases (default: all of tests/e2e/cases, then
#           real_install)
# Environment: TANDEMIX_E2E_ACCEL=kvm|tcg forces the accelerator;
# TANDEMIX_CACHE (default /var/cache/tandemix) holds the kernel, the base
# initramfs and the debootstrapped system, keyed by the versions of the
# packages they come from; TANDEMIX_E2E_KEEP=DIR keeps what the cases left.
set -euo pipefail
umask 022

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
started=$(date +%s)

deb=
cases=()
while [ $# -gt 0 ]; do
	case $1 in
		--deb) deb=$2; shift 2 ;;
		-*) echo "e2e: unknown option $1" >&2; exit 2 ;;
		*) cases+=("$1"); shift ;;
	esac
done

stage() {
	echo "e2e: $* ($(($(date +%s) - started)) s)"
}

# What the suite needs from Debian, the kernel aside.
bash "$top/scripts/setup.sh" >/dev/null

cache=${TANDEMIX_CACHE:-/var/cache/tandemix}/e2e
mkdir -p "$cache"

# The kernel: the package linux-image-amd64 depends on, unpacked (not
# installed: this machine keeps its own kernel).
kernelPackage=$(apt-cache depends linux-image-amd64 2>/dev/null \
	| sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n 1)
if [ -z "$kernelPackage" ]; then
	apt-get update -q >/dev/null
	kernelPackage=$(apt-cache depends linux-image-amd64 \
		| sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n 1)
fi
kernelVersion=$(apt-cache show --no-all-versions "$kernelPackage" \
	| sed -n 's/^Version: //p' | head -n 1)
kernelDir=$cache/kernel-$kernelPackage-$kernelVersion
if [ ! -f "$kernelDir/done" ]; then
	stage "fetching $kernelPackage $kernelVersion"
	rm -rf "$cache"/kernel-*
	mkdir -p "$kernelDir/download"
	(cd "$kernelDir/download" && apt-get download -q \
		"$kernelPackage=$kernelVersion" >/dev/null 2>&1)
	dpkg-deb -x "$kernelDir"/download/*.deb "$kernelDir/root"
	rm -rf "$kernelDir/download"
	release=$(ls "$kernelDir/root/lib/modules")
	depmod -b "$kernelDir/root" "$release"
	touch "$kernelDir/done"
fi
release=$(ls "$kernelDir/root/lib/modules")
kernel=$kernelDir/root/boot/vmlinuz-$release

# The base initramfs: everything but the project's own files, keyed by the
# versions of the packages it is made of and by the script that makes it.
versions=$(dpkg-query -W -f='${Package} ${Version}\n' busybox-static udev \
	libinput-tools libinput10 libinput-bin evemu-tools libevemu3 \
	interception-tools libevdev2 libudev1 libyaml-cpp0.7 libc6 \
	libstdc++6 2>/dev/null)
key=$( { echo "$kernelPackage $kernelVersion"; echo "$versions";
	cat "$here/make-base.sh"; } | sha256sum | cut -c1-16)
base=$cache/base-$key.cpio.gz
if [ ! -f "$base" ]; then
	stage "packing the base initramfs"
	rm -f "$cache"/base-*.cpio.gz
	bash "$here/make-base.sh" "$kernelDir/root" "$release" "$base.tmp"
	mv "$base.tmp" "$base"
fi

# The package, as apt would install it.
if [ -z "$deb" ]; then
	newest=$(ls -t "$top"/tandemix_*.deb 2>/dev/null | head -n 1 || true)
	if [ -n "$newest" ] && [ -z "$(find "$top/src" "$top/packaging" \
			"$top/CMakeLists.txt" -newer "$newest" -type f | head -n 1)" ]; then
		deb=$newest
	else
		stage "building the Debian package"
		deb=$(bash "$top/packaging/linux/build-deb.sh" | tail -n 1)
	fi
fi

work=$(mktemp -d /tmp/tandemix-e2e.XXXXXX)
trap 'rm -rf "$work"' EXIT
overlay=$work/overlay
share=$work/share
mkdir -p "$overlay/usr/local/bin" "$share/out"

stage "packing the package $(basename "$deb") and the cases"
dpkg-deb -x "$deb" "$overlay"
g++ -std=c++17 -O2 -Wall -Wextra -Werror -o "$overlay/usr/local/bin/uhid-play" \
	"$here/uhid-play.cpp"
install -m 755 "$here/init" "$overlay/init"
(cd "$overlay" && find . | LC_ALL=C sort | cpio -o -H newc --quiet) \
	| gzip -1 >"$work/overlay.cpio.gz"
cat "$base" "$work/overlay.cpio.gz" >"$work/initramfs.cpio.gz"

cp -r "$here/cases" "$here/vm.sh" "$share/"
# The shared recordings beside the checkout, as the other tests read them.
recordings=${TANDEMIX_LINUX_SHARED:-$top/../shared/linux}/recordings
if [ -d "$recordings" ]; then
	cp -r "$recordings" "$share/recordings"
fi
if [ ${#cases[@]} -eq 0 ]; then
	for file in "$here"/cases/*.sh; do
		cases+=("$(basename "$file" .sh)")
	done
	cases+=(real_install)
fi
install=false
machineCases=()
for name in "${cases[@]}"; do
	if [ "$name" = real_install ]; then
		install=true
	else
		machineCases+=("$name")
	fi
done
printf '%s\n' "${machineCases[@]}" >"$share/cases.list"

# boot ACCEL LOG LIMIT [INITRAMFS [QEMU-OPTION...]]
boot() {
	local accel=$1 log=$2 limit=$3 initramfs=${4:-$work/initramfs.cpio.gz}
	shift 4 || shift $#
	local machine=(-machine q35 -cpu max)
	if [ "$accel" = kvm ]; then
		machine=(-machine q35,accel=kvm -cpu host)
	fi
	timeout "$limit" qemu-system-x86_64 "${machine[@]}" -m 1024 -smp 2 \
		-nographic -no-reboot -kernel "$kernel" -initrd "$initramfs" \
		-append "console=ttyS0 panic=-1 quiet loglevel=4" \
		-fsdev "local,id=share,path=$share,security_model=none" \
		-device virtio-9p-pci,fsdev=share,mount_tag=share \
		"$@" </dev/null >"$log" 2>&1 || true
}

# KVM when it works: where this machine is itself a VM, the kernel may
# never get out of its decompressor under KVM.
accel=${TANDEMIX_E2E_ACCEL:-}
if [ -z "$accel" ]; then
	accel=tcg
	if [ -w /dev/kvm ]; then
		echo probe >"$share/probe"
		boot kvm "$work/probe.log" 20
		if [ -f "$share/out/booted" ]; then
			accel=kvm
		fi
		rm -f "$share/probe" "$share/out/booted"
	fi
fi

if [ ${#machineCases[@]} -gt 0 ]; then
	stage "booting $release under $accel, ${#machineCases[@]} cases"
	# Each case has a time limit of its own in the machine (vm.sh).
	boot "$accel" "$work/console.log" $((120 + 250 * ${#machineCases[@]}))
	if [ ! -f "$share/out/finished" ]; then
		echo "e2e: the machine did not finish; its console:" >&2
		tail -n 60 "$work/console.log" >&2
		if [ -f "$share/out/vm.log" ]; then
			tail -n 60 "$share/out/vm.log" >&2
		fi
	fi
fi

# The real install: a Debian system with the package installed by apt and
# udevmon started by systemd, as on a user's machine.
if $install; then
	stage "making the installed system"
	mkdir -p "$share/out/real_install"
	if bash "$here/install/prepare.sh" "$cache" "$kernelDir/root" "$release" \
			"$deb" "$overlay/usr/local/bin/uhid-play" "$work/root" \
			2>"$share/out/real_install/prepare.err"; then
		mkdir -p "$work/install-overlay"
		install -m 755 "$here/install/init" "$work/install-overlay/init"
		(cd "$work/install-overlay" && echo ./init \
			| cpio -o -H newc --quiet) | gzip -1 >"$work/install-overlay.cpio.gz"
		cat "$base" "$work/install-overlay.cpio.gz" >"$work/install.cpio.gz"
		stage "booting the installed system under $accel"
		boot "$accel" "$work/install-console.log" 400 "$work/install.cpio.gz" \
			-fsdev "local,id=root,path=$work/root,security_model=passthrough" \
			-device virtio-9p-pci,fsdev=root,mount_tag=root
		cp "$work/install-console.log" "$share/out/real_install/console.log"
	else
		echo "the installed system could not be made: $(tail -n 5 \
			"$share/out/real_install/prepare.err")" \
			>>"$share/out/real_install/notes.txt"
	fi
fi
if [ -n "${TANDEMIX_E2E_KEEP:-}" ]; then
	rm -rf "$TANDEMIX_E2E_KEEP"
	cp -r "$share/out" "$TANDEMIX_E2E_KEEP"
	# The cases' machine boots only for cases of its own (not for
	# real_install alone), and the console of the installed system is in
	# real_install/ already.
	if [ -f "$work/console.log" ]; then
		cp "$work/console.log" "$TANDEMIX_E2E_KEEP/"
	fi
fi

stage "checking"
status=0
python3 "$here/check.py" "$share/out" "$share/recordings" "${cases[@]}" \
	|| status=$?
stage "done"
exit "$status"
