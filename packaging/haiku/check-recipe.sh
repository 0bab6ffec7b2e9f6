#!/usr/bin/env bash
# Checks a HaikuPorts recipe the way haikuporter would read it: the file is
# sourced by bash with the build variables set, so a syntax error, a missing
# field or a missing BUILD()/INSTALL() shows up here rather than on Haiku.
# Usage: check-recipe.sh RECIPE [VERSION]
# With VERSION, the recipe's file name must carry that version.
set -euo pipefail

recipe=$1
version=${2:-}

fail() {
	echo "check-recipe: $recipe: $*" >&2
	exit 1
}

[ -f "$recipe" ] || fail "no such file"
bash -n "$recipe" || fail "not valid shell"

name=$(basename "$recipe" .recipe)
portName=${name%-*}
portVersion=${name##*-}
if [ -n "$version" ] && [ "$portVersion" != "$version" ]; then
	fail "file name gives version $portVersion, the project is $version"
fi

# Source it in a subshell with the variables haikuporter provides, then
# print what was defined.
report=$(
	portName=$portName portVersion=$portVersion secondaryArchSuffix= \
	prefix=/packages/$name/.self addOnsDir=/packages/$name/.self/add-ons \
	jobArgs=-j2 bash -c '
		set -e
		source "$1"
		for field in SUMMARY DESCRIPTION HOMEPAGE COPYRIGHT LICENSE REVISION \
			SOURCE_URI CHECKSUM_SHA256 ARCHITECTURES PROVIDES REQUIRES \
			BUILD_REQUIRES BUILD_PREREQUIRES; do
			value=${!field-}
			if [ -z "$value" ]; then
				echo "missing $field"
			fi
		done
		for function in BUILD INSTALL; do
			declare -F "$function" >/dev/null || echo "missing $function()"
		done
		declare -f INSTALL
		echo "SUMMARY=$SUMMARY"
		echo "LICENSE=$LICENSE"
		echo "PROVIDES=$PROVIDES"
		echo "CHECKSUM_SHA256=$CHECKSUM_SHA256"
	' check "$recipe"
) || fail "sourcing failed"

if grep -q '^missing ' <<<"$report"; then
	fail "$(grep '^missing ' <<<"$report" | tr '\n' ' ')"
fi

summary=$(sed -n 's/^SUMMARY=//p' <<<"$report")
# haikuporter's own limits: one line, at most 70 characters, no final period.
[ ${#summary} -le 70 ] || fail "SUMMARY is longer than 70 characters"
[ "${summary%.}" = "$summary" ] || fail "SUMMARY ends with a period"

grep -q '^LICENSE=MIT$' <<<"$report" || fail "LICENSE is not MIT"
grep -Eq "^[[:space:]]*$portName = $portVersion\$" <<<"$report" \
	|| fail "PROVIDES lacks '$portName = $portVersion'"
grep -Eq '^[[:space:]]*addon:' <<<"$report" || fail "PROVIDES lacks the add-on"
grep -Eq '^CHECKSUM_SHA256=[0-9a-f]{64}$' <<<"$report" \
	|| fail "CHECKSUM_SHA256 is not 64 hexadecimal digits"
grep -q 'addOnsDir/input_server/filters' <<<"$report" \
	|| fail "INSTALL() does not install into \$addOnsDir/input_server/filters"

echo "check-recipe: $recipe: ok"
