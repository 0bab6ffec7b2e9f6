#!/usr/bin/env bash
# The whole Linux pipeline against its peer and its floor: builds
# tandemix-evdev and this benchmark's programs in Release, writes the
# workloads, sends each through X = cat (the floor), caps2esc (the peer,
# Debian's interception-caps2esc) and tandemix-evdev, measures the latency
# of each, and prints the comparison as markdown tables. Progress goes to
# standard error, the tables to standard output.
#
#   bench/pipeline/run.sh [BUILD_DIR]          (default /tmp/build-pipeline)
#
# Settings, from the environment:
#   PIPELINE_REPS=3             repetitions of every throughput run
#   PIPELINE_LATENCY_SECONDS=5  seconds of each latency run
#   PIPELINE_STRACE_RECORDS=120000  input records of the strace runs
#   PIPELINE_MOTION_RECORDS=6000000, PIPELINE_SESSION_RECORDS=3000000,
#   PIPELINE_WHEEL_RECORDS=3000000, PIPELINE_DRAG_RECORDS=3000000
#                               the sizes of (a), (b), (d) and (e), smaller
#                               for a quick check of the script
#   PIPELINE_CPUS=2,3,4,5,6     the CPUs to pin the stages to (default: the
#                               allowed ones, CPU 0 left out when there are
#                               enough)
#   PIPELINE_SETTINGS=FILE      tandemix-evdev's settings (default: the
#                               shipped packaging/linux/settings.json, as the
#                               udevmon jobs run it)
#   PIPELINE_BEFORE=PROGRAM     another tandemix-evdev (say, built from the
#                               commit before a change), measured in the same
#                               run as "before", interleaved with the others;
#                               the report says whether both gave the same
#                               bytes
#   PIPELINE_SAME_AS=PROGRAM    another tandemix-evdev that is not measured:
#                               the report says whether it gave the same
#                               bytes as tandemix-evdev for each workload (say,
#                               the last commit whose output is to stay, where
#                               PIPELINE_BEFORE is older)
#   PIPELINE_CALLGRIND_RECORDS=300000  input records of the in-process runs
#                               under callgrind (0 leaves them out)
#
# Workloads:
#   (a) motion: 6,000,000 records, a 1000 Hz mouse moving all the time:
#       REL_X, REL_Y, SYN_REPORT in every frame, small values, 1 ms apart.
#   (b) session: at least 3,000,000 records of a 1000 Hz mouse in a day's
#       use (pipeline_workload session): mostly motion, wheel of three kinds
#       of mice, clicks with MSC_SCAN, double clicks, selections,
#       middle-button drags and chords (middle + right pastes, middle + left
#       copies). Chords make key strokes that tandemix-evdev spaces out by
#       --click-gap; the throughput runs give it --click-gap 0 so that it
#       does not sleep.
#   (c) mux: (b) and a keyboard typing for as long (Control and Shift
#       included), written by two writers "cat FILE | mux -o NAME" into one
#       muxer, then the measured pipeline "mux -i NAME | X | sink".
#   (d) wheel: 3,000,000 records of a notched hi-res wheel turned all the
#       time, a notch a frame: every frame is a wheel event the device
#       builds.
#   (e) drag: 3,000,000 records of the middle button held for long
#       movements: with the shipped settings every frame is drag scrolling,
#       a wheel event the filter makes in place of the motion.
#
# Each throughput run of (a), (b), (d) and (e) is
#   cat FILE | X | pipeline_sink
# each stage pinned to a CPU of its own, X under pipeline_usage; the runs
# go X1 X2 X3 X1 X2 X3 ... so that a change in the machine's load falls on
# all alike. pipeline_sink stands in for "cat > /dev/null": it reads as cat
# does and counts the bytes, so that every run is checked. For (c), the
# muxer is made large enough for everything (mux -o exits when its muxer is
# full, it does not wait) and filled by both writers at once before the
# measured pipeline starts, with a marker frame last; the sink stops after
# the marker, as mux -i never ends; then mux -i is ended and X sees the end
# of its input.
#
# Columns of the throughput table:
#   Mrec/s median, best   input records per second, from the sink's first
#                         read to its last (X's start-up left out); best is
#                         the shortest run
#   × caps2esc, × cat     X's median records per second over theirs
#   CPU ns/rec            X's user + system time per input record
#                         (getrusage, median and minimum)
#   CPU × caps2esc, × cat X's median CPU time per record over theirs
#   reads/1k, writes/1k   X's read and write system calls per 1000 input
#                         records, counted by the kernel (/proc/PID/io) in
#                         the measured runs themselves (median)
#   peak RSS              X's largest resident set, KiB (the largest run)
#   out/in                records out per record in (caps2esc and
#                         tandemix-evdev drop MSC_SCAN)
#   check                 ok when every run gave exactly the bytes expected
#                         (cat: its input; caps2esc: its input less the
#                         MSC_SCAN records; tandemix-evdev: what it gives for
#                         the same input outside the benchmark), and for (c)
#                         the marker came through
# A second table has the system calls under strace -c -f of a smaller run
# of the same kind (PIPELINE_STRACE_RECORDS records), less those of a run
# with no input (the program's start-up).
#
# The latency table: pipeline_paced_writer | X | pipeline_latency_reader,
# at 1000 and 8000 frames per second, with frames of motion, wheel and
# single clicks far apart (nothing that tandemix-evdev spaces out on
# purpose; it runs with its default --click-gap). The writer stamps each
# record with CLOCK_MONOTONIC as it writes its frame; the reader takes the
# time each read returns; the table has p50, p99, p99.9 and the maximum of
# arrival less stamp, after a warm-up of 100 ms of stamps, and p99 less
# cat's p99.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

