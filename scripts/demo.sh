#!/usr/bin/env bash
# Installs what is missing, builds, and replays the built-in scenario through
# the filter, showing what the add-on does with the default settings.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DTANDEMIX_WERROR=ON >/dev/null
# Only the programs the demo runs, not the tests and their fixtures.
cmake --build build -j "$(nproc)" --target tandemix-replay tandemix-evdev \
	tandemix-evconv >/dev/null
if [ -x build/tools/replay/tandemix-replay ]; then
	build/tools/replay/tandemix-replay "$@"
else
	echo "built: build/src/filter/Tandemix"
fi

# The Linux frontend: a short stream of a mouse (a click, a middle-button
# drag, a few wheel notches, one with Control) through tandemix-evdev, and
# what applications would get.
evdev=build/src/evdev/tandemix-evdev
evconv=build/tools/evconv/tandemix-evconv
stream=tests/evdev/streams/demo.events
if [ -x "$evdev" ] && [ -x "$evconv" ] && [ $# -eq 0 ]; then
	echo
	echo "== tandemix-evdev: what went in ($stream)"
	grep '^E:' "$stream"
	echo
	echo "== what applications would get"
	"$evconv" to-raw "$stream" | "$evdev" | "$evconv" to-text
fi
