#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them and prints the table of every
# event path's cost against its floor. Usage: bench/run.sh [build-dir]
# [benchmark options...]; BENCH_CPU picks the processor to run on, and
# BENCH_HAIKU_MESSAGE=1 builds them against Haiku's own BMessage, BList and
# BPoint (-DTANDEMIX_HAIKU_MESSAGE=ON, default build-dir
# /tmp/build-bench-haiku-message) instead of the stand-in's.
set -euo pipefail
cd "$(dirname "$0")/.."

options=()
defaultBuild=/tmp/build-bench
if [ "${BENCH_HAIKU_MESSAGE:-0}" = 1 ]; then
	options+=(-DTANDEMIX_HAIKU_MESSAGE=ON)
	defaultBuild=/tmp/build-bench-haiku-message
fi
build=${1:-$defaultBuild}
shift || true

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTANDEMIX_WERROR=ON \
	-DTANDEMIX_BUILD_BENCH=ON "${options[@]}" >"$build.configure.log" 2>&1 \
	|| { cat "$build.configure.log"; exit 1; }
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
cmake --build "$build" -j "$jobs" --target tandemix_bench \
	>"$build.build.log" 2>&1 || { cat "$build.build.log"; exit 1; }

pin=()
if command -v taskset >/dev/null 2>&1; then
	pin=(taskset -c "${BENCH_CPU:-1}")
fi

# Progress goes to the error stream, the table to the output. Repetitions of
# the benchmarks run interleaved, so a change in load on a shared machine
# falls on costs and floors alike; the table takes their medians.
"${pin[@]}" "$build/bench/tandemix_bench" --benchmark_repetitions=7 \
	--benchmark_enable_random_interleaving=true \
	--benchmark_min_time=0.2 "$@"
