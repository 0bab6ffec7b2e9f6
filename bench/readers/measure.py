#!/usr/bin/env python3
"""Time and peak memory of tandemix-replay over inputs that grow: traces of
many events, traces of as many bad lines (which the tool rejects, showing
the first few), one event with many values in "byte", one event with many
fields, and settings files of many keys (which the loader rejects).

    measure.py REPLAY [--sizes 4,5,6] [--limit SECONDS] [--work DIR]
        [--only KIND,...]

Inputs are generated from fixed patterns into the work folder (kept between
runs, so that a second tool can be measured on the same files). Each run is
stopped after --limit seconds of wall time; the table then says so. Time and
peak memory (maximum resident set size) are GNU time's.

The large-event figures describe the BMessage the tool was built with: the
project's stand-in, unless it was built with -DTANDEMIX_HAIKU_MESSAGE=ON,
whose Haiku BMessage is quadratic in the fields of one message.
"""

import argparse
import os
import signal
import subprocess
import tempfile

# One round of what a user does: motion, a click, a drag with the tertiary
# button, a chord, wheel turns with and without Control.
ROUND = [
    '{"t":%d,"what":"B_MOUSE_MOVED","where":[%d,300],"buttons":0,"modifiers":0}',
    '{"t":%d,"what":"B_MOUSE_DOWN","where":[%d,300],"buttons":1,"modifiers":0,"clicks":1}',
    '{"t":%d,"what":"B_MOUSE_UP","where":[%d,300],"buttons":0,"modifiers":0}',
    '{"t":%d,"what":"B_MOUSE_DOWN","where":[%d,300],"buttons":4,"modifiers":0,"clicks":1}',
    '{"t":%d,"what":"B_MOUSE_MOVED","where":[%d,330],"buttons":4,"modifiers":0}',
    '{"t":%d,"what":"B_MOUSE_DOWN","where":[%d,330],"buttons":6,"modifiers":0,"clicks":1}',
    '{"t":%d,"what":"B_MOUSE_UP","where":[%d,330],"buttons":0,"modifiers":0}',
    '{"t":%d,"what":"B_MOUSE_WHEEL_CHANGED","be:wheel_delta_x":0,"be:wheel_delta_y":%d}',
    '{"t":%d,"what":"B_MODIFIERS_CHANGED","modifiers":4,"be:old_modifiers":%d}',
    '{"t":%d,"what":"B_MODIFIERS_CHANGED","modifiers":0,"be:old_modifiers":%d}',
]


def write_events(path, count):
    with open(path, "w") as file:
        for i in range(count):
            pattern = ROUND[i % len(ROUND)]
            argument = 100 + i % 500 if "where" in pattern else (i % 3) - 1
            file.write(pattern % (1000000 + 20000 * i, argument) + "\n")


def write_errors(path, count):
    with open(path, "w") as file:
        for i in range(count):
            file.write('{"t":%d,"what":"B_MOUSE_UP","buttons":"%d"}\n' % (i, i))


def write_values(path, count):
    with open(path, "w") as file:
        file.write('{"what":"B_KEY_DOWN","key":38,"byte":[')
        file.write(",".join(str(i % 200 - 100) for i in range(count)))
        file.write("]}\n")


def write_fields(path, count):
    with open(path, "w") as file:
        file.write('{"what":"B_KEY_DOWN"')
        for i in range(count):
            file.write(',"f%d":{"type":"int32","value":%d}' % (i, i))
        file.write("}\n")


def write_keys(path, count):
    with open(path, "w") as file:
        file.write("{")
        file.write(",\n".join('"k%d": %d' % (i, i) for i in range(count)))
        file.write("}\n")


KINDS = {
    "events": ("trace of N events", write_events, "jsonl",
        lambda path: [path]),
    "errors": ("trace of N bad lines", write_errors, "jsonl",
        lambda path: [path]),
    "values": ("one event, N values in \"byte\"", write_values, "jsonl",
        lambda path: [path]),
    "fields": ("one event, N fields", write_fields, "jsonl",
        lambda path: [path]),
    "keys": ("settings file of N keys", write_keys, "json",
        lambda path: ["--settings", path, "--dump-settings"]),
}


def run(command, limit):
    """Runs command under GNU time and timeout: the peak memory a child
    forked from this script reports would count this script's own."""
    with tempfile.NamedTemporaryFile("r") as stats, \
            open(os.devnull, "w") as sink:
        status = subprocess.call(["/usr/bin/time", "-o", stats.name, "-f",
            "%e %M", "timeout", "-s", "KILL", "%g" % limit] + command,
            stdout=sink, stderr=sink)
        fields = stats.read().split()
    # GNU time adds a line for a child killed by a signal; the numbers come
    # last.
    elapsed, peak = float(fields[-2]), int(fields[-1]) / 1024.0
    stopped = status == 128 + signal.SIGKILL or status == -signal.SIGKILL
    return elapsed, peak, status, stopped


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("replay")
    parser.add_argument("--sizes", default="4,5,6",
        help="powers of ten, comma-separated")
    parser.add_argument("--limit", type=float, default=300)
    parser.add_argument("--work", default="/tmp/tandemix-readers-bench")
    parser.add_argument("--only", default=",".join(KINDS))
    options = parser.parse_args()

    os.makedirs(options.work, exist_ok=True)
    powers = [int(p) for p in options.sizes.split(",")]

    print("| input | N | file MB | time s | peak MB | exit |")
    print("|---|---:|---:|---:|---:|---|")
    for kind in options.only.split(","):
        title, writer, extension, arguments = KINDS[kind]
        for power in powers:
            count = 10 ** power
            path = os.path.join(options.work, "%s-%d.%s"
                % (kind, count, extension))
            if not os.path.exists(path):
                writer(path + ".part", count)
                os.rename(path + ".part", path)
            size = os.path.getsize(path) / 1e6
            elapsed, peak, code, stopped = run(
                [options.replay] + arguments(path), options.limit)
            if stopped:
                shown = ("> %.0f (stopped)" % options.limit, "-", "-")
            else:
                shown = ("%.2f" % elapsed, "%.0f" % peak, str(code))
            print("| %s | 10^%d | %.1f | %s | %s | %s |" % ((title, power,
                size) + shown), flush=True)


if __name__ == "__main__":
    main()
