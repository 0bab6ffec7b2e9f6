#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for a bounded time from its
# seeds: tandemix_fuzzer (the filter) from the corpus in fuzz/corpus,
# tandemix_readers_fuzzer (the trace and settings readers and writers) from
# seeds made of the golden traces and settings files, and
# tandemix_evdev_fuzzer (the Linux frontend) from seeds made of its streams in
# tests/evdev/streams, with inputs up to 32 KiB (a frame of more than 1024
# records) from the start, and tandemix_evdev_loop_fuzzer (the program's loop: its I/O,
# signals and reloads) from the seeds of fuzz/loop_seeds.py. Fails on any crash,
# sanitizer report or broken rule, and then prints each reproducer: its file,
# its bytes in base64 and what it breaks.
#
#     fuzz/run-fuzz.sh [SECONDS [BUILD_DIR [FUZZERS]]]
#
# SECONDS is for each fuzzer; FUZZERS is "filter readers evdev loop" (all,
# the default) or some of them. Each fuzzer's line "fuzz: NAME ran N inputs
# and fed M events" (or records) says how much it did. The readers fuzzer
# also starts from fuzz/corpus-readers, the inputs of the faults it found.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${2:-build-fuzz}
fuzzers=${3:-filter readers evdev loop}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTANDEMIX_BUILD_FUZZ=ON \
	-DTANDEMIX_WERROR=ON -DTANDEMIX_BUILD_TESTS=OFF -DTANDEMIX_BUILD_TOOLS=ON \
	-DTANDEMIX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for name in $fuzzers; do
	case "$name" in
		filter) targets+=(tandemix_fuzzer) ;;
		readers) targets+=(tandemix_readers_fuzzer) ;;
		evdev) targets+=(tandemix_evdev_fuzzer) ;;
		loop) targets+=(tandemix_evdev_loop_fuzzer) ;;
		*) echo "fuzz: no fuzzer \"$name\" (filter, readers, evdev, loop)" >&2
			exit 2 ;;
	esac
done
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

# Runs one fuzzer: NAME BINARY SEED_DIR...; new inputs go to the work
# folder, the seeds are only read.
run() {
	local name=$1 fuzzer=$2
	shift 2
	local work="$build/fuzz-run/$name"
	rm -rf "$work"
	mkdir -p "$work/corpus" "$work/artifacts"

	local status=0
	"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
		-artifact_prefix="$work/artifacts/" "$work/corpus" "$@" \
		> "$work/fuzz.log" 2>&1 || status=$?
	echo "== $name"
	grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$work/fuzz.log" || true
	# One line a fuzzer: inputs run, and what they fed ("stat::events_fed",
	# "stat::records_fed", ...), since one input is often many events.
	local runs fed
	runs=$(sed -n 's/^stat::number_of_executed_units:[[:space:]]*//p' \
		"$work/fuzz.log" | tail -n 1)
	fed=$(sed -n 's/^stat::\([a-z]*\)_fed:[[:space:]]*\([0-9]*\)$/\2 \1/p' \
		"$work/fuzz.log" | paste -sd ',' | sed 's/,/, /g')
	echo "fuzz: $name ran ${runs:-no} inputs and fed ${fed:-uncounted}" \
		"in ${seconds} s"

	shopt -s nullglob
	local artifacts=("$work"/artifacts/*)
	if [ "$status" -eq 0 ] && [ ${#artifacts[@]} -eq 0 ]; then
		echo "fuzz: $name found nothing in ${seconds} s"
		return 0
	fi

	echo "fuzz: $name FAILED (status $status)"
	tail -n 60 "$work/fuzz.log"
	for artifact in "${artifacts[@]}"; do
		echo "== reproducer $artifact"
		echo "base64: $(base64 -w0 "$artifact")"
		echo "run again with: $fuzzer $artifact"
		"$fuzzer" "$artifact" 2>&1 | grep -v '^INFO:' | head -n 200 || true
	done
	return 1
}

failed=0
for name in $fuzzers; do
	case "$name" in
		filter)
			run filter "$build/fuzz/tandemix_fuzzer" fuzz/corpus || failed=1
			;;
		readers)
			seeds="$build/fuzz-run/readers-seeds"
			rm -rf "$seeds"
			python3 fuzz/readers_seeds.py "$seeds" tests/traces/*.jsonl \
				tests/traces/*.settings.json tests/settings-gen/*.json \
				tests/evdev/streams/*.events
			run readers "$build/fuzz/tandemix_readers_fuzzer" "$seeds" \
				fuzz/corpus-readers || failed=1
			;;
		evdev)
			seeds="$build/fuzz-run/evdev-seeds"
			rm -rf "$seeds"
			python3 fuzz/evdev_seeds.py "$seeds" tests/evdev/streams/*.events
			# Without -len_control=0 libFuzzer keeps inputs near the
			# largest seed (8 KiB) and lets them grow only after long
			# stretches without new coverage.
			run evdev "$build/fuzz/tandemix_evdev_fuzzer" -max_len=32768 \
				-len_control=0 "$seeds" || failed=1
			;;
		loop)
			seeds="$build/fuzz-run/loop-seeds"
			rm -rf "$seeds"
			python3 fuzz/loop_seeds.py "$seeds"
			run loop "$build/fuzz/tandemix_evdev_loop_fuzzer" -max_len=4096 \
				-len_control=0 "$seeds" || failed=1
			;;
	esac
done
exit $failed
