#!/usr/bin/env bash
# Time and peak memory of the replay tool's readers as their input grows:
# traces of 10^4 to 10^6 events or bad lines, one event of 10^4 to 10^6
# values in "byte" or of as many fields, and settings files of as many keys.
# Builds the tool in Release and prints one table (see measure.py).
#
# The figures for one large event describe the project's stand-in BMessage,
# which the tool is built with, not Haiku's: Haiku's own (a build with
# -DTANDEMIX_HAIKU_MESSAGE=ON) takes time in proportion to the message's
# fields for each field added, so an event of 10^5 fields took 29 s there
# against 0.4 s here (10^5 values in "byte": 0.04 s on both).
#
#     bench/readers/run.sh [build-dir] [measure.py options...]
#
# REPLAY=path measures that binary instead of building one.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-/tmp/build-readers}
shift || true

replay=${REPLAY:-}
if [ -z "$replay" ]; then
	cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTANDEMIX_WERROR=ON \
		-DTANDEMIX_BUILD_BENCH=OFF >"$build.configure.log" 2>&1 \
		|| { cat "$build.configure.log"; exit 1; }
	cmake --build "$build" -j "$(nproc)" --target tandemix-replay \
		>"$build.build.log" 2>&1 || { cat "$build.build.log"; exit 1; }
	replay="$build/tools/replay/tandemix-replay"
fi

exec python3 bench/readers/measure.py "$replay" "$@"
