#!/usr/bin/env bash
# Builds the fuzzer with clang and runs it for a bounded time from the seed
# corpus in fuzz/corpus. Fails on any crash, sanitizer report or broken
# invariant, and then prints each reproducer: its file, its bytes in base64
# and the decoded session that breaks.
#
#     fuzz/run-fuzz.sh [SECONDS [BUILD_DIR]]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${2:-build-fuzz}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DTANDEMIX_BUILD_FUZZ=ON \
	-DTANDEMIX_WERROR=ON -DTANDEMIX_BUILD_TESTS=OFF -DTANDEMIX_BUILD_TOOLS=OFF \
	-DTANDEMIX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target tandemix_fuzzer

fuzzer="$build/fuzz/tandemix_fuzzer"
work="$build/fuzz-run"
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"

# New inputs go to the work folder; the seed corpus in the tree is only read.
status=0
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
	-artifact_prefix="$work/artifacts/" "$work/corpus" fuzz/corpus \
	> "$work/fuzz.log" 2>&1 || status=$?
grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$work/fuzz.log" || true

shopt -s nullglob
artifacts=("$work"/artifacts/*)
if [ "$status" -eq 0 ] && [ ${#artifacts[@]} -eq 0 ]; then
	echo "fuzz: nothing found in ${seconds} s"
	exit 0
fi

echo "fuzz: FAILED (status $status)"
tail -n 60 "$work/fuzz.log"
for artifact in "${artifacts[@]}"; do
	echo "== reproducer $artifact"
	echo "base64: $(base64 -w0 "$artifact")"
	echo "run again with: $fuzzer $artifact"
	"$fuzzer" "$artifact" 2>&1 | grep -v '^INFO:' | head -n 200 || true
done
exit 1