build=${1:-/tmp/build-pipeline}
reps=${PIPELINE_REPS:-3}
latencySeconds=${PIPELINE_LATENCY_SECONDS:-5}
straceRecords=${PIPELINE_STRACE_RECORDS:-120000}
motionRecords=${PIPELINE_MOTION_RECORDS:-6000000}
sessionRecords=${PIPELINE_SESSION_RECORDS:-3000000}
wheelRecords=${PIPELINE_WHEEL_RECORDS:-3000000}
dragRecords=${PIPELINE_DRAG_RECORDS:-3000000}
settings=${PIPELINE_SETTINGS:-$root/packaging/linux/settings.json}
python=python3
if [ -x /usr/bin/python3 ]; then
	python=/usr/bin/python3
fi

progress() {
	echo "pipeline: $*" >&2
}

progress "building in $build (Release)"
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTANDEMIX_WERROR=ON \
	-DTANDEMIX_BUILD_BENCH=ON >"$build.configure.log" 2>&1 \
	|| { cat "$build.configure.log" >&2; exit 1; }
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
cmake --build "$build" -j "$jobs" --target tandemix-evdev \
	pipeline_workload pipeline_sink pipeline_usage pipeline_paced_writer \
	pipeline_latency_reader >"$build.build.log" 2>&1 \
	|| { cat "$build.build.log" >&2; exit 1; }

tools=$build/bench/pipeline
evdev=$build/src/evdev/tandemix-evdev
work=$build/pipeline-work
rm -rf "$work"
mkdir -p "$work"
results=$work/results.txt
notes=$work/notes.txt
: >"$results"
: >"$notes"

note() {
	echo "$*" >>"$notes"
	progress "note: $*"
}

# What is left running or lying around when the script ends early.
muxName=tandemix-bench-$$
background=()
cleanUp() {
	for pid in "${background[@]}"; do
		kill "$pid" 2>/dev/null || true
	done
	rm -f "/dev/shm/$muxName"
}
trap cleanUp EXIT

# The programs compared; a missing peer is left out with a note.
programs=(cat)
if command -v caps2esc >/dev/null 2>&1; then
	programs+=(caps2esc)
else
	note "caps2esc is not installed (Debian interception-caps2esc): its column is left out."
