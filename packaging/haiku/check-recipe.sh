#!/usr/bin/env bash
# Checks a HaikuPorts recipe the way haikuporter would read it: the file is
# sourced by bash with the build variables set, so a syntax error, a missing
# field or a missing BUILD()/INSTALL() shows up here rather than on Haiku.
# Beyond that it checks what this project's recipe promises:
#   - PROVIDES has "NAME = VERSION" and "add_on:NAME = VERSION", and every
#     typed name has a type of Haiku's grammar of resolvables (lib, cmd,
#     app, add_on: headers/os/package/PackageResolvable.h);
#   - INSTALL(), run in a source folder with the add-on where BUILD() leaves
#     it, installs the add-on to $addOnsDir/input_server/filters/ and the
#     user guide and the license to the package's documentation folder
#     ($docDir, documentation/packages/NAME, as Haiku's packaging policy
#     has it), and nothing else; the DESCRIPTION names the guide there, not
#     by its place in the source tree;
#   - the source is the release tarball: SOURCE_FILENAME beside SOURCE_URI,
#     its top folder SOURCE_DIR, and a CHECKSUM_SHA256 made by the release
#     step (release.sh) rather than left as zeros, which is checked against
#     the tarball of the release commit the recipe names when this is a git
#     checkout that has that commit.
# Usage: check-recipe.sh RECIPE [VERSION]
# With VERSION, the recipe's file name must carry that version.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
recipe=$1
version=${2:-}

fail() {
	echo "check-recipe: $recipe: $*" >&2
	exit 1
}

[ -f "$recipe" ] || fail "no such file"
bash -n "$recipe" || fail "not valid shell"
recipe=$(cd "$(dirname "$recipe")" && pwd)/$(basename "$recipe")

name=$(basename "$recipe" .recipe)
portName=${name%-*}
portVersion=${name##*-}
if [ -n "$version" ] && [ "$portVersion" != "$version" ]; then
	fail "file name gives version $portVersion, the project is $version"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tandemix-check-recipe.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A source folder as INSTALL() finds it after BUILD(): the project's files
# and an add-on in the build folder.
source=$work/source
mkdir -p "$source/build/src/filter" "$source/docs"
cp "$top/docs/user-guide.md" "$source/docs/"
cp "$top/LICENSE" "$source/"
printf 'add-on\n' >"$source/build/src/filter/Tandemix"
chmod 755 "$source/build/src/filter/Tandemix"
prefix=$work/packages/$name/.self

# Source it in a subshell with the variables haikuporter provides, print what
# was defined, and run INSTALL().
report=$(
	cd "$source"
	portName=$portName portVersion=$portVersion secondaryArchSuffix= \
	prefix=$prefix addOnsDir=$prefix/add-ons \
	docDir=$prefix/documentation/packages/$portName \
	jobArgs=-j2 bash -c '
		set -e
		source "$1"
		for field in SUMMARY DESCRIPTION HOMEPAGE COPYRIGHT LICENSE REVISION \
			SOURCE_URI SOURCE_FILENAME CHECKSUM_SHA256 SOURCE_DIR \
			ARCHITECTURES PROVIDES REQUIRES BUILD_REQUIRES BUILD_PREREQUIRES; do
			value=${!field-}
			if [ -z "$value" ]; then
				echo "missing $field"
			fi
		done
		for function in BUILD INSTALL; do
			declare -F "$function" >/dev/null || echo "missing $function()"
		done
		echo "SUMMARY=$SUMMARY"
		echo "LICENSE=$LICENSE"
		echo "SOURCE_URI=$SOURCE_URI"
		echo "SOURCE_FILENAME=$SOURCE_FILENAME"
		echo "SOURCE_DIR=$SOURCE_DIR"
		echo "CHECKSUM_SHA256=$CHECKSUM_SHA256"
		while read -r line; do
			[ -n "$line" ] && echo "PROVIDES=$line"
		done <<<"$PROVIDES"
		printf "%s\n" "$DESCRIPTION" | sed "s/^/DESCRIPTION=/"
		INSTALL >&2
	' check "$recipe"
) || fail "sourcing it or running INSTALL() failed"

if grep -q '^missing ' <<<"$report"; then
	fail "$(grep '^missing ' <<<"$report" | tr '\n' ' ')"
fi
field() {
	sed -n "s/^$1=//p" <<<"$report"
}

summary=$(field SUMMARY)
# haikuporter's own limits: one line, at most 70 characters, no final period.
[ ${#summary} -le 70 ] || fail "SUMMARY is longer than 70 characters"
[ "${summary%.}" = "$summary" ] || fail "SUMMARY ends with a period"
[ "$(field LICENSE)" = MIT ] || fail "LICENSE is not MIT"

provides=$(field PROVIDES)
grep -Fxq "$portName = $portVersion" <<<"$provides" \
	|| fail "PROVIDES lacks '$portName = $portVersion'"
grep -Fxq "add_on:$portName = $portVersion" <<<"$provides" \
	|| fail "PROVIDES lacks 'add_on:$portName = $portVersion'"
while read -r resolvable; do
	case ${resolvable%% *} in
		*:*)
			type=${resolvable%%:*}
			case $type in
				lib|cmd|app|add_on) ;;
				*) fail "PROVIDES has '$resolvable', whose type '$type' is" \
					"none of Haiku's (lib, cmd, app, add_on)" ;;
			esac ;;
	esac
