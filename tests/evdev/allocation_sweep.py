#!/usr/bin/env python3
"""Runs tandemix-evdev on one stream again and again, each time with one
allocation of its loop failing, the first, the second, and so on to the
last (through a preloaded allocator, so it works where the system
overcommits memory too), and checks each run: it ends with status 0, its
output is whole frames, nothing is left down, and the motion after
everything else still comes out: a failed allocation drops a log line, a
command or at worst a frame, and the mouse keeps working.

    allocation_sweep.py TANDEMIX_EVDEV FAILING_ALLOCATOR [MAX_RUNS]

The stream: motion, clicks, chords with shell commands (reported, as
without --commands-as), key strokes and multi-clicks, the middle button
dragged and clicked, the wheel, Control, Shift and Option, and the kernel
dropping events, with -vv, so that every kind of line is said.
"""

import concurrent.futures
import json
import os
import struct
import subprocess
import sys
import tempfile

RECORD = struct.Struct("qqHHi")
EV_SYN, EV_KEY, EV_REL = 0, 1, 2
SYN_REPORT, SYN_DROPPED = 0, 3
BTN_LEFT, BTN_RIGHT, BTN_MIDDLE = 0x110, 0x111, 0x112
KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTMETA = 29, 42, 125
REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES = 0, 1, 8, 11
MARK = 77


class Stream:
    def __init__(self):
        self.time = 1000000
        self.data = bytearray()

    def frame(self, *records):
        self.time += 20000
        for kind, code, value in records:
            self.data += RECORD.pack(self.time // 1000000, self.time % 1000000,
                                     kind, code, value)
        self.data += RECORD.pack(self.time // 1000000, self.time % 1000000,
                                 EV_SYN, SYN_REPORT, 0)

    def press(self, code, value):
        self.frame((EV_KEY, code, value))


def make_stream():
    s = Stream()
    for i in range(20):
        s.frame((EV_REL, REL_X, 3), (EV_REL, REL_Y, -2))
    for held, added in ((BTN_LEFT, BTN_RIGHT), (BTN_LEFT, BTN_MIDDLE),
                        (BTN_RIGHT, BTN_LEFT), (BTN_RIGHT, BTN_MIDDLE),
                        (BTN_MIDDLE, BTN_LEFT), (BTN_MIDDLE, BTN_RIGHT)):
        s.press(held, 1)
        s.press(added, 1)
        s.press(added, 0)
        s.press(held, 0)
    for button in (BTN_LEFT, BTN_RIGHT, BTN_MIDDLE):
        s.press(button, 1)
        s.press(button, 0)
    # A middle drag, the wheel with Control and Shift, Option.
    s.press(BTN_MIDDLE, 1)
    for i in range(10):
        s.frame((EV_REL, REL_X, 5), (EV_REL, REL_Y, 9))
    s.press(BTN_MIDDLE, 0)
    for key in (KEY_LEFTCTRL, KEY_LEFTSHIFT):
        s.press(key, 1)
        s.frame((EV_REL, REL_WHEEL, -1), (EV_REL, REL_WHEEL_HI_RES, -120))
        s.press(key, 0)
    s.press(KEY_LEFTMETA, 1)
    s.press(BTN_RIGHT, 1)
    s.press(BTN_RIGHT, 0)
    s.press(KEY_LEFTMETA, 0)
    # A release lost when the kernel dropped events.
    s.press(BTN_LEFT, 1)
    s.data += RECORD.pack(s.time // 1000000, s.time % 1000000, EV_SYN,
                          SYN_DROPPED, 0)
    s.frame((EV_REL, REL_X, 1))
    # The motion that must come out: a failure drops at most one frame.
    for i in range(3):
        s.frame((EV_REL, REL_X, MARK), (EV_REL, REL_Y, MARK))
    return bytes(s.data)


def check(output):
    """None when the output is fine, else what is wrong with it."""
    if len(output) % RECORD.size != 0:
        return "a record went out in part"
    records = [RECORD.unpack_from(output, i)
               for i in range(0, len(output), RECORD.size)]
    if records and records[-1][2:4] != (EV_SYN, SYN_REPORT):
        return "the output does not end with a whole frame"
    down = set()
    for _, _, kind, code, value in records:
        if kind == EV_KEY:
            if value == 0:
                down.discard(code)
            elif value == 1:
                down.add(code)
    if down:
        return "left down: " + ", ".join(hex(code) for code in sorted(down))
    if not any(r[2:5] == (EV_REL, REL_X, MARK) for r in records):
        return "the motion after everything did not come out"
    return None


def run(program, arguments, environment, data):
    result = subprocess.run([program] + arguments, input=data,
                            capture_output=True, env=environment, timeout=60)
    return result.returncode, result.stdout, result.stderr


def main():
    program, allocator = sys.argv[1], sys.argv[2]
    max_runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3000
    data = make_stream()
    with tempfile.TemporaryDirectory(prefix="tandemix-sweep-") as folder:
        settings = os.path.join(folder, "settings.json")
        with open(settings, "w") as out:
            json.dump({"cmd": ["PRIMARY_MOUSE_BUTTON", "echo chord one",
                               "KEY__32_1_1_1_\u0001", "SECONDARY_MOUSE_BUTTON",
                               "PRIMARY_MOUSE_BUTTON 3", "echo chord five",
                               "TERTIARY_MOUSE_BUTTON", "SYSMSG_COPY",
                               "SYSMSG_PASTE"]}, out)
        arguments = ["-vv", "-c", settings, "--click-gap", "1"]
        environment = dict(os.environ, LD_PRELOAD=allocator)
        count_file = os.path.join(folder, "count")

        counting = dict(environment, TANDEMIX_COUNT_ALLOCATIONS=count_file)
        status, output, errors = run(program, arguments, counting, data)
        fault = check(output)
        if status != 0 or fault:
            print("FAIL without failures: status %d, %s\n%s"
                  % (status, fault, errors.decode(errors="replace")))
            return 1
        with open(count_file) as counted:
            total = int(counted.read())
        step = max(1, -(-total // max_runs))
        points = list(range(1, total + 1, step))
        print("%d allocations in the loop; failing each of %d in turn"
              % (total, len(points)))

        def one(point):
            failing = dict(environment, TANDEMIX_FAIL_ALLOCATION=str(point))
            status, output, errors = run(program, arguments, failing, data)
            fault = check(output)
            if status != 0:
                fault = "status %d" % status
            if fault:
                last = errors.decode(errors="replace").strip().splitlines()
                return "FAIL allocation %d: %s (%s)" % (
                    point, fault, last[-1] if last else "no message")
            return None

        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            failures = [f for f in pool.map(one, points) if f]
        for failure in failures[:40]:
            print(failure)
        print("%d runs, %d failed" % (len(points), len(failures)))
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