fi
programs+=(tandemix-evdev)
sameAs=${PIPELINE_SAME_AS:-}
if [ -n "$sameAs" ] && [ ! -x "$sameAs" ]; then
	note "PIPELINE_SAME_AS=$sameAs is not a program: left out."
	sameAs=
fi
before=${PIPELINE_BEFORE:-}
if [ -n "$before" ]; then
	if [ -x "$before" ]; then
		programs+=(before)
	else
		note "PIPELINE_BEFORE=$before is not a program: left out."
		before=
	fi
fi

# X's command line: $2 is "bulk" for the throughput runs.
command_of() {
	case $1 in
		cat) echo cat ;;
		caps2esc) echo caps2esc ;;
		tandemix-evdev | before)
			local program=$evdev
			[ "$1" = before ] && program=$before
			if [ "$2" = bulk ]; then
				echo "$program -c $settings --click-gap 0"
			else
				echo "$program -c $settings"
			fi
			;;
	esac
}

# The CPUs: those allowed, the first one left out when there are enough
# (it takes most interrupts).
if [ -n "${PIPELINE_CPUS:-}" ]; then
	IFS=, read -r -a cpus <<<"$PIPELINE_CPUS"
else
	cpus=()
	allowed=$(sed -n 's/^Cpus_allowed_list:\s*//p' /proc/self/status)
	IFS=, read -r -a ranges <<<"$allowed"
	for range in "${ranges[@]}"; do
		first=${range%-*}
		last=${range#*-}
		for ((cpu = first; cpu <= last; cpu++)); do
			cpus+=("$cpu")
		done
	done
	if [ ${#cpus[@]} -gt 5 ]; then
		cpus=("${cpus[@]:1}")
	fi
fi
pinned=1
if ! command -v taskset >/dev/null 2>&1; then
	pinned=0
	note "taskset is missing (util-linux): the stages are not pinned."
elif [ ${#cpus[@]} -lt 5 ]; then
	note "only ${#cpus[@]} CPUs to pin to: some stages share one."
fi

# The stages' CPUs, as command prefixes: "${pin[N]}" runs a command on the
# Nth CPU of the list (a plain word list, so that a background job's $! is
# the program itself, not a shell around it).
pin=()
for ((index = 0; index < 5; index++)); do
	if [ $pinned -eq 1 ]; then
		pin[index]="taskset -c ${cpus[index % ${#cpus[@]}]}"
	else
		pin[index]=""
	fi
done

value_of() {
	sed -n "s/^.*\b$1=\([^ ]*\).*$/\1/p" "$2" | head -n 1
}

records_of() {
	echo $(($(stat -c %s "$1") / 24))
}

# --- The workloads -----------------------------------------------------------

progress "writing the workloads into $work"
"$tools/pipeline_workload" motion -n "$motionRecords" -o "$work/motion.bin" \
	>"$work/motion.txt"
"$tools/pipeline_workload" session -n "$sessionRecords" -o "$work/session.bin" \
	>"$work/session.txt"
"$tools/pipeline_workload" keyboard -n 0 \
	--seconds "$(value_of seconds "$work/session.txt")" \
	-o "$work/keyboard.bin" >"$work/keyboard.txt"
"$tools/pipeline_workload" wheel -n "$wheelRecords" -o "$work/wheel.bin" \
	>"$work/wheel.txt"
"$tools/pipeline_workload" drag -n "$dragRecords" -o "$work/drag.bin" \
	>"$work/drag.txt"
"$tools/pipeline_workload" marker -o "$work/marker.bin" >/dev/null
# Smaller ones of the same kinds for strace: the same streams, cut short.
"$tools/pipeline_workload" motion -n "$straceRecords" \
	-o "$work/motion-small.bin" >/dev/null
"$tools/pipeline_workload" session -n "$straceRecords" \
	-o "$work/session-small.bin" >"$work/session-small.txt"
"$tools/pipeline_workload" keyboard -n 0 \
	--seconds "$(value_of seconds "$work/session-small.txt")" \
	-o "$work/keyboard-small.bin" >/dev/null
"$tools/pipeline_workload" wheel -n "$straceRecords" \
	-o "$work/wheel-small.bin" >/dev/null
"$tools/pipeline_workload" drag -n "$straceRecords" \
	-o "$work/drag-small.bin" >/dev/null

# What each program must give for each workload: cat its input, caps2esc
# its input less MSC_SCAN, tandemix-evdev what it gives outside the
# benchmark (no expectation for (c), whose interleaving differs from run to
# run: there the marker must come through).
for workload in motion session keyboard wheel drag; do
	bytes=$(stat -c %s "$work/$workload.bin")
	scans=$(value_of scans "$work/$workload.txt")
	echo "$bytes" >"$work/$workload.expected.cat"
	echo $((bytes - scans * 24)) >"$work/$workload.expected.caps2esc"
	$(command_of tandemix-evdev bulk) <"$work/$workload.bin" 2>/dev/null \
		>"$work/$workload.out.tandemix-evdev"
	stat -c %s "$work/$workload.out.tandemix-evdev" \
		>"$work/$workload.expected.tandemix-evdev"
	if [ -n "$before" ]; then
		$(command_of before bulk) <"$work/$workload.bin" 2>/dev/null \
			>"$work/$workload.out.before"
		stat -c %s "$work/$workload.out.before" \
			>"$work/$workload.expected.before"
		same=0
		cmp -s "$work/$workload.out.before" \
			"$work/$workload.out.tandemix-evdev" && same=1
		echo "kind=same workload=$workload same=$same" >>"$results"
		rm -f "$work/$workload.out.before"
	fi
	if [ -n "$sameAs" ]; then
		"$sameAs" -c "$settings" --click-gap 0 <"$work/$workload.bin" \
			2>/dev/null >"$work/$workload.out.same-as"
		same=0
		cmp -s "$work/$workload.out.same-as" \
			"$work/$workload.out.tandemix-evdev" && same=1
		echo "kind=same_as workload=$workload same=$same" >>"$results"
		rm -f "$work/$workload.out.same-as"
	fi
	rm -f "$work/$workload.out.tandemix-evdev"
done

# --- Throughput --------------------------------------------------------------

# run_file WORKLOAD PROGRAM REP: cat FILE | X | sink.
run_file() {
	local workload=$1 program=$2 rep=$3
	local file=$work/$workload.bin
	local stem=$work/run.$workload.$program.$rep
	local -a command
	read -r -a command <<<"$(command_of "$program" bulk)"
	${pin[0]} cat "$file" \
		| ${pin[1]} "$tools/pipeline_usage" --timeout 600 "$stem.usage" \
			"${command[@]}" 2>"$stem.err" \
		| ${pin[2]} "$tools/pipeline_sink" -o "$stem.sink" || true
	record_run "$workload" "$program" "$rep" "$(records_of "$file")" \
		"$(cat "$work/$workload.expected.$program")" "$stem"
}

# make_muxer: a muxer that holds everything; false when mux cannot.
make_muxer() {
	local size=$(($(records_of "$work/session.bin") \
		+ $(records_of "$work/keyboard.bin") + 64))
	rm -f "/dev/shm/$muxName"
	mux -s "$size" -c "$muxName" 2>>"$work/mux.err"
}

# fill_muxer SESSION KEYBOARD: both writers at once, then the marker.
fill_muxer() {
	(${pin[3]} cat "$1" | ${pin[3]} mux -o "$muxName") 2>>"$work/mux.err" &
	local mouse=$!
	(${pin[4]} cat "$2" | ${pin[4]} mux -o "$muxName") 2>>"$work/mux.err" &
	local keyboard=$!
	local failed=0
	wait "$mouse" || failed=1
	wait "$keyboard" || failed=1
	[ $failed -eq 0 ] && mux -o "$muxName" <"$work/marker.bin"
}

# drain_muxer STEM WRAPPER...: mux -i NAME | WRAPPER X | sink, to the
# marker. The three are background jobs of their own, joined by FIFOs, so
# that the sink can be waited for alone.
drain_muxer() {
	local stem=$1
	shift
	local queued=$work/queued.fifo drained=$work/drained.fifo
	rm -f "$queued" "$drained"
	mkfifo "$queued" "$drained"
	${pin[0]} mux -i "$muxName" >"$queued" &
	local reader=$!
	${pin[1]} "$@" <"$queued" >"$drained" 2>"$stem.err" &
	local program=$!
	background+=("$reader" "$program")
	${pin[2]} "$tools/pipeline_sink" --until-marker -o "$stem.sink" \
		<"$drained" || true
	# X has had everything; mux -i would wait for more for ever.
	kill "$reader" 2>/dev/null || true
	{ wait "$reader"; } 2>/dev/null || true
	wait "$program" || true
	background=()
	rm -f "$queued" "$drained" "/dev/shm/$muxName"
}

# run_mux PROGRAM REP
run_mux() {
	local program=$1 rep=$2
	local stem=$work/run.mux.$program.$rep
	local -a command
	read -r -a command <<<"$(command_of "$program" bulk)"
	if ! make_muxer || ! fill_muxer "$work/session.bin" "$work/keyboard.bin"
	then
		note "mux could not take the streams (see $work/mux.err); (c) stops here."
		rm -f "/dev/shm/$muxName"
		return 1
	fi
	drain_muxer "$stem" "$tools/pipeline_usage" --timeout 600 \
		"$stem.usage" "${command[@]}"
	local expected=-1
	if [ "$program" != tandemix-evdev ] && [ "$program" != before ]; then
		expected=$(($(cat "$work/session.expected.$program") \
			+ $(cat "$work/keyboard.expected.$program") + 48))
	fi
	record_run mux "$program" "$rep" $(($(records_of "$work/session.bin") \
		+ $(records_of "$work/keyboard.bin") + 2)) "$expected" "$stem"
}

# record_run WORKLOAD PROGRAM REP RECORDS EXPECTED_BYTES STEM
record_run() {
	local workload=$1 program=$2 rep=$3 records=$4 expected=$5 stem=$6
	local sinkLine usageLine
	sinkLine=$(cat "$stem.sink" 2>/dev/null || echo "bytes=-1 seconds=0")
	usageLine=$(cat "$stem.usage" 2>/dev/null || echo "status=-1")
	echo "kind=throughput workload=$workload program=$program rep=$rep" \
		"in_records=$records expected_bytes=$expected $sinkLine $usageLine" \
		>>"$results"
	local bytes seconds status
	bytes=$(value_of bytes "$stem.sink" 2>/dev/null || echo -1)
	seconds=$(value_of seconds "$stem.sink" 2>/dev/null || echo 0)
	status=$(value_of status "$stem.usage" 2>/dev/null || echo -1)
	local verdict=ok
	if [ "${status:--1}" != 0 ]; then
		verdict="FAILED (status ${status:-unknown}, see $stem.err)"
	elif [ "$expected" != -1 ] && [ "$bytes" != "$expected" ]; then
		verdict="WRONG OUTPUT ($bytes bytes, $expected expected)"
	elif [ "$workload" = mux ] && [ "$(value_of marker "$stem.sink")" != 1 ]; then
		verdict="NO MARKER"
	fi
	progress "  $workload, run $rep/$reps: $program ${seconds} s, $verdict"
}

workloadTitle() {
	case $1 in
		motion) echo "(a) motion" ;;
		session) echo "(b) session" ;;
		mux) echo "(c) session + keyboard through mux" ;;
		wheel) echo "(d) hi-res wheel" ;;
		drag) echo "(e) middle drag" ;;
	esac
}

