# Copyright 2026, Tandemix developers.
# Distributed under the terms of the MIT License.
"""Checks the Linux packaging files as udevmon and uinput will read them.

The capabilities file must be YAML of the form uinput reads, an EVENTS map
of event type names to lists of code names, and every name must be one
libevdev knows: uinput skips an unknown name without a word, so a typo
would quietly drop a key. With --key-table, every Linux key of the table of
Haiku key codes must be in it. Each udevmon job file must be a list of jobs
with known event names in their matchers, run Debian's "interception" (not
"intercept"), and hand tandemix-evdev the installed settings file.

Usage: check_packaging.py --capabilities FILE [--key-table TSV]
    [--sysconf-dir DIR --evdev PATH JOB-FILE...]
Exits 77 (skipped) when the key table is not there."""

import argparse
import ctypes
import os
import re
import sys

import yaml

_libevdev = ctypes.CDLL("libevdev.so.2")
_libevdev.libevdev_event_type_from_name.argtypes = [ctypes.c_char_p]
_libevdev.libevdev_event_code_from_name.argtypes = [ctypes.c_uint,
                                                    ctypes.c_char_p]

REQUIRED = {
    "EV_REL": ["REL_WHEEL", "REL_HWHEEL", "REL_WHEEL_HI_RES",
               "REL_HWHEEL_HI_RES"],
    "EV_KEY": ["KEY_LEFTSHIFT", "KEY_RIGHTSHIFT", "KEY_LEFTCTRL",
               "KEY_RIGHTCTRL", "KEY_LEFTALT", "KEY_RIGHTALT",
               "KEY_LEFTMETA", "KEY_RIGHTMETA", "KEY_X", "KEY_C", "KEY_V",
               "KEY_CUT", "KEY_COPY", "KEY_PASTE", "BTN_LEFT", "BTN_RIGHT",
               "BTN_MIDDLE"],
}

errors = []


def fail(message):
    errors.append(message)


def event_type(name):
    return _libevdev.libevdev_event_type_from_name(name.encode())


def check_codes(where, type_name, names):
    """Names of one event type; nested lists are sets that udevmon matches
    all of."""
    number = event_type(type_name)
    if number < 0:
        fail(f"{where}: {type_name} is no event type")
        return
    for name in names:
        if isinstance(name, list):
            check_codes(where, type_name, name)
        elif not isinstance(name, str) or _libevdev.libevdev_event_code_from_name(
                number, name.encode()) < 0:
            fail(f"{where}: {name!r} is no {type_name} code")


def load(path):
    with open(path) as file:
        return yaml.safe_load(file)


def check_capabilities(path):
    document = load(path)
    if not isinstance(document, dict) or set(document) != {"EVENTS"}:
        fail(f"{path}: expected a map with EVENTS alone")
        return {}
    events = document["EVENTS"]
    if not isinstance(events, dict):
        fail(f"{path}: EVENTS is no map of event types")
        return {}
    for type_name, names in events.items():
        if not isinstance(names, list) or any(isinstance(n, list)
                                              for n in names):
            fail(f"{path}: {type_name} is no plain list of codes")
            continue
        check_codes(path, type_name, names)
        duplicates = sorted({n for n in names if names.count(n) > 1})
        if duplicates:
            fail(f"{path}: {type_name} names {', '.join(duplicates)} twice")
    for type_name, names in REQUIRED.items():
        missing = [n for n in names if n not in events.get(type_name, [])]
        if missing:
            fail(f"{path}: {type_name} lacks {', '.join(missing)}")
    return events


def check_key_table(path, events):
    keys = events.get("EV_KEY", [])
    rows = 0
    with open(path) as file:
        for line in file:
            fields = line.rstrip("\n").split("\t")
            if line.startswith("#") or fields[0] == "haiku_key":
                continue
            if len(fields) < 3:
                fail(f"{path}: malformed row {line!r}")
                continue
            rows += 1
            if fields[2] not in keys:
                fail(f"capabilities lack {fields[2]} (Haiku key {fields[0]})")
    if rows < 100:
        fail(f"{path}: only {rows} keys")


def check_job_file(path, sysconf_dir, evdev):
    document = load(path)
    if not isinstance(document, list) or not document:
        fail(f"{path}: expected a list of jobs")
        return
    commands = []
    for index, job in enumerate(document):
        where = f"{path}: job {index + 1}"
        if not isinstance(job, dict) or not ({"JOB", "CMD"} & set(job)):
            fail(f"{where}: has neither JOB nor CMD")
            continue
        unknown = set(job) - {"JOB", "CMD", "DEVICE"}
        if unknown:
            fail(f"{where}: unknown fields {sorted(unknown)}")
        command = job.get("JOB", job.get("CMD"))
        commands += command if isinstance(command, list) else [command]
        device = job.get("DEVICE", {})
        for type_name, names in device.get("EVENTS", {}).items():
            check_codes(where, type_name, names)
        for field in ["LINK", "NAME"]:
            if field in device:
                re.compile(device[field])
    for command in commands:
        if not isinstance(command, str):
            fail(f"{path}: {command!r} is no shell command")
            continue
        if re.search(r"(^|\|)\s*intercept\s", command):
            fail(f"{path}: Debian names intercept interception: {command}")
        if "tandemix-evdev" in command:
            if not command.startswith(("interception -g $DEVNODE |",
                                       "mux -i ")):
                fail(f"{path}: tandemix-evdev reads no device: {command}")
            if f"{evdev} -c {sysconf_dir}/settings.json" not in command:
                fail(f"{path}: tandemix-evdev without the installed "
                     f"settings: {command}")
            if not re.search(r"\| uinput (-d \$DEVNODE )?-c " + re.escape(
                    sysconf_dir) + r"/(capabilities|combined)\.yaml$",
                    command):
                fail(f"{path}: the virtual device lacks the capabilities: "
                     f"{command}")
    if not any("tandemix-evdev" in command for command in commands
               if isinstance(command, str)):
        fail(f"{path}: no job runs tandemix-evdev")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--capabilities", required=True)
    parser.add_argument("--key-table")
    parser.add_argument("--sysconf-dir")
    parser.add_argument("--evdev")
    parser.add_argument("jobs", nargs="*")
    args = parser.parse_args()

    if args.key_table and not os.path.exists(args.key_table):
        print(f"skipped: {args.key_table} is not there")
        return 77
    events = check_capabilities(args.capabilities)
    if args.key_table:
        check_key_table(args.key_table, events)
    for job_file in args.jobs:
        check_job_file(job_file, args.sysconf_dir, args.evdev)

    for message in errors:
        print(message)
    if errors:
        return 1
    print("the packaging files read as udevmon and uinput read them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
