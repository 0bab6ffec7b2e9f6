#!/usr/bin/env bash
# Builds the Haiku package of Tandemix on Linux, which a Haiku user installs
# without a compiler: Haiku's own "package" command built for this machine
# (package-tool.sh, cached), the add-on built with Haiku's cross compiler
# (build-addon.sh), the .PackageInfo written from the HaikuPorts recipe
# (package-info.py: the recipe is the one place of the summary, description,
# provides, requires and version) and the files laid out by the recipe's own
# INSTALL(): the add-on at add-ons/input_server/filters/Tandemix, the user
# guide and the license in documentation/packages/tandemix/. The package is
# then read back with the same command (package list, package info, package
# extract) and what comes out is compared byte for byte with what went in,
# and the add-on taken out of it is checked as the input server would load
# it (check-addon.py). The package is written under a temporary name and
# given its own only when all of that passed; a run that fails leaves no
# package behind, nor one from an earlier run. Prints the package's path as
# the last line.
#
# Usage: build-hpkg.sh [OUTPUT-DIR] [-j JOBS] [-DTANDEMIX_SETTINGS=FILE]
#   OUTPUT-DIR  where the build goes and the package ends up (default
#               build-hpkg): OUTPUT-DIR/tandemix-VERSION-REVISION-x86_64.hpkg
#   -j JOBS     parallel jobs (default: the number of processors)
#   -DTANDEMIX_SETTINGS=FILE  build your own settings into the add-on
#               (checked on this machine first; an error stops the build)
# Environment: as for build-addon.sh and package-tool.sh.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

output=build-hpkg
jobs=$(nproc)
settings=()
outputGiven=0
while [ $# -gt 0 ]; do
	case $1 in
		-j) jobs=${2:?-j needs a number}; shift 2 ;;
		-j*) jobs=${1#-j}; shift ;;
		-h|--help) sed -n '2,24s/^# \{0,1\}//p' "$0"; exit 0 ;;
		-DTANDEMIX_SETTINGS=*|-DTANDEMIX_SETTINGS:*=*)
			file=${1#*=}
			if [ ! -f "$file" ]; then
				echo "build-hpkg: no settings file $file" >&2
				exit 2
			fi
			settings=("-DTANDEMIX_SETTINGS=$(cd "$(dirname "$file")" && pwd)/$(basename "$file")")
			shift ;;
		-*) echo "build-hpkg: unknown option '$1' (see --help)" >&2; exit 2 ;;
		*)
			if [ $outputGiven = 1 ]; then
				echo "build-hpkg: one output folder, not '$output' and '$1'" >&2
				exit 2
			fi
			output=$1; outputGiven=1; shift ;;
	esac
done

say() {
	echo "build-hpkg: $*" >&2
}
fail() {
	say "$*"
	exit 1
}
source "$here/stages.sh"
total=$(date +%s)

recipe=
for candidate in "$here"/haiku-apps/tandemix/tandemix-*.recipe; do
	[ -f "$candidate" ] && recipe=$candidate
