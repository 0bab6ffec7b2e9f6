#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the tools, the
# benchmarks (caps2esc, strace and valgrind's callgrind for the pipeline
# benchmark), the fuzzer, the format check's advice (clang-format), the
# Debian package and the end-to-end tests (QEMU, busybox, udev, libinput's
# tools, cpio and kmod to pack the machine's initramfs, debootstrap for the
# installed system) need, skipping those already present.
#
# Usage: scripts/setup.sh [--package | --haiku-cross]
#   --package      only what building the Debian package takes
#                  (packaging/linux/build-deb.sh): no test, benchmark, fuzzer,
#                  format or package-check tools
#   --haiku-cross  also what building Haiku's cross compiler, the add-on for
#                  Haiku and its Haiku package takes (cross-toolchain.sh and
#                  package-tool.sh in packaging/haiku run it): GCC's and
#                  binutils' sources and their build dependencies, and zlib
#                  and zstd for Haiku's package command
set -euo pipefail

packages=(
	build-essential cmake pkg-config
	googletest libgtest-dev libgmock-dev libbenchmark-dev
	nlohmann-json3-dev libcli11-dev
	libevdev-dev evemu-tools interception-tools python3-yaml
	interception-caps2esc strace valgrind
	clang libclang-rt-dev clang-format
	python3 time xz-utils
	dpkg-dev help2man lintian
	qemu-system-x86 busybox-static udev libinput-tools cpio kmod debootstrap
)
if [ "${1:-}" = --package ]; then
	packages=(
		build-essential cmake pkg-config
		nlohmann-json3-dev libcli11-dev libevdev-dev
		python3
		dpkg-dev help2man
	)
elif [ "${1:-}" = --haiku-cross ]; then
	packages+=(
		gcc-11-source binutils-source
		libgmp-dev libmpfr-dev libmpc-dev libisl-dev zlib1g-dev
		flex bison texinfo gawk nasm patch
		libzstd-dev
	)
elif [ $# -gt 0 ]; then
	echo "setup: unknown option $1 (usage: setup.sh [--package | --haiku-cross])" >&2
	exit 2
fi

missing=()
for package in "${packages[@]}"; do
	if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
		missing+=("$package")
	fi
done

if [ ${#missing[@]} -eq 0 ]; then
	echo "setup: all packages present"
	exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
	SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