done <<<"$provides"

# What INSTALL() installed, and where.
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' add-ons/input_server/filters/Tandemix \
	"documentation/packages/$portName/LICENSE" \
	"documentation/packages/$portName/user-guide.md" | sort)
[ "$installed" = "$wanted" ] || fail "INSTALL() installs"$'\n'"$installed" \
	$'\n'"instead of"$'\n'"$wanted"
cmp -s "$prefix/documentation/packages/$portName/user-guide.md" \
	"$top/docs/user-guide.md" || fail "INSTALL() installs another user guide"
description=$(field DESCRIPTION)
grep -Fq "documentation/packages/$portName/user-guide.md" <<<"$description" \
	|| fail "DESCRIPTION does not name the guide in documentation/packages/$portName"
if grep -Eq '(^|[^/])docs/user-guide' <<<"$description"; then
	fail "DESCRIPTION names the guide by its place in the source tree"
fi

# The source: the release tarball.
sourceFile=$(field SOURCE_FILENAME)
[ "$sourceFile" = "$(field SOURCE_DIR).tar.gz" ] \
	|| fail "SOURCE_FILENAME '$sourceFile' is not SOURCE_DIR's tarball," \
		"$(field SOURCE_DIR).tar.gz, as release.sh makes it"
grep -Eq '^(https|http|ftp)://' <<<"$(field SOURCE_URI)" \
	|| fail "SOURCE_URI is no download address"
checksum=$(field CHECKSUM_SHA256)
grep -Eq '^[0-9a-f]{64}$' <<<"$checksum" \
	|| fail "CHECKSUM_SHA256 is not 64 hexadecimal digits"
[ "$checksum" != "$(printf '0%.0s' {1..64})" ] \
	|| fail "CHECKSUM_SHA256 is zeros: run packaging/haiku/release.sh"
commit=$(sed -n 's/^# Release commit: \([0-9a-f]\{40\}\)$/\1/p' "$recipe")
[ -n "$commit" ] || fail "the recipe names no release commit (release.sh" \
	"writes it)"
if git -C "$top" cat-file -e "$commit^{commit}" 2>/dev/null; then
	bash "$here/release.sh" --check --recipe "$recipe" -o "$work/release" \
		2>"$work/release.log" >/dev/null || {
		cat "$work/release.log" >&2
		fail "CHECKSUM_SHA256 is not the tarball of the release commit"
	}
else
	echo "check-recipe: the release commit $commit is not in this checkout;" \
		"the checksum is not compared with its tarball" >&2
fi

echo "check-recipe: $recipe: ok"
