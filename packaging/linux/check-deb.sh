#!/usr/bin/env bash
# Checks the Debian package without installing it: lintian, the files and
# where they are, the control data, then the programs unpacked into a
# temporary root, run on a stream and on the built-in scenario, and the
# maintainer script run on that root.
#
# Usage: packaging/linux/check-deb.sh [PACKAGE.deb]
#   without a package, builds one with build-deb.sh first
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

if [ $# -ge 1 ]; then
	deb=$1
else
	deb=$(bash "$here/build-deb.sh" -j "$(nproc)" | tail -n 1)
fi

failures=0
fail() {
	echo "check-deb: $*" >&2
	failures=$((failures + 1))
}

echo "== lintian $deb"
# Warnings fail like errors; a warning that does not apply is overridden in
# debian/lintian-overrides with the reason in a comment above it.
lintian --fail-on error,warning --info --show-overrides "$deb" \
	|| fail "lintian found errors or warnings"
overrides=$here/debian/lintian-overrides
if [ -f "$overrides" ]; then
	awk '/^#/ { reason = 1; next }
		/^[[:space:]]*$/ { reason = 0; next }
		!reason { print FILENAME ": no reason above: " $0; bad = 1 }
		END { exit bad }' "$overrides" || fail "an override without a reason"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
control=$scratch/control
root=$scratch/root

echo "== files"
dpkg-deb -c "$deb" | tee "$scratch/list"
actual=$(awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' "$scratch/list" \
	| sort)
wrongOwner=$(awk '$2 != "root/root"' "$scratch/list")
programs=$(awk '$1 ~ /^-rwxr-xr-x/ { sub(/^\./, "", $6); print $6 }' \
	"$scratch/list" | sort)
examples=/usr/share/doc/tandemix/examples
expected=$({
	printf '%s\n' /etc/tandemix/capabilities.yaml /etc/tandemix/settings.json
	printf '/usr/bin/%s\n' tandemix-evconv tandemix-evdev tandemix-replay
	printf '/usr/share/doc/tandemix/%s\n' changelog.gz copyright \
		linux.md.gz user-guide.md.gz
	printf "$examples/%s\n" capabilities.yaml settings.json \
		udevmon-caps2esc-keyboard-mouse.yaml udevmon-keyboard-mouse.yaml \
		udevmon-mouse.yaml udevmon-per-mouse.yaml
	printf '/usr/share/man/man1/%s.1.gz\n' tandemix-evconv tandemix-evdev \
		tandemix-replay
	echo /usr/share/man/man5/tandemix-settings.5.gz
	if [ -f "$overrides" ]; then
		echo /usr/share/lintian/overrides/tandemix
	fi
} | sort)
if [ "$actual" != "$expected" ]; then
	fail "the files differ from what the package is to hold:"
	diff <(echo "$expected") <(echo "$actual") >&2 || true
fi
[ -z "$wrongOwner" ] || fail "files not owned by root: $wrongOwner"
[ "$programs" = "$(grep ^/usr/bin/ <<<"$expected")" ] \
	|| fail "the programs, and only they, are to be executable: $programs"

echo "== control"
dpkg-deb --info "$deb"
dpkg-deb --control "$deb" "$control"
members=$(cd "$control" && ls | tr '\n' ' ')
# No postinst or prerm: installing starts nothing, upgrading and removing
# stop nothing.
[ "$members" = "conffiles control md5sums postrm " ] \
	|| fail "control members are $members"
[ "$(cat "$control/conffiles")" = "$(printf '%s\n' \
	/etc/tandemix/capabilities.yaml /etc/tandemix/settings.json)" ] \
	|| fail "conffiles: $(cat "$control/conffiles")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libevdev2 libstdc++6; do
	grep -q "\b$library (>= " <<<"$depends" \
		|| fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = interception-tools ] \
	|| fail "Recommends is not interception-tools"

dpkg-deb -x "$deb" "$root"
(cd "$root" && md5sum --quiet -c "$control/md5sums") \
	|| fail "md5sums do not match the files"

echo "== the unpacked programs"
for program in tandemix-evdev tandemix-evconv tandemix-replay; do
	path=$root/usr/bin/$program
	dynamic=$(readelf -d "$path")
	sections=$(readelf -SW "$path")
	! grep -qE 'RPATH|RUNPATH' <<<"$dynamic" || fail "$program has an RPATH"
	# udevmon starts tandemix-evdev for every device: it has the C++
	# runtime linked in, and the loader brings in only the C libraries.
	if [ "$program" = tandemix-evdev ]; then
		! grep -qE 'NEEDED.*(libstdc\+\+|libgcc_s)' <<<"$dynamic" \
			|| fail "$program loads the C++ runtime at start"
	fi
	! grep -qE '\.symtab|\.debug_' <<<"$sections" \
		|| fail "$program is not stripped"
	version=$("$path" --version)
	[ "$version" = "$program $(dpkg-deb -f "$deb" Version)" ] \
		|| fail "$program --version says $version"
	man=$root/usr/share/man/man1/$program.1.gz
	[ -f "$man" ] || { fail "no manual page of $program"; continue; }
	page=$(MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null) \
		|| fail "man cannot show $man"
	[ -z "$page" ] || fail "man warns about $man: $page"
	zcat "$man" | grep -q "^\.SH OPTIONS" || fail "$man has no options"
	# What CLI11 writes after an option's name (Excludes:, Needs:) would read
	# as part of the name.
	! zcat "$man" | grep -qE "(Excludes|Needs):" \
		|| fail "$man glues CLI11's notes onto option names"
done

man=$root/usr/share/man/man5/tandemix-settings.5.gz
page=$(MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null) \
	|| fail "man cannot show $man"
[ -z "$page" ] || fail "man warns about $man: $page"
for document in linux.md user-guide.md; do
	zcat "$root/usr/share/doc/tandemix/$document.gz" \
		| cmp -s - "$top/docs/$document" \
		|| fail "/usr/share/doc/tandemix/$document.gz is not docs/$document"
done

# The stream of scripts/demo.sh, with the built-in settings: what the build
# tree's tests expect of it.
streams=$top/tests/evdev/streams
bin=$root/usr/bin
output=$("$bin/tandemix-evconv" to-raw "$streams/demo.events" \
	| "$bin/tandemix-evdev" | "$bin/tandemix-evconv" to-text)
if [ "$output" != "$(cat "$streams/demo.expected.events")" ]; then
	fail "the demo stream through the unpacked tandemix-evdev:"
	diff <(echo "$output") "$streams/demo.expected.events" >&2 || true
fi
# The same stream with the settings the jobs pass: the shipped file loads.
errors=$("$bin/tandemix-evconv" to-raw "$streams/demo.events" \
	| "$bin/tandemix-evdev" -c "$root/etc/tandemix/settings.json" 2>&1 \
	>/dev/null) || fail "tandemix-evdev -c the shipped settings: $errors"
# Nothing but the line it says at start, which names the file.
case "$errors" in
	"tandemix-evdev: version "*"; settings $root/etc/tandemix/settings.json; "*) ;;
	*) fail "tandemix-evdev -c the shipped settings: $errors" ;;
