#!/usr/bin/env bash
# Builds the Tandemix add-on for Haiku (x86_64) on Linux: Haiku's cross
# compiler (cross-toolchain.sh, cached), the project's own CMake with
# HaikuCross.cmake, and the add-on linked as Haiku links add-ons against
# libraries built from Haiku's sources; then checks the file it made
# (check-addon.py) and prints its path as the last line.
#
# Usage: build-addon.sh [OUTPUT-DIR] [-j JOBS] [CMAKE-OPTION...]
#   OUTPUT-DIR  where the build goes and the add-on ends up (default
#               build-haiku); the add-on is OUTPUT-DIR/Tandemix
#   -j JOBS     parallel jobs (default: the number of processors)
#   CMAKE-OPTION  passed on, e.g. -DTANDEMIX_SETTINGS=my-settings.json to
#               build your own settings into the add-on (checked and turned
#               into its built-in block on this machine first)
# Environment: as for cross-toolchain.sh and haiku-source.sh.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

output=build-haiku
jobs=$(nproc)
cmakeOptions=()
settings=
outputGiven=0
while [ $# -gt 0 ]; do
	case $1 in
		-j) jobs=${2:?-j needs a number}; shift 2 ;;
		-j*) jobs=${1#-j}; shift ;;
		-h|--help) sed -n '2,16s/^# \{0,1\}//p' "$0"; exit 0 ;;
		-DTANDEMIX_SETTINGS=*|-DTANDEMIX_SETTINGS:*=*)
			settings=${1#*=}; shift ;;
		-D*) cmakeOptions+=("$1"); shift ;;
		-*) echo "build-addon: unknown option '$1' (see --help)" >&2; exit 2 ;;
		*)
			if [ $outputGiven = 1 ]; then
				echo "build-addon: one output folder, not '$output' and '$1'" >&2
				exit 2
			fi
			output=$1; outputGiven=1; shift ;;
	esac
done
mkdir -p "$output"
output=$(cd "$output" && pwd)

say() {
	echo "build-addon: $*" >&2
}
source "$here/stages.sh"
total=$(date +%s)

stage "Haiku's cross compiler"
tools=$(bash "$here/cross-toolchain.sh" -j "$jobs" | tail -n 1)
stageDone

stage "Haiku's sources"
haiku=$(bash "$here/haiku-source.sh" | tail -n 1)
say "  $haiku"
stageDone

if [ -n "$settings" ]; then
	# The settings generator runs here, on the build machine, not on Haiku.
	settings=$(cd "$(dirname "$settings")" && pwd)/$(basename "$settings")
	stage "the built-in settings from $settings"
	cmake -S "$top" -B "$output/host" -DTANDEMIX_WERROR=ON \
		-DTANDEMIX_SETTINGS="$settings" -DTANDEMIX_BUILD_TESTS=OFF \
		-DTANDEMIX_BUILD_TOOLS=OFF -DTANDEMIX_BUILD_BENCH=OFF >/dev/null
	cmake --build "$output/host" -j "$jobs" --target tandemix-settings-gen \
		>/dev/null
	mkdir -p "$output/settings"
	"$output/host/tools/settings-gen/tandemix-settings-gen" "$settings" \
		"$output/settings/BuiltinSettings.h"
	cmakeOptions+=("-DTANDEMIX_SETTINGS_HEADER=$output/settings/BuiltinSettings.h")
	stageDone
else
	# A build that had settings before goes back to the defaults.
	cmakeOptions+=("-DTANDEMIX_SETTINGS_HEADER=")
fi

stage "configuring the cross build in $output/build"
cmake -S "$top" -B "$output/build" \
	-DCMAKE_TOOLCHAIN_FILE="$here/HaikuCross.cmake" \
	-DTANDEMIX_HAIKU_CROSS_TOOLS="$tools" -DTANDEMIX_HAIKU_SOURCE="$haiku" \
	-DTANDEMIX_WERROR=ON "${cmakeOptions[@]}" >"$output/configure.log" 2>&1 || {
	cat "$output/configure.log" >&2
	exit 1
}
stageDone

stage "building the add-on with x86_64-unknown-haiku-g++"
cmake --build "$output/build" -j "$jobs" --target Tandemix
stageDone

stage "checking the add-on"
link=$output/build/packaging/haiku/link
READELF="$tools/bin/x86_64-unknown-haiku-readelf" python3 "$here/check-addon.py" \
	"$output/build/src/filter/Tandemix" --host "$link/input_server" \
	"$link/libbe.so" "$link/libroot.so"
cp "$output/build/src/filter/Tandemix" "$output/Tandemix"
stageDone

say "total $(( $(date +%s) - total )) s; copy the add-on to" \
	"~/config/non-packaged/add-ons/input_server/filters/ on Haiku"
echo "$output/Tandemix"
