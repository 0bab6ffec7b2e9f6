#!/usr/bin/env bash
# Builds the Debian package of the Linux frontend, tandemix_VERSION_ARCH.deb,
# from a clean Release build with the prefix /usr, and prints its path as the
# last line. The version is that of debian/changelog here, which must be the
# project's own.
#
# Usage: packaging/linux/build-deb.sh [-j JOBS] [OUTPUT-DIR]
#   -j JOBS     how many compilers run at once (default: as many as there
#               are processors)
#   OUTPUT-DIR  where the package goes (default: the top of the source tree)
#
# It installs what building the package takes, and only that (setup.sh
# --package). The build happens in build-deb/ at the top of the tree, made
# anew each time; build-deb/build.log has what the compiler said.
set -euo pipefail
umask 022

usage() {
	echo "usage: build-deb.sh [-j JOBS] [OUTPUT-DIR]" >&2
	exit 2
}

jobs=$(nproc)
while [ $# -gt 0 ]; do
	case $1 in
		-j) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
		-j*) jobs=${1#-j}; shift ;;
		-h|--help) usage ;;
		--) shift; break ;;
		-*) echo "build-deb: unknown option $1" >&2; usage ;;
		*) break ;;
	esac
done
[ $# -le 1 ] || usage
case $jobs in
	''|*[!0-9]*|0) echo "build-deb: -j takes a number of jobs above 0," \
		"not '$jobs'" >&2; exit 2 ;;
esac

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
output=${1:-$top}
mkdir -p "$output"
output=$(cd "$output" && pwd)

# Everything but the path goes to standard error.
bash "$top/scripts/setup.sh" --package >&2

work=$top/build-deb
package=tandemix
root=$work/debian/$package
log=$work/build.log

run() {
	if ! "$@" >>"$log" 2>&1; then
		tail -n 40 "$log" >&2
		echo "build-deb: failed: $* (all of it in $log)" >&2
		exit 1
	fi
}

rm -rf "$work"
mkdir -p "$work/debian"
# The package's source files where dpkg-gencontrol and dpkg-shlibdeps look
# for them, and the files go into debian/tandemix as with any Debian package.
cp "$here/debian/control" "$here/debian/changelog" "$work/debian/"

version=$(dpkg-parsechangelog -l "$here/debian/changelog" -SVersion)
architecture=$(dpkg --print-architecture)
# The manual pages take their date from the changelog, not from the day of
# the build.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$here/debian/changelog" \
	-STimestamp)
export SOURCE_DATE_EPOCH

# Debian's hardening flags, all of them: the programs read input devices and
# run as root under udevmon.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS

echo "build-deb: building $package $version for $architecture" >&2
run cmake -S "$top" -B "$work/build" -DCMAKE_BUILD_TYPE=Release \
	-DCMAKE_INSTALL_PREFIX=/usr -DTANDEMIX_WERROR=ON \
	-DTANDEMIX_BUILD_TESTS=OFF -DTANDEMIX_BUILD_BENCH=OFF
projectVersion=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' \
	"$work/build/CMakeCache.txt")
if [ "$projectVersion" != "$version" ]; then
	echo "build-deb: debian/changelog is at $version, the project at" \
		"$projectVersion: add a changelog entry" >&2
	exit 1
fi
run cmake --build "$work/build" -j "$jobs"
# CMake leaves out the build tree's RPATH on installing. The programs go
# without their symbols and the compiler's notes, as dh_strip leaves them.
run env DESTDIR="$root" cmake --install "$work/build"
for program in "$root"/usr/bin/*; do
	run strip --remove-section=.comment --remove-section=.note "$program"
done

for page in tandemix-evdev tandemix-evconv tandemix-replay; do
	if [ ! -f "$root/usr/share/man/man1/$page.1" ]; then
		echo "build-deb: no manual page of $page (is help2man there?)" >&2
		exit 1
	fi
done
gzip -9n "$root"/usr/share/man/man1/*.1 "$root"/usr/share/man/man5/*.5

doc=$root/usr/share/doc/$package
install -m 644 "$here/debian/copyright" "$doc/copyright"
# The guides are compressed as Debian's policy asks of documents over 4 kB.
gzip -9n "$doc/user-guide.md" "$doc/linux.md"
gzip -9n -c "$here/debian/changelog" >"$doc/changelog.gz"
if [ -f "$here/debian/lintian-overrides" ]; then
	install -D -m 644 "$here/debian/lintian-overrides" \
		"$root/usr/share/lintian/overrides/$package"
fi

# Every file under /etc is a conffile: dpkg keeps the user's changes.
mkdir -p "$root/DEBIAN"
(cd "$root" && find etc -type f | sort | sed 's|^|/|') >"$root/DEBIAN/conffiles"
install -m 755 "$here/debian/postrm" "$root/DEBIAN/postrm"

(cd "$work" && run dpkg-shlibdeps -T"debian/$package.substvars" \
	"debian/$package/usr/bin/"*)
(cd "$work" && run dpkg-gencontrol -p"$package" -P"debian/$package" \
	-T"debian/$package.substvars" -f"debian/files")
(cd "$root" && find . -path ./DEBIAN -prune -o -path ./etc -prune \
	-o -type f -printf '%P\0' | LC_ALL=C sort -z | xargs -0 md5sum) \
	>"$root/DEBIAN/md5sums"

deb=$output/${package}_${version}_${architecture}.deb
run dpkg-deb --root-owner-group --build "$root" "$deb"
echo "$deb"
