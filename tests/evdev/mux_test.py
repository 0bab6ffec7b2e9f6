#!/usr/bin/env python3
# tandemix-evdev behind Debian's real mux, as the keyboard-and-mouse udevmon
# job runs it: a keyboard and a mouse write into one muxer, and Control held
# on the keyboard gives the mouse's wheel its second factor. Each step waits
# for its output, so that the two streams interleave in a known order.
#
#     mux_test.py TANDEMIX_EVDEV
#
# Exits 77 (skipped) when mux is not installed or cannot make a muxer.

import os
import select
import shutil
import struct
import subprocess
import sys
import time

SKIPPED = 77
RECORD = struct.Struct("qqHHi")
EV_SYN, EV_KEY, EV_REL = 0, 1, 2
KEY_LEFTCTRL, KEY_A, BTN_MIDDLE = 29, 30, 0x112
REL_X, REL_WHEEL, REL_WHEEL_HI_RES = 0, 8, 11


def frame(time, *events):
    data = b"".join(RECORD.pack(1, time, t, c, v) for t, c, v in events)
    return data + RECORD.pack(1, time, EV_SYN, 0, 0)


class Output:
    def __init__(self, stream):
        self.stream = stream
        self.data = b""

    def records(self, count, timeout=5.0):
        deadline = time.monotonic() + timeout
        while len(self.data) < count * RECORD.size and time.monotonic() < deadline:
            ready, _, _ = select.select([self.stream], [], [], 0.05)
            if ready:
                chunk = os.read(self.stream.fileno(), 65536)
                if not chunk:
                    break
                self.data += chunk
        whole = len(self.data) // RECORD.size * RECORD.size
        return [RECORD.unpack_from(self.data, i)[2:]
                for i in range(0, whole, RECORD.size)]


def main():
    evdev = sys.argv[1]
    if shutil.which("mux") is None:
        print("mux is not installed")
        return SKIPPED
    name = "tandemix-test-%d" % os.getpid()
    if subprocess.run(["mux", "-c", name]).returncode != 0:
        print("mux cannot make a muxer here")
        return SKIPPED

    failures = []
    reader = subprocess.Popen(["sh", "-c", "exec mux -i %s | %s" % (name, evdev)],
                              stdout=subprocess.PIPE, start_new_session=True)
    keyboard = subprocess.Popen(["mux", "-o", name], stdin=subprocess.PIPE)
    mouse = subprocess.Popen(["mux", "-o", name], stdin=subprocess.PIPE)
    output = Output(reader.stdout)
    expected = []

    def step(writer, data, records, what):
        writer.stdin.write(data)
        writer.stdin.flush()
        expected.extend(records)
        got = output.records(len(expected))
        if got != expected:
            failures.append("%s: expected %s, got %s" % (what, expected, got))

    try:
        # A tenth of a notch goes out as half a notch from rest, so that
        # libinput reports it; the rest is taken from the next notch.
        step(mouse, frame(0, (EV_REL, REL_WHEEL, 1)),
             [(EV_REL, REL_WHEEL_HI_RES, 60), (EV_SYN, 0, 0)],
             "a notch without Control")
        step(keyboard, frame(1, (EV_KEY, KEY_LEFTCTRL, 1)),
             [(EV_KEY, KEY_LEFTCTRL, 1), (EV_SYN, 0, 0)], "Control down")
        step(mouse, frame(2, (EV_REL, REL_WHEEL, 1)),
             [(EV_REL, REL_WHEEL, 1), (EV_REL, REL_WHEEL_HI_RES, 72),
              (EV_SYN, 0, 0)], "a notch with Control")
        step(keyboard, frame(3, (EV_KEY, KEY_LEFTCTRL, 0), (EV_KEY, KEY_A, 1)),
             [(EV_KEY, KEY_LEFTCTRL, 0), (EV_KEY, KEY_A, 1), (EV_SYN, 0, 0)],
             "Control up, a key down")
        step(mouse, frame(4, (EV_KEY, BTN_MIDDLE, 1)), [], "the middle button")
        step(mouse, frame(5, (EV_REL, REL_X, 10)),
             [(EV_REL, 6, 1), (EV_REL, 12, 120), (EV_SYN, 0, 0)],
             "a middle-button drag")
    finally:
        for writer in (keyboard, mouse):
            writer.stdin.close()
            writer.wait()
        os.killpg(reader.pid, 15)
        reader.wait()
        # At its end the frontend lets go of what is down: the key.
        expected.extend([(EV_KEY, KEY_A, 0), (EV_SYN, 0, 0)])
        got = output.records(len(expected), timeout=2.0)
        if got[-2:] != expected[-2:]:
            failures.append("at the end: expected %s, got %s"
                            % (expected[-2:], got[-2:]))
        try:
            os.unlink("/dev/shm/" + name)
        except OSError:
            pass

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