uptimeBefore=$(cut -d' ' -f1-3 /proc/loadavg)
for workload in motion wheel drag session; do
	progress "$(workloadTitle $workload): $(records_of "$work/$workload.bin") records, $reps runs of each program"
	for ((rep = 1; rep <= reps; rep++)); do
		for program in "${programs[@]}"; do
			run_file "$workload" "$program" "$rep"
		done
	done
done

haveMux=0
if ! command -v mux >/dev/null 2>&1; then
	note "mux is not installed (Debian interception-tools): (c) is left out."
elif ! make_muxer; then
	note "mux cannot make a muxer here (see $work/mux.err): (c) is left out."
else
	rm -f "/dev/shm/$muxName"
	haveMux=1
	progress "$(workloadTitle mux): $(($(records_of "$work/session.bin") + $(records_of "$work/keyboard.bin"))) records, $reps runs of each program"
	for ((rep = 1; rep <= reps && haveMux; rep++)); do
		for program in "${programs[@]}"; do
			if ! run_mux "$program" "$rep"; then
				haveMux=0
				break
			fi
		done
	done
fi

# --- System calls under strace -----------------------------------------------

# strace_counts FILE: "read=N write=N poll=N total=N" from strace -c.
strace_counts() {
	awk '
		# The header "% time seconds usecs/call calls errors syscall" has
		# one word more before "calls" than the rows ("% time").
		/calls/ { for (i = 1; i <= NF; i++) if ($i == "calls") column = i - 1 }
		column && ($NF == "read" || $NF == "write" || $NF == "poll") {
			count[$NF] += $column
		}
		column && $NF == "total" { total = $column }
		END {
			printf "read=%d write=%d poll=%d total=%d\n", count["read"],
				count["write"], count["poll"], total
		}' "$1"
}

