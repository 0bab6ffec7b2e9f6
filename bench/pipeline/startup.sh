#!/usr/bin/env bash
# Start-up of tandemix-evdev against caps2esc's: each program started with
# nothing to read (stdin /dev/null), as udevmon starts one for every device
# it matches, until it exits at the end of its input. Prints a markdown table.
#
# Usage: bench/pipeline/startup.sh [TANDEMIX-EVDEV] > table.md
#   TANDEMIX-EVDEV  the program to measure, say the packaged one unpacked
#                   (default: the one built in Release in STARTUP_BUILD)
# Environment:
#   STARTUP_BUILD=/tmp/build-pipeline  where pipeline_usage (and without
#                            TANDEMIX-EVDEV the program) is built in Release
#   STARTUP_ROUNDS=300       starts of each program, interleaved
#   STARTUP_CPU=3            the CPU every start is pinned to
#   STARTUP_SETTINGS=FILE    the settings the jobs pass (default: the shipped
#                            packaging/linux/settings.json)
#   STARTUP_BEFORE=PROGRAM   another tandemix-evdev, measured in the same
#                            rounds
#
# Wall time is from bash's clock just before the start to just after the
# wait, so it holds the fork and exec that every program pays alike. CPU
# time is the program's user and system time (wait4, by pipeline_usage).
# Instructions are callgrind's count of one start, the same every time.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

rounds=${STARTUP_ROUNDS:-300}
cpu=${STARTUP_CPU:-3}
settings=${STARTUP_SETTINGS:-$root/packaging/linux/settings.json}
before=${STARTUP_BEFORE:-}

build=${STARTUP_BUILD:-/tmp/build-pipeline}
echo "startup: building in $build (Release)" >&2
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTANDEMIX_BUILD_BENCH=ON \
	>"$build/startup-configure.log" 2>&1 \
	|| { cat "$build/startup-configure.log" >&2; exit 1; }
cmake --build "$build" -j 4 --target tandemix-evdev pipeline_usage \
	>"$build/startup-build.log" 2>&1 \
	|| { cat "$build/startup-build.log" >&2; exit 1; }
usage=$build/bench/pipeline/pipeline_usage
evdev=${1:-$build/src/evdev/tandemix-evdev}

names=()
commands=()
if command -v caps2esc >/dev/null 2>&1; then
	names+=(caps2esc)
	commands+=(caps2esc)
else
	echo "startup: caps2esc is not installed: its row is left out" >&2
fi
names+=("tandemix-evdev -c" "tandemix-evdev")
commands+=("$evdev -c $settings" "$evdev")
if [ -n "$before" ]; then
	names+=("before -c" "before")
	commands+=("$before -c $settings" "$before")
fi

# The shell itself is pinned, so that no start pays for taskset's own.
if command -v taskset >/dev/null 2>&1; then
	taskset -cp "$cpu" $$ >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "startup: $rounds rounds of ${#names[@]} programs" >&2
for ((round = 0; round < rounds; round++)); do
	for i in "${!commands[@]}"; do
		read -r -a command <<<"${commands[$i]}"
		start=$EPOCHREALTIME
		"${command[@]}" </dev/null >/dev/null 2>&1 || true
		end=$EPOCHREALTIME
		echo "${start/./} ${end/./}" >>"$work/wall.$i"
		"$usage" "$work/usage" "${command[@]}" </dev/null >/dev/null 2>&1 \
			|| true
		cat "$work/usage" >>"$work/cpu.$i"
		echo >>"$work/cpu.$i"
	done
done

for i in "${!commands[@]}"; do
	instructions=-
	if command -v valgrind >/dev/null 2>&1; then
		read -r -a command <<<"${commands[$i]}"
		valgrind --tool=callgrind --callgrind-out-file=/dev/null \
			"${command[@]}" </dev/null >/dev/null 2>"$work/callgrind.$i" \
			|| true
		instructions=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' \
			"$work/callgrind.$i")
	fi
	echo "$instructions" >"$work/instructions.$i"
done

median() {
	sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

{
	echo "| program | wall ms (median) | wall ms (least) | CPU µs (median) | CPU µs (least) | instructions | × caps2esc (median wall) |"
	echo "|---|---:|---:|---:|---:|---:|---:|"
	reference=
	for i in "${!commands[@]}"; do
		wall=$(awk '{ print $2 - $1 }' "$work/wall.$i" | median)
		least=$(awk '{ print $2 - $1 }' "$work/wall.$i" | sort -n | head -n 1)
		cpuTimes=$(sed -n 's/.*user_us=\([0-9]*\) sys_us=\([0-9]*\).*/\1 \2/p' \
			"$work/cpu.$i" | awk '{ print $1 + $2 }')
		cpuMedian=$(median <<<"$cpuTimes")
		cpuLeast=$(sort -n <<<"$cpuTimes" | head -n 1)
		[ "${names[$i]}" = caps2esc ] && reference=$wall
		ratio=-
		[ -n "$reference" ] && ratio=$(awk -v a="$wall" -v b="$reference" \
			'BEGIN { printf "%.2f", a / b }')
		printf '| %s | %.3f | %.3f | %s | %s | %s | %s |\n' "${names[$i]}" \
			"$(awk -v v="$wall" 'BEGIN { print v / 1000 }')" \
			"$(awk -v v="$least" 'BEGIN { print v / 1000 }')" \
			"$cpuMedian" "$cpuLeast" "$(cat "$work/instructions.$i")" "$ratio"
	done
	echo
	echo "$rounds starts of each, interleaved, pinned to CPU $cpu; load average" \
		"$(cut -d' ' -f1-3 /proc/loadavg) at the end."
}
