#!/usr/bin/env python3
"""Compares what two runs of the end-to-end suite kept (TANDEMIX_E2E_KEEP),
say of two builds of the package: for every case, whether applications got
the same events, raw from the virtual device and as libinput reported them,
and what tandemix-evdev took of the processor in each run (usage.txt).

    compare.py KEPT_A KEPT_B

Times are left out, and so is what the kernel and libinput make by the
clock: the virtual keyboard's own key repeats (and their SYN_REPORT of
value 1), and libinput's accelerated motion (its deltas before
acceleration are compared). Exits 1 when a case differs."""

import difflib
import os
import re
import sys


def raw(path):
    events = []
    with open(path, errors="replace") as file:
        for line in file:
            fields = line.split()
            if len(fields) < 5 or fields[0] != "E:":
                continue
            kind, code, value = fields[2:5]
            if (kind == "0001" and value == "0002") \
                    or (kind == "0000" and value == "0001"):
                continue
            events.append((kind, code, value))
    return events


def libinput(path):
    events = []
    line_form = re.compile(r"^\s*\S+\s+(\S+)\s+\+?[\d.]+s\s*(.*)$")
    with open(path, errors="replace") as file:
        for line in file:
            match = line_form.match(line)
            if not match:
                continue
            kind, rest = match.groups()
            if kind == "POINTER_MOTION":
                rest = re.sub(r"^.*\(", "(", rest)
            events.append("%s %s" % (kind, re.sub(r"\s+", " ", rest)))
    return events


def cpu(path):
    total = 0
    if os.path.exists(path):
        with open(path) as file:
            for line in file:
                match = re.search(r"cpu_ns=(\d+)", line)
                if match:
                    total += int(match.group(1))
    return total / 1e6 if total else None


def main():
    first, second = sys.argv[1:3]
    differ = 0
    print("| case | raw events | libinput | CPU ms, first | CPU ms, second |")
    print("|---|---|---|---:|---:|")
    for name in sorted(os.listdir(first)):
        a, b = os.path.join(first, name), os.path.join(second, name)
        if not os.path.isfile(os.path.join(a, "raw.events")):
            continue
        if not os.path.isfile(os.path.join(b, "raw.events")):
            print("| %s | only in the first | | | |" % name)
            differ = 1
            continue
        same_raw = raw(os.path.join(a, "raw.events")) \
            == raw(os.path.join(b, "raw.events"))
        lines_a = libinput(os.path.join(a, "libinput.txt"))
        lines_b = libinput(os.path.join(b, "libinput.txt"))
        times = [cpu(os.path.join(d, "usage.txt")) for d in (a, b)]
        print("| %s | %s | %s | %s | %s |" % (
            name, "same" if same_raw else "DIFFERENT",
            "same" if lines_a == lines_b else "DIFFERENT",
            *("%.1f" % t if t is not None else "–" for t in times)))
        if not same_raw or lines_a != lines_b:
            differ = 1
            for line in list(difflib.unified_diff(lines_a, lines_b,
                                                  lineterm="", n=0))[2:8]:
                print("    " + line, file=sys.stderr)
    return differ


if __name__ == "__main__":
    sys.exit(main())
