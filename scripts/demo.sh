#!/usr/bin/env bash
# Installs what is missing, builds, and replays the built-in scenario through
# the filter, showing what the add-on does with the default settings.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DTANDEMIX_WERROR=ON >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
if [ -x build/tools/replay/tandemix-replay ]; then
	build/tools/replay/tandemix-replay "$@"
else
	echo "built: build/src/filter/Tandemix"
fi
