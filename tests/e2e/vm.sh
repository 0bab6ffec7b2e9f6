# Runs the cases named in /share/cases.list inside the test machine, each
# from /share/cases/NAME.sh, which uses the helpers below. What a case
# leaves in /share/out/NAME/ is checked on the host by check.py:
#   raw.events     the virtual device, as evemu-record wrote it
#   libinput.txt   the virtual device, as libinput debug-events told it
#   udevmon.log    what udevmon and the jobs wrote
#   after.txt      what was left after the job stopped: processes, grabs
#   notes.txt      what the case says about itself

share=/share
mouseName="E2E Mouse"
keyboardName="E2E Keyboard"
examples=/usr/share/doc/tandemix/examples
sync=/tmp/sync

note() {
	echo "$*" >>"$out/notes.txt"
}

# The event node of the device named $1: the one uinput made ($2 = virtual)
# or the real one ($2 = real). Waits up to 10 s for it, or $3 tenths of a
# second.
device() {
	local tries=0 node path
	while [ $tries -lt "${3:-100}" ]; do
		for node in /sys/class/input/event*; do
			[ -e "$node/device/name" ] || continue
			[ "$(cat "$node/device/name")" = "$1" ] || continue
			path=$(readlink -f "$node")
			case $path in
				*/virtual/input/*) [ "$2" = virtual ] || continue ;;
				*) [ "$2" = real ] || continue ;;
			esac
			echo "/dev/input/${node##*/}"
			return 0
		done
		tries=$((tries + 1))
		sleep 0.1
	done
	return 1
}

gone() {
	local tries=0
	while [ $tries -lt 50 ]; do
		device "$1" "$2" 1 >/dev/null 2>&1 || return 0
		tries=$((tries + 1))
		sleep 0.1
	done
	return 1
}

wait_mark() {
	local tries=0
	while [ ! -e "$sync/$1.reached" ]; do
		tries=$((tries + 1))
		if [ $tries -gt 1200 ] || ! kill -0 "$player" 2>/dev/null; then
			note "the player never reached the mark $1"
			return 1
		fi
		sleep 0.05
	done
}

go_mark() {
	touch "$sync/$1.go"
}

# The job of the mouse as shipped; the keyboard-and-mouse job with the two
# devices matched by name (uhid devices have no by-id links), and the
# combined device described from them.
use_job() {
	job=$1
}

# Options added to the job's options="...", which its check and its
# pipeline both take.
job_options() {
	jobOptions=$*
}

