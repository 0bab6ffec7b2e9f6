#!/usr/bin/env bash
# Builds Haiku's own "package" command (src/bin/package: create, list, info,
# extract of .hpkg files) for this machine, from the part of Haiku's tree it
# needs, with the host's g++ alone: no jam, no Haiku. The compile flags are
# those Haiku's build gives its build-host tools on Linux (HOST_DEFINES of
# build/jam/BuildSetup, the per-file defines of the Jamfiles of src/build),
# with file attributes kept as Linux extended attributes "user.haiku.*"
# (HAIKU_HOST_USE_XATTR). Haiku's libroot_build_function_remapper is left
# out: it wraps the POSIX file calls of the whole program, libroot_build's
# own among them. The result is cached outside the checkout, named by a hash
# of everything that goes into it; the license folder that "package create"
# checks a package's LICENSE against is compiled in from the cache and stays
# there. Prints the path of the command as the last line.
#
# Usage: package-tool.sh [-j JOBS] [ARCHIVE]
#   -j JOBS  compile jobs (default: the number of processors)
#   ARCHIVE  the package-tool subset of Haiku's tree (default
#            $TANDEMIX_HAIKU_SHARED/haiku-*-package-tool.tar.xz, the shared
#            folder defaulting to ../shared/haiku beside the checkout)
# Environment: TANDEMIX_CACHE, the cache folder (see cache-dir.sh).
# Packages: "scripts/setup.sh --haiku-cross" installs them; this runs it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/cache-dir.sh"

jobs=$(nproc)
archive=
while [ $# -gt 0 ]; do
	case $1 in
		-j) jobs=${2:?-j needs a number}; shift 2 ;;
		-j*) jobs=${1#-j}; shift ;;
		-h|--help) sed -n '2,21s/^# \{0,1\}//p' "$0"; exit 0 ;;
		-*) echo "package-tool: unknown option '$1' (see --help)" >&2; exit 2 ;;
		*) archive=$1; shift ;;
	esac
done
case $jobs in
	''|*[!0-9]*|0) echo "package-tool: -j wants a positive number, not '$jobs'" >&2; exit 2 ;;
esac

say() {
	echo "package-tool: $*" >&2
}
source "$here/stages.sh"

if [ -z "$archive" ]; then
	shared=${TANDEMIX_HAIKU_SHARED:-$here/../../../shared/haiku}
	for candidate in "$shared"/haiku-*-package-tool.tar.xz; do
		[ -f "$candidate" ] && archive=$candidate
	done
fi
if [ -z "$archive" ] || [ ! -f "$archive" ]; then
	say "no package-tool archive${archive:+ at $archive} (give its path, or" \
		"set TANDEMIX_HAIKU_SHARED to the folder that has it)"
	exit 1
fi

bash "$here/../../scripts/setup.sh" --haiku-cross >&2