# record_strace WORKLOAD PROGRAM RECORDS STEM
record_strace() {
	echo "kind=syscalls workload=$1 program=$2 in_records=$3" \
		"$(strace_counts "$4.strace") base_$(strace_counts "$4.base" \
			| sed 's/ / base_/g')" >>"$results"
}

if command -v strace >/dev/null 2>&1; then
	progress "system calls under strace: $straceRecords records of each kind"
	for program in "${programs[@]}"; do
		read -r -a command <<<"$(command_of "$program" bulk)"
		stem=$work/strace.$program
		strace -c -f -o "$stem.base" "${command[@]}" </dev/null >/dev/null \
			2>/dev/null || true
		for workload in motion wheel drag session; do
			file=$work/$workload-small.bin
			${pin[0]} cat "$file" \
				| ${pin[1]} strace -c -f -o "$stem.$workload.strace" \
					"${command[@]}" 2>/dev/null \
				| ${pin[2]} "$tools/pipeline_sink" -o "$stem.$workload.sink" \
				|| true
			cp "$stem.base" "$stem.$workload.base"
			record_strace "$workload" "$program" "$(records_of "$file")" \
				"$stem.$workload"
		done
		if [ $haveMux -eq 1 ] && make_muxer \
			&& fill_muxer "$work/session-small.bin" \
				"$work/keyboard-small.bin"; then
			drain_muxer "$stem.mux" strace -c -f -o "$stem.mux.strace" \
				"${command[@]}"
			cp "$stem.base" "$stem.mux.base"
			record_strace mux "$program" \
				$(($(records_of "$work/session-small.bin") \
				+ $(records_of "$work/keyboard-small.bin") + 2)) "$stem.mux"
		fi
	done
