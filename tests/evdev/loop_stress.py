#!/usr/bin/env python3
"""Runs tandemix-evdev over and over, for a few seconds, on streams read
from regular files (every read fills its reader) and from pipes written in
bursts, into regular files, /dev/null and pipes whose readers are fast, slow
or slow with bursts of catching up, and checks that every run ends and
writes what the first run into a file wrote: a loop that stops handling
while records wait stops the run, which is then killed and reported.

    loop_stress.py TANDEMIX_EVDEV [SECONDS]

The streams: mouse motion 8 us apart, as a fast mouse sends it, and right
clicks under the held left button whose chord clicks the middle button
sixteen times with no gap between the clicks, so that the output is far
larger than the input.
"""

import json
import os
import random
import struct
import subprocess
import sys
import tempfile
import threading
import time

RECORD = struct.Struct("qqHHi")
EV_SYN, EV_KEY, EV_REL = 0, 1, 2
BTN_LEFT, BTN_RIGHT = 0x110, 0x111
REL_X, REL_Y = 0, 1
RUN_LIMIT = 5.0         # seconds a run may take before it counts as stopped


def record(time_us, kind, code, value):
    return RECORD.pack(time_us // 1000000, time_us % 1000000, kind, code, value)


def motion_stream(frames):
    parts = []
    for i in range(frames):
        t = 1000000 + i * 8
        parts.append(record(t, EV_REL, REL_X, 1) + record(t, EV_REL, REL_Y, -1)
                     + record(t, EV_SYN, 0, 0))
    return b"".join(parts)


def chord_stream(clicks):
    t = 1000000
    parts = [record(t, EV_KEY, BTN_LEFT, 1), record(t, EV_SYN, 0, 0)]
    for _ in range(clicks):
        for value in (1, 0):
            t += 20000
            parts += [record(t, EV_KEY, BTN_RIGHT, value), record(t, EV_SYN, 0, 0)]
    t += 20000
    parts += [record(t, EV_KEY, BTN_LEFT, 0), record(t, EV_SYN, 0, 0)]
    return b"".join(parts)


def write_pipe(fd, data, rng):
    """Writes data in bursts of random sizes, with short pauses between."""
    view = memoryview(data)
    try:
        while view:
            size = rng.choice((4096, 65536, 1 << 20))
            os.write(fd, view[:size])
            view = view[size:]
            if rng.random() < 0.2:
                time.sleep(rng.random() * 0.002)
    except BrokenPipeError:
        pass
    finally:
        os.close(fd)


def read_pipe(fd, kind, rng, chunks):
    """Reads until the end: fast, slow, or slow with bursts of catching up."""
    while True:
        if kind == "fast":
            size = 1 << 20
        else:
            size = rng.choice((24, 512, 4096))
            if kind == "bursts" and rng.random() < 0.05:
                size = 1 << 20
            if rng.random() < 0.1:
                time.sleep(rng.random() * 0.001)
        data = os.read(fd, size)
        if not data:
            break
        chunks.append(data)
    os.close(fd)


def run(program, arguments, source, sink, data_path, data, rng, out_path):
    """One run; returns (output bytes or None for /dev/null, status), or
    raises RuntimeError when it did not end in time."""
    threads = []
    chunks = []
    if source == "file":
        stdin = open(data_path, "rb")
        feed = None
    else:
        feed_read, feed_write = os.pipe()
        stdin = feed_read
        feed = feed_write
    if sink == "file":
        stdout = open(out_path, "wb")
    elif sink == "null":
        stdout = open(os.devnull, "wb")
    else:
        drain_read, drain_write = os.pipe()
        stdout = drain_write
    process = subprocess.Popen([program] + arguments, stdin=stdin,
                               stdout=stdout, stderr=subprocess.DEVNULL)
    for end in (stdin, stdout):
        if isinstance(end, int):
            os.close(end)
        else:
            end.close()
    if feed is not None:
        threads.append(threading.Thread(target=write_pipe,
                                        args=(feed, data, random.Random(rng.random()))))
    if sink not in ("file", "null"):
        threads.append(threading.Thread(target=read_pipe,
                                        args=(drain_read, sink, random.Random(rng.random()), chunks)))
    for thread in threads:
        thread.daemon = True
        thread.start()
    try:
        status = process.wait(RUN_LIMIT)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        for thread in threads:
            thread.join(5)
        got = sum(len(c) for c in chunks)
        if sink == "file":
            got = os.path.getsize(out_path)
        raise RuntimeError("did not end within %d s, %d bytes out"
                           % (RUN_LIMIT, got))
    for thread in threads:
        thread.join(RUN_LIMIT)
    if sink == "file":
        with open(out_path, "rb") as out:
            return out.read(), status
    if sink == "null":
        return None, status
    return b"".join(chunks), status


def main():
    program = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 4.0
    seed = int(os.environ.get("TANDEMIX_STRESS_SEED", time.time_ns() % 100000))
    rng = random.Random(seed)
    print("seed %d (TANDEMIX_STRESS_SEED)" % seed)

    with tempfile.TemporaryDirectory(prefix="tandemix-stress-") as folder:
        settings = os.path.join(folder, "chords.json")
        with open(settings, "w") as out:
            json.dump({"cmd": ["PRIMARY_MOUSE_BUTTON", "TERTIARY_MOUSE_BUTTON 16",
                               "KEY__32_1_1_1_\u0001", "SECONDARY_MOUSE_BUTTON",
                               "beep", "beep", "TERTIARY_MOUSE_BUTTON",
                               "SYSMSG_COPY", "SYSMSG_PASTE"],
                       "swallowclick": [False] * 9}, out)
        streams = [
            ("motion", [], motion_stream(300000)),
            ("chords", ["-c", settings, "--click-gap", "0"], chord_stream(6000)),
        ]
        out_path = os.path.join(folder, "out")
        ways = [(source, sink) for source in ("file", "pipe")
                for sink in ("file", "null", "fast", "slow", "bursts")]

        failures = 0
        runs = 0
        start = time.monotonic()
        references = {}
        for name, arguments, data in streams:
            with open(os.path.join(folder, name + ".raw"), "wb") as out:
                out.write(data)
            try:
                expected, status = run(program, arguments, "file", "file",
                                       os.path.join(folder, name + ".raw"),
                                       data, rng, out_path)
            except RuntimeError as error:
                print("FAIL %s from a file into a file: %s" % (name, error))
                return 1
            if status != 0 or len(expected) < len(data) // 2:
                print("FAIL %s: the first run ended with status %d and %d "
                      "bytes out" % (name, status, len(expected)))
                return 1
            references[name] = expected
        # Each way once, then ways at random for the time left.
        plan = [(stream, way) for stream in streams for way in ways]
        while plan or time.monotonic() - start < seconds:
            if plan:
                (name, arguments, data), (source, sink) = plan.pop(0)
            else:
                name, arguments, data = rng.choice(streams)
                source, sink = rng.choice(ways)
            runs += 1
            what = "%s from a %s into %s" % (name, source, sink)
            try:
                got, status = run(program, arguments, source, sink,
                                  os.path.join(folder, name + ".raw"), data,
                                  rng, out_path)
            except RuntimeError as error:
                print("FAIL %s: %s" % (what, error))
                failures += 1
                continue
            if status != 0:
                print("FAIL %s: status %d" % (what, status))
                failures += 1
            elif got is not None and got != references[name]:
                print("FAIL %s: %d bytes out, not the %d of the first run"
                      % (what, len(got), len(references[name])))
                failures += 1
        print("%d runs in %.1f s, %d failed" % (runs, time.monotonic() - start,
                                                 failures))
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
