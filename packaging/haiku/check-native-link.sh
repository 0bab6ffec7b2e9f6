#!/usr/bin/env bash
# Checks, without a Haiku machine, that the add-on built on Haiku ("cmake" on
# Haiku, as the HaikuPorts recipe does) needs the same libraries as the cross
# build: the project's CMake takes the path it takes on Haiku
# (cmake/TandemixHaiku.cmake, tandemix_haiku_find_system_libraries), finding
# the input server, libbe, libroot and the glue at their places on Haiku in a
# Haiku system folder made here from the cross build's own libraries
# (boot/system/servers/input_server with soname _APP_,
# boot/system/develop/lib), and the add-on it links must record exactly the
# NEEDED entries of the cross-built one and pass check-addon.py.
#
# Usage: check-native-link.sh [OUTPUT-DIR] [-j JOBS]
#   OUTPUT-DIR  the folder build-addon.sh built into (default build-haiku);
#               the check builds in OUTPUT-DIR/native
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

output=build-haiku
jobs=$(nproc)
while [ $# -gt 0 ]; do
	case $1 in
		-j) jobs=${2:?-j needs a number}; shift 2 ;;
		-j*) jobs=${1#-j}; shift ;;
		-h|--help) sed -n '2,14s/^# \{0,1\}//p' "$0"; exit 0 ;;
		-*) echo "check-native-link: unknown option '$1' (see --help)" >&2; exit 2 ;;
		*) output=$1; shift ;;
	esac
done

say() {
	echo "check-native-link: $*" >&2
}
cross=$output/build
link=$cross/packaging/haiku/link
if [ ! -f "$output/Tandemix" ] || [ ! -f "$link/input_server" ]; then
	say "no cross build in $output: run build-addon.sh $output first"
	exit 1
fi
output=$(cd "$output" && pwd)
cross=$output/build
link=$cross/packaging/haiku/link
tools=$(sed -n 's/^TANDEMIX_HAIKU_CROSS_TOOLS:[A-Z]*=//p' "$cross/CMakeCache.txt")
haiku=$(sed -n 's/^TANDEMIX_HAIKU_SOURCE:[A-Z]*=//p' "$cross/CMakeCache.txt")
readelf=$tools/bin/x86_64-unknown-haiku-readelf

# The system folder: what the haiku and haiku_devel packages put there, as
# far as the add-on's link goes.
system=$output/native/system
rm -rf "$system"
mkdir -p "$system/boot/system/servers" "$system/boot/system/develop/lib"
cp "$link/input_server" "$system/boot/system/servers/"
cp "$link/libbe.so" "$link/libroot.so" "$link"/glue/*.o \
	"$system/boot/system/develop/lib/"

say "configuring the add-on's build against $system"
cmake -S "$top" -B "$output/native/build" \
	-DCMAKE_TOOLCHAIN_FILE="$here/HaikuCross.cmake" \
	-DTANDEMIX_HAIKU_CROSS_TOOLS="$tools" -DTANDEMIX_HAIKU_SOURCE="$haiku" \
	-DTANDEMIX_HAIKU_SYSTEM_ROOT="$system" -DTANDEMIX_WERROR=ON \
	>"$output/native/configure.log" 2>&1 || {
	cat "$output/native/configure.log" >&2
	exit 1
}
grep 'Linking the add-on against' "$output/native/configure.log" >&2
if [ -d "$output/native/build/packaging/haiku/link" ]; then
	say "the build made libraries of its own instead of using the system's"
	exit 1
fi
cmake --build "$output/native/build" -j "$jobs" --target Tandemix >/dev/null

native=$output/native/build/src/filter/Tandemix
needed() {
	"$readelf" -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' '
}
say "cross build:  NEEDED $(needed "$output/Tandemix")"
say "native build: NEEDED $(needed "$native")"
if [ "$(needed "$native")" != "$(needed "$output/Tandemix")" ]; then
	say "the two builds need different libraries"
	exit 1
fi
READELF=$readelf python3 "$here/check-addon.py" "$native" \
	--host "$system/boot/system/servers/input_server" \
	"$system/boot/system/develop/lib/libbe.so" \
	"$system/boot/system/develop/lib/libroot.so"
say "ok: the build on Haiku links as the cross build does"
