#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test. Usage: scripts/test.sh [build-dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
shift || true

bash scripts/setup.sh
cmake -S . -B "$build" -DTANDEMIX_WERROR=ON "$@"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