done
[ -n "$recipe" ] || fail "no recipe in $here/haiku-apps/tandemix"
version=$(basename "$recipe" .recipe)
version=${version#tandemix-}
revision=$(bash -c 'portVersion=$1; source "$2"; echo "$REVISION"' recipe \
	"$version" "$recipe")
architecture=x86_64
name=tandemix-$version-$revision-$architecture.hpkg

mkdir -p "$output"
output=$(cd "$output" && pwd)
package=$output/$name
# Ends in .hpkg, as "package info" reads any other file as a .PackageInfo.
partial=$output/.partial-$name
# A package from an earlier run is not this run's: it goes first.
rm -f "$package" "$partial"
# The files laid out and read back, in a folder of this run's own (the
# output folder may be one the user keeps other things in).
work=$(mktemp -d "$output/.hpkg-work.XXXXXX")
trap 'status=$?; rm -f "$partial"; rm -rf "$work"
	[ $status = 0 ] || say "stopped: no package made"' EXIT

stage "Haiku's package command"
tool=$(bash "$here/package-tool.sh" -j "$jobs" | tail -n 1)
say "  $tool"
stageDone

stage "the add-on"
addon=$(bash "$here/build-addon.sh" "$output/addon" -j "$jobs" \
	"${settings[@]}" | tail -n 1)
cache=$output/addon/build/CMakeCache.txt
tools=$(sed -n 's/^TANDEMIX_HAIKU_CROSS_TOOLS:[A-Z]*=//p' "$cache")
link=$output/addon/build/packaging/haiku/link
stageDone

stage "the .PackageInfo from $(basename "$recipe")"
python3 "$here/package-info.py" "$recipe" --architecture "$architecture" \
	--output "$work/.PackageInfo"
stageDone

stage "the files, laid out by the recipe's INSTALL()"
# INSTALL() runs in the source folder after BUILD(): the add-on where the
# build leaves it, stripped of its debugging information as haikuporter
# strips what it packages.
source=$work/source
mkdir -p "$source/build/src/filter" "$source/docs"
"$tools/bin/x86_64-unknown-haiku-strip" --strip-debug -o \
	"$source/build/src/filter/Tandemix" "$addon"
cp "$top/docs/user-guide.md" "$source/docs/"
cp "$top/LICENSE" "$source/"
root=$work/root
(
	cd "$source"
	portName=tandemix portVersion=$version secondaryArchSuffix= \
	prefix=$root addOnsDir=$root/add-ons \
	docDir=$root/documentation/packages/tandemix jobArgs="-j$jobs" \
	bash -c 'set -e; source "$1"; INSTALL' install "$recipe"
)
# What goes in, and where.
inputs=(
	"add-ons/input_server/filters/Tandemix:$source/build/src/filter/Tandemix"
	"documentation/packages/tandemix/user-guide.md:$top/docs/user-guide.md"
	"documentation/packages/tandemix/LICENSE:$top/LICENSE"
)
expected=$(for input in "${inputs[@]}"; do echo "${input%%:*}"; done | sort)
laidOut=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
if [ "$laidOut" != "$expected" ]; then
	fail "INSTALL() laid out"$'\n'"$laidOut"$'\n'"instead of"$'\n'"$expected"
fi
stageDone

stage "making $name"
# zstd, as Haiku's own packages are compressed; level 9, as Haiku's build
# makes them (build/jam/PackageRules).
"$tool" create -q -9 -z zstd -C "$root" -i "$work/.PackageInfo" "$partial"
stageDone

stage "reading it back with Haiku's package command"
# Every path of the package: the .PackageInfo, the files and the folders
# above them.
listed=$("$tool" list -p "$partial" | sort)
wanted=$({
	echo .PackageInfo
	for path in $expected; do
		while [ "$path" != . ]; do
			echo "$path"
			path=$(dirname "$path")
		done
	done
} | sort -u)
if [ "$listed" != "$wanted" ]; then
	fail "package list -p gives"$'\n'"$listed"$'\n'"instead of"$'\n'"$wanted"
fi
canonical=$("$tool" info -f '%fileName%' "$partial")
[ "$canonical" = "$name" ] \
	|| fail "package info names the package $canonical, not $name"
"$tool" list -i "$partial" >"$work/info.txt"
grep -Eq "^[[:space:]]*provides:[[:space:]]*add_on:tandemix = $version$" \
	"$work/info.txt" || {
	cat "$work/info.txt" >&2
	fail "package list -i shows no 'add_on:tandemix = $version'"
}
summary=$(bash -c 'portVersion=$1; source "$2"; echo "$SUMMARY"' recipe \
	"$version" "$recipe")
grep -Fq "summary: $summary" "$work/info.txt" \
	|| fail "package list -i shows another summary than the recipe's"
extracted=$work/extracted
mkdir -p "$extracted"
"$tool" extract -C "$extracted" "$partial"
got=$(cd "$extracted" && find . -type f ! -name .PackageInfo | sed 's|^\./||' \
	| sort)
[ "$got" = "$expected" ] \
	|| fail "package extract gives"$'\n'"$got"$'\n'"instead of"$'\n'"$expected"
for input in "${inputs[@]}"; do
	path=${input%%:*}
	cmp "$extracted/$path" "${input#*:}" \
		|| fail "$path comes out of the package other than it went in"
done
[ -x "$extracted/add-ons/input_server/filters/Tandemix" ] \
	|| fail "the add-on comes out of the package without its execute permission"
cmp -s "$extracted/.PackageInfo" "$work/.PackageInfo" \
	|| fail "the .PackageInfo comes out of the package other than it went in"
READELF="$tools/bin/x86_64-unknown-haiku-readelf" python3 "$here/check-addon.py" \
	"$extracted/add-ons/input_server/filters/Tandemix" \
	--host "$link/input_server" "$link/libbe.so" "$link/libroot.so"
say "  $("$tool" info -f 'package info: %name% %version%, file name %fileName%' \
	"$partial")"
stageDone

mv "$partial" "$package"
say "total $(( $(date +%s) - total )) s; $(du -k "$package" | cut -f1) KB." \
	"On Haiku: copy it to ~/config/packages, or pkgman install it; then" \
	"/system/servers/input_server -q"
echo "$package"
