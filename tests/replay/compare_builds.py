#!/usr/bin/env python3
"""Replays random traces through two builds of tandemix-replay and compares
what they print, byte for byte: standard output, standard error and the exit
status. Built once with the project's stand-in BMessage and once with
Haiku's own (-DTANDEMIX_HAIKU_MESSAGE=ON), the two must not differ.

Usage: compare_builds.py REPLAY-A REPLAY-B [--traces N] [--seed S]
    [--keep FOLDER]

Each trace is a few dozen events of every kind the filter handles, with
random buttons, modifiers, points, wheel deltas (odd floats among them),
times and fields of other types, some under one of the traces' settings
files; a few carry a fault the reader reports. A difference is shown with
the trace, which --keep also saves.
"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TRACES = os.path.join(HERE, "..", "traces")
SETTINGS = [None, "chords_custom.settings.json", "drag_minscroll.settings.json",
    "keystroke_chord.settings.json", "option_bypass.settings.json",
    "keystroke_command.settings.json"]

MOUSE_EVENTS = ["B_MOUSE_DOWN", "B_MOUSE_UP", "B_MOUSE_MOVED"]
MODIFIER_BITS = [0x01, 0x02, 0x04, 0x08, 0x40, 0x100, 0x1000, 0x4000]
ODD_FLOATS = ["inf", "-inf", "nan", 1e-40, -0.0, 3.4e38, 0.1, -0.5]


def random_modifiers(rng):
    modifiers = 0
    for bit in MODIFIER_BITS:
        if rng.random() < 0.2:
            modifiers |= bit
    return modifiers


def random_float(rng):
    if rng.random() < 0.1:
        return rng.choice(ODD_FLOATS)
    return rng.choice([rng.randint(-3, 3), round(rng.uniform(-4, 4), 3)])


def extra_field(rng, event):
    """Adds a field of another type, as the input server's events carry."""
    kind = rng.choice(["int16", "int64", "double", "bool", "string", "uint8",
        "states", "several"])
    name = "extra_%d" % rng.randint(0, 3)
    if kind == "states":
        event["states"] = [rng.randint(-128, 127) for _ in
            range(rng.choice([1, 16]))]
    elif kind == "several":
        event[name] = {"type": "int32",
            "value": [rng.randint(-5, 5) for _ in range(rng.randint(2, 12))]}
    elif kind == "string":
        event[name] = {"type": "string",
            "value": rng.choice(["", "x", "é", "a longer text value " * 3])}
    elif kind == "bool":
        event[name] = {"type": "bool", "value": rng.random() < 0.5}
    elif kind == "double":
        event[name] = {"type": "double", "value": random_float(rng)}
    else:
        event[name] = {"type": kind, "value": rng.randint(0, 100)}


def random_event(rng, state):
    state["t"] += rng.choice([0, 1000, 8000, 50000, 100000, 260000, 900000])
    event = {"t": state["t"]}
    roll = rng.random()
    if roll < 0.55:
        event["what"] = rng.choice(MOUSE_EVENTS)
        if rng.random() < 0.8:
            state["buttons"] = rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 0, 0])
        event["where"] = [rng.randint(-10, 2000), rng.randint(-10, 1200)]
        event["buttons"] = state["buttons"]
        event["modifiers"] = state["modifiers"]
        if event["what"] == "B_MOUSE_DOWN" and rng.random() < 0.5:
            event["clicks"] = rng.randint(1, 3)
    elif roll < 0.75:
        event["what"] = "B_MOUSE_WHEEL_CHANGED"
        event["be:wheel_delta_x"] = random_float(rng)
        event["be:wheel_delta_y"] = random_float(rng)
    elif roll < 0.92:
        event["what"] = "B_MODIFIERS_CHANGED"
        event["be:old_modifiers"] = state["modifiers"]
        state["modifiers"] = random_modifiers(rng)
        event["modifiers"] = state["modifiers"]
    else:
        event["what"] = rng.choice(["B_KEY_DOWN", "B_KEY_UP"])
        event["key"] = rng.randint(1, 100)
        event["modifiers"] = state["modifiers"]
        event["byte"] = rng.randint(0, 127)
    if rng.random() < 0.15:
        extra_field(rng, event)
    return event


def json_text(value):
    """JSON as the traces write it; "inf" and the like stay strings."""
    return json.dumps(value, ensure_ascii=False)


def random_trace(rng):
    state = {"t": rng.randint(0, 2000000), "buttons": 0, "modifiers": 0}
    lines = []
    for _ in range(rng.randint(5, 60)):
        lines.append(json_text(random_event(rng, state)))
    if rng.random() < 0.05:
        # A fault the reader reports, with what the lines before it did.
        lines.insert(rng.randint(0, len(lines)), rng.choice([
            '{"t": 5, "what": "B_MOUSE_DOWN", "where": [1]}',
            '{"what": "NO_SUCH_EVENT"}', "not json"]))
    return "\n".join(lines) + "\n"


def replay(program, trace, settings, folder):
    path = os.path.join(folder, "trace.jsonl")
    with open(path, "w", encoding="utf-8") as file:
        file.write(trace)
    # With what Haiku's views make of the events at the end.
    command = [program, "--format", "jsonl", "--state", "--views"]
    if settings:
        command += ["--settings", settings]
    # From the traces' folder with relative names, so that both print the
    # same names.
    result = subprocess.run(command + [path], capture_output=True,
        cwd=TRACES, timeout=60)
    return result.returncode, result.stdout, result.stderr.replace(
        path.encode(), b"TRACE")


def first_difference(a, b):
    for number, (lineA, lineB) in enumerate(zip(a.splitlines(),
            b.splitlines()), 1):
        if lineA != lineB:
            return "line %d:\n  %s\n  %s" % (number, lineA.decode(errors="replace"),
                lineB.decode(errors="replace"))
    return "one ends after %d lines" % min(len(a.splitlines()),
        len(b.splitlines()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("replayA")
    parser.add_argument("replayB")
    parser.add_argument("--traces", type=int, default=300)
    parser.add_argument("--seed", type=int, default=19)
    parser.add_argument("--keep", help="folder for the traces that differ")
    options = parser.parse_args()
    programs = [os.path.abspath(options.replayA),
        os.path.abspath(options.replayB)]

    rng = random.Random(options.seed)
    differing = 0
    events = 0
    with tempfile.TemporaryDirectory(prefix="tandemix-compare-") as folder:
        for number in range(options.traces):
            trace = random_trace(rng)
            settings = rng.choice(SETTINGS)
            events += trace.count("\n")
            a = replay(programs[0], trace, settings, folder)
            b = replay(programs[1], trace, settings, folder)
            if a == b:
                continue
            differing += 1
            what = ("exit status %d and %d" % (a[0], b[0]) if a[0] != b[0]
                else "standard output " + first_difference(a[1], b[1])
                if a[1] != b[1] else "standard error " + first_difference(
                    a[2], b[2]))
            print("trace %d (seed %d, settings %s) differs: %s" % (number,
                options.seed, settings or "built in", what), file=sys.stderr)
            if options.keep:
                os.makedirs(options.keep, exist_ok=True)
                kept = os.path.join(options.keep, "trace-%d.jsonl" % number)
                with open(kept, "w", encoding="utf-8") as file:
                    file.write(trace)
                print("  kept as %s" % kept, file=sys.stderr)
            else:
                sys.stderr.write(trace)
    same = options.traces - differing
    print("compare_builds: %d traces (%d events, seed %d): %d the same, %d "
        "differing" % (options.traces, events, options.seed, same, differing))
    print("%d passed, %d failed" % (same, differing))
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