esac
[ "$(printf '%s\n' "$errors" | wc -l)" -eq 1 ] \
	|| fail "tandemix-evdev -c the shipped settings: $errors"
echo "tandemix-evdev: the demo stream as expected, the shipped settings load"

# What applications get is indented below each event of the scenario: a
# click passes as the filter's own press and release, a drag scrolls.
replay=$("$bin/tandemix-replay" 2>"$scratch/replay.err") \
	|| fail "tandemix-replay on its built-in scenario failed"
[ ! -s "$scratch/replay.err" ] \
	|| fail "tandemix-replay wrote $(cat "$scratch/replay.err")"
for event in B_MOUSE_DOWN B_MOUSE_UP B_MOUSE_WHEEL_CHANGED; do
	grep -qE "^ +$event  when: " <<<"$replay" \
		|| fail "tandemix-replay's built-in scenario sends no $event"
done
"$bin/tandemix-replay" --settings "$root/etc/tandemix/settings.json" \
	--explain >/dev/null || fail "tandemix-replay --explain the shipped settings"
echo "tandemix-replay: the built-in scenario replayed"

echo "== the shipped jobs"
/usr/bin/python3 "$here/check_packaging.py" \
	--capabilities "$root/etc/tandemix/capabilities.yaml" \
	--sysconf-dir /etc/tandemix --evdev /usr/bin/tandemix-evdev \
	--run-evdev "$root/usr/bin/tandemix-evdev" \
	"$root$examples"/udevmon-*.yaml || fail "the jobs in $examples"
cmp -s "$root/etc/tandemix/settings.json" "$root$examples/settings.json" \
	|| fail "the example settings differ from /etc/tandemix/settings.json"

echo "== postrm on the unpacked root"
# A job the user copied in, and the device description of the
# keyboard-and-mouse job.
mkdir -p "$root/etc/interception/udevmon.d"
cp "$root$examples/udevmon-mouse.yaml" \
	"$root/etc/interception/udevmon.d/tandemix.yaml"
echo "EVENTS: {}" >"$root/etc/tandemix/combined.yaml"
message=$(DPKG_ROOT=$root sh "$control/postrm" remove 2>&1) \
	|| fail "postrm remove failed"
echo "$message"
grep -q "^tandemix: /etc/interception/udevmon.d/tandemix.yaml still names" \
	<<<"$message" || fail "postrm remove does not name the job left behind"
[ -f "$root/etc/tandemix/combined.yaml" ] \
	|| fail "postrm remove took the user's combined.yaml"
rm "$root/etc/tandemix/capabilities.yaml" "$root/etc/tandemix/settings.json"
mkdir -p "$root/dev/shm"
: >"$root/dev/shm/tandemix"
DPKG_ROOT=$root sh "$control/postrm" purge || fail "postrm purge failed"
[ ! -e "$root/etc/tandemix" ] || fail "postrm purge left /etc/tandemix"
[ ! -e "$root/dev/shm/tandemix" ] || fail "postrm purge left the muxer"

if [ "$failures" -gt 0 ]; then
	echo "check-deb: $failures checks failed" >&2
	exit 1
fi
echo "check-deb: $deb is as it should be"
