# The job left in udevmon.d after the program is gone: it grabs nothing and
# says so; the mouse stays as it is.
mv /usr/bin/tandemix-evdev /tmp/tandemix-evdev.away
begin "$share/cases/program_removed.events"
[ -z "$mouse" ] || uhid-play --try-grab "$mouse" 2>>"$out/notes.txt" \
	|| note "the mouse is grabbed while the program is gone"
finish
mv /tmp/tandemix-evdev.away /usr/bin/tandemix-evdev
