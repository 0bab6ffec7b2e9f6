#!/usr/bin/env bash
# Builds Haiku's cross compiler for x86_64 (x86_64-unknown-haiku-gcc, -g++ and
# binutils) the way Haiku's own build does, with its
#   configure --cross-tools-source DIR --build-cross-tools x86_64 -jN
# from Debian's GCC 11.3.0 and binutils 2.40 sources and the Haiku target
# patches for GCC. The result is cached outside the checkout, named by a hash
# of everything that goes into it, so a second run only checks the hash.
# Prints the toolchain's folder (its bin/ has the tools) as the last line.
#
# Usage: cross-toolchain.sh [-j JOBS] [--verbose]
#   -j JOBS    make jobs for the build (default: the number of processors)
#   --verbose  show the build's own output instead of keeping it in a log
# Environment: TANDEMIX_HAIKU_SHARED, the folder with the Haiku source subset
# and the GCC patchset (default ../shared/haiku beside the checkout);
# TANDEMIX_CACHE, the cache folder (see cache-dir.sh).
# Packages: "scripts/setup.sh --haiku-cross" installs them; this runs it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/cache-dir.sh"

jobs=$(nproc)
verbose=0
while [ $# -gt 0 ]; do
	case $1 in
		-j) jobs=${2:?-j needs a number}; shift 2 ;;
		-j*) jobs=${1#-j}; shift ;;
		--jobs=*) jobs=${1#--jobs=}; shift ;;
		--verbose) verbose=1; shift ;;
		-h|--help) sed -n '2,16s/^# \{0,1\}//p' "$0"; exit 0 ;;
		*) echo "cross-toolchain: unknown argument '$1' (see --help)" >&2; exit 2 ;;
	esac
done
case $jobs in
	''|*[!0-9]*|0) echo "cross-toolchain: -j wants a positive number, not '$jobs'" >&2; exit 2 ;;
esac

bash "$here/../../scripts/setup.sh" --haiku-cross >&2

machine=x86_64-unknown-haiku
shared=${TANDEMIX_HAIKU_SHARED:-$here/../../../shared/haiku}
gccSource=/usr/src/gcc-11/gcc-11.3.0-dfsg.tar.xz
gfdlPatch=/usr/src/gcc-11/debian/patches/gcc-gfdl-build.diff
binutilsSource=/usr/src/binutils/binutils-2.40.tar.xz

# Progress goes to the terminal even while the build's output goes to a log.
exec 3>&2
say() {
	echo "cross-toolchain: $*" >&3
}

source "$here/stages.sh"

haikuArchive=
for candidate in "$shared"/haiku-*-subset.tar.xz; do
	[ -f "$candidate" ] && haikuArchive=$candidate
done
gccPatchset=
for candidate in "$shared"/gcc-11.3.0_*.patchset; do
	[ -f "$candidate" ] && gccPatchset=$candidate
done
for input in "$haikuArchive" "$gccPatchset" "$gccSource" "$gfdlPatch" "$binutilsSource"; do
	if [ -z "$input" ] || [ ! -f "$input" ]; then
		say "missing input ${input:-in $shared}"
		say "the Haiku sources and the GCC patchset come from $shared;" \
			"GCC and binutils from Debian's gcc-11-source and binutils-source"
		exit 1
	fi
done

# The build itself, run in an empty folder. Its text is part of the cache
# key: a change to how the toolchain is built builds it again.
build_toolchain() {
	local work=$1 jobs=$2
	mkdir -p "$work/buildtools" "$work/out"

	stage "unpacking Haiku's sources"
	local haiku=$work/haiku
	mkdir -p "$haiku"
	tar -xJf "$haikuArchive" -C "$haiku"
	# The script writes a no-op "missing" into GCC's in-tree isl, which this
	# GCC does not have: it uses the system's libisl.
	sed -i 's|^echo "#!/bin/sh" >"$gccSourceDir"/isl/missing$|[ -d "$gccSourceDir"/isl ] \&\& &|' \
		"$haiku/build/scripts/build_cross_tools_gcc4"
	grep -q '^\[ -d "$gccSourceDir"/isl \]' "$haiku/build/scripts/build_cross_tools_gcc4"
	stageDone

	stage "unpacking binutils 2.40"
	tar -xJf "$binutilsSource" -C "$work/buildtools"
	mv "$work/buildtools/binutils-2.40" "$work/buildtools/binutils"
	stageDone

	stage "unpacking GCC 11.3.0 and applying the Haiku target patches"
	tar -xJf "$gccSource" -C "$work/buildtools"
	mv "$work/buildtools/gcc-11.3.0" "$work/buildtools/gcc"
	# Debian's tarball leaves the GFDL documentation out, doc/tm.texi.in
	# among it; Debian's own patch makes the build do without.
	patch -d "$work/buildtools/gcc" -p2 -s <"$gfdlPatch"
	patch -d "$work/buildtools/gcc" -p1 -s <"$gccPatchset"
	stageDone

	stage "building binutils and GCC with Haiku's configure --build-cross-tools x86_64 -j$jobs"
	(cd "$work/out" && "$haiku/configure" --cross-tools-source "$work/buildtools" \
		--build-cross-tools x86_64 "-j$jobs")
	"$work/out/cross-tools-x86_64/bin/$machine-g++" --version | head -n 1 >&3
	stageDone
}

total=$(date +%s)
stage "hashing the inputs"
key=$(
	{
		sha256sum "$haikuArchive" "$gccPatchset" "$gccSource" "$gfdlPatch" \
			"$binutilsSource" | cut -d' ' -f1
		declare -f build_toolchain
		gcc --version | head -n 1
		g++ --version | head -n 1
	} | sha256sum | cut -c1-16
)
cache=$(tandemix_cache_dir)
target=$cache/haiku-cross-x86_64-$key
stageDone

if [ -x "$target/bin/$machine-g++" ] && [ -f "$target/.complete" ]; then
	say "cached toolchain $target (key $key)"
else
	mkdir -p "$cache"
	exec 9>"$cache/haiku-cross.lock"
	if ! flock -n 9; then
		say "another build of the toolchain is running; waiting for it"
		flock 9
	fi
	if [ -x "$target/bin/$machine-g++" ] && [ -f "$target/.complete" ]; then
		say "cached toolchain $target (key $key), built meanwhile"
	else
		say "no cached toolchain for key $key; building it in $cache (takes" \
			"minutes: about 17 CPU-minutes and 1.8 GB of disk while it runs)"
		work=$(mktemp -d "$cache/haiku-cross-tmp.XXXXXX")
		trap 'rm -rf "$work"' EXIT
		log=$cache/haiku-cross-x86_64-$key.log
		if [ $verbose = 1 ]; then
			build_toolchain "$work" "$jobs"
		elif ! build_toolchain "$work" "$jobs" >"$log" 2>&1; then
			say "the build failed; the end of its log ($log):"
			tail -n 60 "$log" >&2
			exit 1
		fi
		rm -rf "$target"
		mv "$work/out/cross-tools-x86_64" "$target"
		touch "$target/.complete"
		say "toolchain installed in $target ($(du -sh "$target" | cut -f1));" \
			"log: $log"
	fi
fi
say "total $(( $(date +%s) - total )) s"
echo "$target"