else
	note "strace is not installed: the strace table is left out."
fi

# --- In-process cost under callgrind ------------------------------------------

# Instructions, which callgrind counts the same every time, of the whole
# program and of its parts, inclusive: the frontend's work on the records
# (Pipeline::Process), the filter alone (its Filter()), and the steps
# between. The costs are per record and per frame of a smaller run of each
# throughput workload (PIPELINE_CALLGRIND_RECORDS records), start-up
# included in the whole program's.
callgrindRecords=${PIPELINE_CALLGRIND_RECORDS:-300000}
if [ "$callgrindRecords" -gt 0 ] && command -v valgrind >/dev/null 2>&1 \
	&& command -v callgrind_annotate >/dev/null 2>&1; then
	progress "in-process cost under callgrind: $callgrindRecords records of each kind"
	"$tools/pipeline_workload" motion -n "$callgrindRecords" \
		-o "$work/motion-callgrind.bin" >"$work/motion-callgrind.txt"
	"$tools/pipeline_workload" session -n "$callgrindRecords" \
		-o "$work/session-callgrind.bin" >"$work/session-callgrind.txt"
	"$tools/pipeline_workload" wheel -n "$callgrindRecords" \
		-o "$work/wheel-callgrind.bin" >"$work/wheel-callgrind.txt"
	"$tools/pipeline_workload" drag -n "$callgrindRecords" \
		-o "$work/drag-callgrind.bin" >"$work/drag-callgrind.txt"
	# The CPU time of the same work without pipes: the whole workload read
	# from its file and written to /dev/null, reps times, interleaved.
	for ((rep = 1; rep <= reps; rep++)); do
		for program in tandemix-evdev ${before:+before}; do
			read -r -a command <<<"$(command_of "$program" bulk)"
			for workload in motion wheel drag session; do
				stem=$work/inprocess.$workload.$program.$rep
				${pin[1]} "$tools/pipeline_usage" --timeout 600 "$stem.usage" \
					"${command[@]}" <"$work/$workload.bin" >/dev/null \
					2>"$stem.err" || true
				echo "kind=inprocess workload=$workload program=$program" \
					"rep=$rep in_records=$(records_of "$work/$workload.bin")" \
					"frames=$(value_of frames "$work/$workload.txt")" \
					"$(cat "$stem.usage" 2>/dev/null || echo status=-1)" \
					>>"$results"
			done
		done
	done
	for program in tandemix-evdev ${before:+before}; do
		read -r -a command <<<"$(command_of "$program" bulk)"
		for workload in motion wheel drag session; do
			stem=$work/callgrind.$workload.$program
			valgrind --tool=callgrind --callgrind-out-file="$stem.out" \
				"${command[@]}" <"$work/$workload-callgrind.bin" \
				>/dev/null 2>"$stem.err" || true
			callgrind_annotate --inclusive=yes --threshold=100 "$stem.out" \
				>"$stem.txt" 2>/dev/null || true
			echo "kind=callgrind workload=$workload program=$program" \
				"in_records=$(records_of "$work/$workload-callgrind.bin")" \
				"frames=$(value_of frames "$work/$workload-callgrind.txt")" \
				"annotation=$stem.txt" >>"$results"
			rm -f "$stem.out"
		done
	done