# Compiles the sources of the tree in $1 into objects in $2 and links them
# into $2/package; the licenses are looked up in $3 when the command runs.
build_package_tool() {
	local tree=$1 objects=$2 dataDir=$3 jobs=$4
	local headers=$tree/headers
	# HOST_BE_API_HEADERS and the private build headers the Jamfiles ask
	# for (UsePrivateBuildHeaders), then the tree's generated config headers.
	local includes=(-I"$headers/build" -I"$headers/build/os")
	local group
	for group in app drivers kernel interface storage support; do
		includes+=(-I"$headers/build/os/$group")
	done
	includes+=(-I"$headers/build/private")
	for group in app interface kernel libroot package shared storage support \
			util; do
		includes+=(-I"$headers/build/private/$group")
	done
	includes+=(-I"$tree/build/config_headers")
	# HOST_DEFINES for a 64-bit Linux host with extended attributes, and
	# HOST_BE_API_C++FLAGS.
	local common=(-O2 -pipe -fno-strict-aliasing -fno-delete-null-pointer-checks
		-Wno-multichar -w -DARCH_x86_64 -D_NO_INLINE_ASM -D__NO_INLINE__
		-D_GNU_SOURCE -D_FILE_OFFSET_BITS=64 -D__STDC_FORMAT_MACROS
		-D__STDC_LIMIT_MACROS -DHAIKU_HOST_USE_XATTR -DHAIKU_HOST_PLATFORM_LINUX
		-DHAIKU_HOST_PLATFORM_64_BIT '-DHAIKU_PACKAGING_ARCH="x86_64"'
		-include "$headers/build/BeOSBuildCompatibility.h")

	local sources=() source
	while IFS= read -r source; do
		# Included by fs_attr.cpp, which picks the attribute layer.
		[ "${source##*/}" = fs_attr_untyped.cpp ] && continue
		sources+=("$source")
	done < <(cd "$tree" && find src \( -name '*.cpp' -o -name '*.c' \) | sort)

	local running=0 failed=0 object compiler defines
	for source in "${sources[@]}"; do
		defines=()
		case $source in
			src/build/libroot/*|src/system/*)
				# src/build/libroot/Jamfile: SubDirC++Flags (its attribute
				# folder is for the emulation that xattrs replace)
				defines+=(-D_HAIKU_BUILD_DONT_REMAP_FD_FUNCTIONS=1) ;;
			src/kits/support/*)
				# src/build/libbe/support/Jamfile
				defines+=(-DZSTD_ENABLED) ;;
		esac
		case ${source##*/} in
			errors.cpp) defines+=(-DBUILDING_HAIKU_ERROR_MAPPER=1) ;;
			KMessage.cpp) defines+=(-DKMESSAGE_CONTAINER_ONLY=1) ;;
			PackageWriterImpl.cpp)
				# src/build/libpackage/Jamfile: where the licenses are.
				defines+=("-DHAIKU_BUILD_SYSTEM_DATA_DIRECTORY=\"$dataDir\"") ;;
		esac
		case $source in
			*.c) compiler=gcc ;;
			*) compiler=g++ ;;
		esac
		object=$objects/obj/${source//\//_}.o
		mkdir -p "$objects/obj"
		(cd "$tree" && "$compiler" -c "${common[@]}" "${defines[@]}" \
			"${includes[@]}" -I"$(dirname "$source")" "$source" -o "$object") &
		running=$(( running + 1 ))
		if [ $running -ge "$jobs" ]; then
			wait -n || failed=1
			running=$(( running - 1 ))
		fi
	done
	while [ $running -gt 0 ]; do
		wait -n || failed=1
		running=$(( running - 1 ))
	done
	if [ $failed = 1 ]; then
		say "a compile failed"
		return 1
	fi
	say "  compiled ${#sources[@]} files"
	g++ -o "$objects/package" "$objects"/obj/*.o -lzstd -lz -pthread
}

total=$(date +%s)
stage "hashing the inputs"
key=$(
	{
		sha256sum "$archive" | cut -d' ' -f1
		declare -f build_package_tool
		gcc --version | head -n 1
		g++ --version | head -n 1
	} | sha256sum | cut -c1-16
)
cache=$(tandemix_cache_dir)
target=$cache/haiku-package-tool-$key
stageDone

if [ -x "$target/package" ] && [ -f "$target/.complete" ]; then
	say "cached package command $target/package (key $key)"
else
	mkdir -p "$cache"
	exec 9>"$cache/haiku-package-tool.lock"
	flock 9
	if [ -x "$target/package" ] && [ -f "$target/.complete" ]; then
		say "cached package command $target/package (key $key), built meanwhile"
	else
		say "no cached package command for key $key; building it"
		rm -rf "$target"
		work=$(mktemp -d "$cache/haiku-package-tool-tmp.XXXXXX")
		trap 'rm -rf "$work"' EXIT
		stage "unpacking $archive"
		mkdir -p "$work/tree"
		tar -xJf "$archive" -C "$work/tree"
		stageDone
		stage "compiling Haiku's package command with $(g++ --version | head -n 1)"
		# The license folder's final place is compiled in.
		build_package_tool "$work/tree" "$work" "$target/data" "$jobs"
		stageDone
		mkdir -p "$work/result"
		mv "$work/package" "$work/result/package"
		mv "$work/tree/data/system/data" "$work/result/data"
		cp "$work/tree/haiku-commit" "$work/tree/License.md" "$work/result/"
		touch "$work/result/.complete"
		mv "$work/result" "$target"
		say "installed in $target"
	fi
fi
say "total $(( $(date +%s) - total )) s"
echo "$target/package"