_install_job() {
	mkdir -p /etc/interception/udevmon.d
	rm -f /etc/interception/udevmon.d/*
	case $job in
		mouse)
			cp "$examples/udevmon-mouse.yaml" \
				/etc/interception/udevmon.d/tandemix.yaml ;;
		keyboard-mouse)
			sed -e "s|LINK: /dev/input/by-id/YOUR-KEYBOARD|NAME: $keyboardName|" \
				-e "s|LINK: /dev/input/by-id/YOUR-MOUSE|NAME: $mouseName|" \
				"$examples/udevmon-keyboard-mouse.yaml" \
				>/etc/interception/udevmon.d/tandemix.yaml
			uinput -p -d "$keyboard" -d "$mouse" \
				-c /etc/tandemix/capabilities.yaml >/etc/tandemix/combined.yaml ;;
	esac
	[ -z "$jobOptions" ] || sed -i "s|options=\"|options=\"$jobOptions |" \
		/etc/interception/udevmon.d/tandemix.yaml
}

# Makes the devices of the recording $1, starts udevmon with the job, and
# once the virtual device is there, records it and starts playing.
begin() {
	local recording=$1
	if [ "$job" = keyboard-mouse ]; then
		uhid-play --mouse "$mouseName" --keyboard "$keyboardName" \
			--sync-dir "$sync" "$recording" 2>"$out/player.err" &
	else
		uhid-play --mouse "$mouseName" --sync-dir "$sync" "$recording" \
			2>"$out/player.err" &
	fi
	player=$!
	mouse=$(device "$mouseName" real) || note "no mouse"
	keyboard=
	if [ "$job" = keyboard-mouse ]; then
		keyboard=$(device "$keyboardName" real) || note "no keyboard"
	fi
	_install_job
	udevmon >"$out/udevmon.log" 2>&1 &
	udevmon=$!
	record "$mouseName"
	wait_mark start
	go_mark start
}

# Records the virtual device named $1, raw and through libinput.
record() {
	local node
	if ! node=$(device "$1" virtual); then
		note "no virtual device"
		virtual=
		return 1
	fi
	virtual=$node
	evemu-record "$node" >"$out/raw.events" 2>/dev/null &
	evemu=$!
	libinput debug-events --show-keycodes --device "$node" \
		>"$out/libinput.txt" 2>&1 &
	libinputPid=$!
	# libinput reads the device's properties and opens it.
	local tries=0
	while ! grep -q DEVICE_ADDED "$out/libinput.txt" 2>/dev/null \
			&& [ $tries -lt 100 ]; do
		tries=$((tries + 1))
		sleep 0.05
	done
	sleep 0.2
}

# Stops udevmon, notes what is left, lets the devices go and ends the
# recorders.
finish() {
	wait_mark end
	sleep 0.7
	usage
	kill -TERM "$udevmon" 2>/dev/null
	wait "$udevmon" 2>/dev/null
	[ -z "$virtual" ] || gone "$mouseName" virtual \
		|| echo "virtual device left" >>"$out/after.txt"
	sleep 0.3
	# Matched on the process name, not its command line: a shell of this
	# pipeline that has forked but not yet become grep or awk still shows
	# the script's own arguments, which once matched the pattern.
	ps -o pid,comm,args \
		| awk '$2 ~ /^(tandemix-evdev|interception|uinput|mux)$/' \
		| sed 's/^/process left: /' >>"$out/after.txt"
	[ -z "$mouse" ] || uhid-play --try-grab "$mouse" 2>>"$out/after.txt" \
		|| echo "mouse not grabbable" >>"$out/after.txt"
	[ -z "$keyboard" ] || uhid-play --try-grab "$keyboard" \
		2>>"$out/after.txt" || echo "keyboard not grabbable" >>"$out/after.txt"
	go_mark end
	wait "$player" || note "the player failed"
	sleep 0.3
	stop $libinputPid $evemu
	touch "$out/after.txt"
}

# What each tandemix-evdev running took of the processor (nanoseconds, from
# the scheduler) and of memory (its peak, KiB), into usage.txt: a figure to
# compare builds by, not checked.
usage() {
	local pid cpu peak
	for pid in $(pidof tandemix-evdev); do
		cpu=$(cut -d' ' -f1 "/proc/$pid/schedstat" 2>/dev/null)
		peak=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\).*/\1/p' \
			"/proc/$pid/status" 2>/dev/null)
		echo "pid=$pid cpu_ns=${cpu:-0} peak_kb=${peak:-0}"
	done >>"$out/usage.txt"
}

# Ends the processes $@: SIGINT first, on which libinput and evemu-record
# write what they hold, then, after a second, SIGKILL.
stop() {
	local pid tries
	for pid in "$@"; do
		kill -INT "$pid" 2>/dev/null
	done
	for pid in "$@"; do
		tries=0
		while kill -0 "$pid" 2>/dev/null && [ $tries -lt 20 ]; do
			tries=$((tries + 1))
			sleep 0.05
		done
		kill -KILL "$pid" 2>/dev/null
		wait "$pid" 2>/dev/null
	done
}

# One case: sh vm.sh CASE. All of them, each with a time limit, and what a
# case that ran out of time left running ended: sh vm.sh.
if [ $# -eq 1 ]; then
	name=$1
	out=$share/out/$name
	job=mouse
	jobOptions=
	virtual=
	. "$share/cases/$name.sh" || note "the case script failed"
	exit 0
fi

cp -a /etc/tandemix /etc/tandemix.shipped
for name in $(cat "$share/cases.list"); do
	mkdir -p "$share/out/$name"
	rm -rf /etc/tandemix
	cp -a /etc/tandemix.shipped /etc/tandemix
	rm -rf "$sync"
	mkdir -p "$sync"
	echo "== $name"
	start=$(date +%s)
	if ! timeout 240 sh "$share/vm.sh" "$name"; then
		echo "the case ran out of time" >>"$share/out/$name/notes.txt"
		# Everything the case started: the machine runs nothing else.
		ps -o pid,comm | awk '$2 ~ /^(udevmon|uhid-play|evemu-|libinput|interception|tandemix-evdev|uinput|mux|sleep)/ { print $1 }' \
			| while read -r pid; do kill -9 "$pid" 2>/dev/null; done
		[ ! -e /tmp/tandemix-evdev.away ] \
			|| mv /tmp/tandemix-evdev.away /usr/bin/tandemix-evdev
	fi
	echo "== $name: $(($(date +%s) - start)) s"
done