elif [ "$callgrindRecords" -gt 0 ]; then
	note "valgrind (callgrind) is not installed: the in-process table is left out."
fi

# --- Latency -----------------------------------------------------------------

for rate in 1000 8000; do
	progress "latency at $rate frames/s, $latencySeconds s each"
	for program in "${programs[@]}"; do
		read -r -a command <<<"$(command_of "$program" latency)"
		stem=$work/latency.$rate.$program
		${pin[0]} "$tools/pipeline_paced_writer" --rate "$rate" \
			--seconds "$latencySeconds" -o "$stem.writer" \
			| ${pin[1]} "${command[@]}" 2>"$stem.err" \
			| ${pin[2]} "$tools/pipeline_latency_reader" -o "$stem.reader" \
			|| true
		echo "kind=latency rate=$rate program=$program" \
			"$(sed 's/\([a-z_0-9]*\)=/writer_\1=/g' "$stem.writer")" \
			"$(cat "$stem.reader")" >>"$results"
		progress "  $program: p99 $(value_of p99_us "$stem.reader") µs"
	done
done
uptimeAfter=$(cut -d' ' -f1-3 /proc/loadavg)

# --- The tables --------------------------------------------------------------

{
	model=$(sed -n 's/^model name\s*:\s*//p' /proc/cpuinfo | head -n 1)
	echo "kind=machine cpus=$(nproc) model=${model// /_} pinned=$pinned" \
		"cpu_list=$(IFS=,; echo "${cpus[*]:0:5}") reps=$reps" \
		"load_before=${uptimeBefore// /,} load_after=${uptimeAfter// /,}" \
		"kernel=$(uname -r) settings=$(basename "$settings")" \
		"latency_seconds=$latencySeconds"
} >>"$results"
"$python" "$root/bench/pipeline/report.py" "$work"
