#!/usr/bin/env bash
# Unpacks the subset of Haiku's source tree that the cross build and the tests
# against Haiku's own BMessage use, once, into the cache outside the checkout,
# and prints the folder it is in. The folder is named by the archive's hash,
# so a new archive gets a folder of its own and a half-written one is never
# used.
#
# Usage: haiku-source.sh [ARCHIVE]
# ARCHIVE defaults to $TANDEMIX_HAIKU_ARCHIVE, else
# ../shared/haiku/haiku-*-subset.tar.xz beside the checkout.
# The cache is $TANDEMIX_CACHE, else /var/cache/tandemix where that can be
# written, else ${XDG_CACHE_HOME:-~/.cache}/tandemix.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/cache-dir.sh"

archive=${1:-${TANDEMIX_HAIKU_ARCHIVE:-}}
if [ -z "$archive" ]; then
	for candidate in "$here"/../../../shared/haiku/haiku-*-subset.tar.xz; do
		archive=$candidate
	done
fi
if [ -z "$archive" ] || [ ! -f "$archive" ]; then
	echo "haiku-source: no Haiku source archive${archive:+ at $archive}" \
		"(give its path, or set TANDEMIX_HAIKU_ARCHIVE)" >&2
	exit 1
fi

cache=$(tandemix_cache_dir)
hash=$(sha256sum "$archive" | cut -c1-16)
target=$cache/haiku-source-$hash
if [ ! -f "$target/.complete" ]; then
	mkdir -p "$cache"
	exec 9>"$cache/haiku-source.lock"
	flock 9
	if [ ! -f "$target/.complete" ]; then
		echo "haiku-source: unpacking $archive into $target" >&2
		rm -rf "$target"
		work=$(mktemp -d "$cache/haiku-source-tmp.XXXXXX")
		tar -xJf "$archive" -C "$work"
		touch "$work/.complete"
		mv "$work" "$target"
	fi
fi
echo "$target"
