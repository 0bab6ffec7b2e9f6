#!/usr/bin/env bash
# The release step of the Haiku recipe: makes the release tarball
# tandemix-VERSION.tar.gz, the one the recipe's SOURCE_URI names, from a
# commit with "git archive" (every file under tandemix-VERSION/, the commit's
# time on every file, compressed with gzip -n, so the same commit always gives
# the same bytes), and writes its SHA-256 and the commit into the recipe.
# Publish the tarball as the release's download and commit the recipe.
#
# Usage: release.sh [--check] [--recipe FILE] [-o OUTPUT-DIR] [COMMIT]
#   COMMIT         what to archive (default HEAD; its tree must be committed:
#                  a working tree with changes is refused)
#   -o OUTPUT-DIR  where the tarball goes (default build-release)
#   --check        write nothing: make the tarball of the commit the recipe
#                  names and fail unless its SHA-256 is the recipe's
#   --recipe FILE  the recipe (default
#                  packaging/haiku/haiku-apps/tandemix/tandemix-VERSION.recipe)
# VERSION is the recipe's (its file name), else the project's (CMakeLists.txt).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

check=0
output=build-release
commit=
recipe=
while [ $# -gt 0 ]; do
	case $1 in
		--check) check=1; shift ;;
		-o) output=${2:?-o needs a folder}; shift 2 ;;
		--recipe) recipe=${2:?--recipe needs a file}; shift 2 ;;
		-h|--help) sed -n '2,19s/^# \{0,1\}//p' "$0"; exit 0 ;;
		-*) echo "release: unknown option '$1' (see --help)" >&2; exit 2 ;;
		*) commit=$1; shift ;;
	esac
done

say() {
	echo "release: $*" >&2
}

# A recipe given has its version in its name (tandemix-VERSION.recipe), which
# may be an earlier one than the project's.
if [ -n "$recipe" ]; then
	version=$(basename "$recipe" .recipe)
	version=${version#tandemix-}
else
	version=$(sed -n 's/^project(Tandemix VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
	recipe=$here/haiku-apps/tandemix/tandemix-$version.recipe
fi
if [ -z "$version" ] || [ ! -f "$recipe" ]; then
	say "no recipe for version '${version:-?}' at $recipe"
	exit 1
fi

if [ $check = 1 ]; then
	commit=$(sed -n 's/^# Release commit: \([0-9a-f]\{40\}\)$/\1/p' "$recipe")
	if [ -z "$commit" ]; then
		say "$recipe names no release commit"
		exit 1
	fi
fi
commit=$(git -C "$top" rev-parse --verify "${commit:-HEAD}^{commit}") || {
	say "no commit ${commit:-HEAD} in $top"
	exit 1
}
if [ $check = 0 ] && [ "$commit" = "$(git -C "$top" rev-parse HEAD)" ] \
		&& [ -n "$(git -C "$top" status --porcelain --untracked-files=no)" ]; then
	say "the working tree has changes that are not committed; a release is" \
		"made of a commit"
	exit 1
fi

mkdir -p "$output"
tarball=$(cd "$output" && pwd)/tandemix-$version.tar.gz
temporary=$tarball.tmp
trap 'rm -f "$temporary"' EXIT
git -C "$top" archive --format=tar --prefix="tandemix-$version/" "$commit" \
	| gzip -n -9 >"$temporary"
sum=$(sha256sum "$temporary" | cut -d' ' -f1)
mv "$temporary" "$tarball"
say "$tarball: commit $commit, sha256 $sum"

if [ $check = 1 ]; then
	recorded=$(sed -n 's/^CHECKSUM_SHA256="\([0-9a-f]*\)"$/\1/p' "$recipe")
	if [ "$recorded" != "$sum" ]; then
		say "$recipe has CHECKSUM_SHA256 $recorded; the tarball of its commit" \
			"has $sum"
		exit 1
	fi
	say "the recipe's checksum is the tarball's"
else
	sed -i -e "s/^# Release commit: .*/# Release commit: $commit/" \
		-e "s/^CHECKSUM_SHA256=.*/CHECKSUM_SHA256=\"$sum\"/" "$recipe"
	grep -q "^CHECKSUM_SHA256=\"$sum\"$" "$recipe"
	grep -q "^# Release commit: $commit$" "$recipe"
	say "wrote the checksum and the commit into $recipe; commit it, and" \
		"publish the tarball as the release's tandemix-$version.tar.gz"
fi
echo "$tarball"
