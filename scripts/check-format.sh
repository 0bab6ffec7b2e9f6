#!/usr/bin/env bash
# Checks that the sources keep the layout .editorconfig describes: LF line
# ends, no white space at the end of a line, a newline at the end of every
# file, and indentation by tabs (four columns wide) in C++, CMake and shell
# files, with at most three spaces after them to line a continued line up,
# and by spaces in Python. Test data (streams, traces, expected
# output) is left alone: its bytes are what it tests.
#
#	scripts/check-format.sh [FILE...]	check the tracked sources, or FILEs
#	scripts/check-format.sh --fix [FILE...]	rewrite what breaks a rule
#	scripts/check-format.sh --clang-format BASE
#		also print what clang-format (.clang-format) would change in the
#		C++ lines changed since BASE; advice only, it never fails the check
#
# Exit status: 0 when every file keeps the rules (after --fix: when every
# file does now), 1 otherwise; each fault is printed as FILE:LINE: what.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
base=""
files=()
while [ $# -gt 0 ]; do
	case "$1" in
		--fix) fix=1 ;;
		--clang-format)
			[ $# -ge 2 ] || { echo "check-format: --clang-format needs a base revision" >&2; exit 2; }
			base=$2
			shift ;;
		-h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
		-*) echo "check-format: unknown option $1" >&2; exit 2 ;;
		*) files+=("$1") ;;
	esac
	shift
done

if [ ${#files[@]} -eq 0 ]; then
	mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.cmake' \
		'*CMakeLists.txt' '*.sh' '*.py' '.ci/run' '*.recipe' \
		'.clang-format' '.editorconfig')
fi

status=0
python3 - "$fix" "${files[@]}" <<'PYTHON' || status=1
import re
import sys

fix = sys.argv[1] == "1"
faults = 0

def kind(path):
	if path.endswith(".py"):
		return "spaces"
	if path.endswith((".cpp", ".h", ".cmake", "CMakeLists.txt", ".sh",
			".recipe")) or path == ".ci/run":
		return "tabs"
	return "any"

# Tabs, then fewer spaces than a tab's width, to line a continued line up
# or to reach the "*" of a block comment.
tabIndent = re.compile(r"^\t* {0,3}(?=\S|$)")
spaceIndent = re.compile(r"^ *(?=\S|$)")

for path in sys.argv[2:]:
	try:
		with open(path, "rb") as file:
			data = file.read()
	except OSError as error:
		print(f"{path}: cannot be read: {error.strerror}")
		faults += 1
		continue
	if b"\0" in data:
		continue
	text = data.decode("utf-8", errors="surrogateescape")
	lines = text.split("\n")
	last = lines.pop() if lines else ""
	problems = []
	fixed = []
	indent = kind(path)
	for number, line in enumerate(lines + ([last] if last else []), 1):
		new = line
		if new.endswith("\r"):
			problems.append((number, "CR line end"))
			new = new.rstrip("\r")
		if new != new.rstrip(" \t"):
			problems.append((number, "white space at the end of the line"))
			new = new.rstrip(" \t")
		if indent == "tabs" and not tabIndent.match(new):
			problems.append((number, "indented with spaces, not tabs"))
			lead = len(new) - len(new.lstrip(" \t"))
			columns = len(new[:lead].expandtabs(4))
			new = "\t" * (columns // 4) + " " * (columns % 4) + new[lead:]
		elif indent == "spaces" and not spaceIndent.match(new):
			problems.append((number, "indented with tabs, not spaces"))
			lead = len(new) - len(new.lstrip(" \t"))
			new = new[:lead].expandtabs(4) + new[lead:]
		fixed.append(new)
	if last:
		problems.append((len(lines) + 1, "no newline at the end of the file"))
	for number, what in problems:
		print(f"{path}:{number}: {what}")
	if problems and fix:
		with open(path, "wb") as file:
			file.write(("\n".join(fixed) + "\n").encode("utf-8",
				errors="surrogateescape"))
		print(f"{path}: rewritten")
	elif problems:
		faults += 1

sys.exit(1 if faults else 0)
PYTHON

if [ -n "$base" ]; then
	if command -v git-clang-format >/dev/null \
		|| command -v git-clang-format-14 >/dev/null; then
		tool=$(command -v git-clang-format || command -v git-clang-format-14)
		echo "== what clang-format would change in the lines changed since $base"
		"$tool" --diff --extensions cpp,h "$base" || true
	else
		echo "check-format: git-clang-format is not installed" >&2
	fi
fi

if [ $status -eq 0 ]; then
	echo "check-format: ${#files[@]} files keep the layout"
fi
exit $status
