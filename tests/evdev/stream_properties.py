#!/usr/bin/env python3
# Whole recordings through tandemix-evdev, checked against what must hold
# whatever the recording holds:
#   unchanged  the stream, less MSC_SCAN and key repeats, comes out exactly
#              as it went in (a stream of nothing but motion, with the
#              built-in settings)
#   option     with Option held from the start the filter steps aside:
#              the stream comes out as it went in, less MSC_SCAN and key
#              repeats (the virtual device makes its own), with
#              the hi-res count added to every wheel notch of a mouse
#              that has none
#
#     stream_properties.py EVCONV EVDEV unchanged|option RECORDING
#
# Exits 77 (skipped) when the recording is missing.

import os
import re
import struct
import subprocess
import sys

SKIPPED = 77
RECORD = struct.Struct("qqHHi")
EV_SYN, EV_KEY, EV_REL, EV_MSC = 0, 1, 2, 4
MSC_SCAN, KEY_LEFTMETA = 4, 125
REL_HWHEEL, REL_WHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES = 6, 8, 11, 12
HI_RES_OF = {REL_WHEEL: REL_WHEEL_HI_RES, REL_HWHEEL: REL_HWHEEL_HI_RES}


def records(data):
    return [RECORD.unpack_from(data, i) for i in range(0, len(data), RECORD.size)]


def pack(events):
    return b"".join(RECORD.pack(*event) for event in events)


def frames(events):
    frame = []
    for event in events:
        frame.append(event)
        if event[2] == EV_SYN and event[3] == 0:
            yield frame
            frame = []
    if frame:
        yield frame


def with_hi_res(events):
    out = []
    for frame in frames(events):
        codes = {(e[2], e[3]) for e in frame}
        for event in frame:
            out.append(event)
            sec, usec, kind, code, value = event
            if kind == EV_REL and code in HI_RES_OF \
                    and (EV_REL, HI_RES_OF[code]) not in codes:
                out.append((sec, usec, EV_REL, HI_RES_OF[code], value * 120))
    return out


def without_repeats(events):
    """The events less key repeats, and less the frames that had nothing
    else."""
    kept = []
    frame = []
    repeats = False
    for event in events:
        if event[2] == EV_KEY and event[4] == 2:
            repeats = True
            continue
        if event[2] == EV_SYN and event[3] == 0:
            if frame or not repeats:
                kept.extend(frame + [event])
            frame = []
            repeats = False
            continue
        frame.append(event)
    return kept + frame


def main():
    evconv, evdev, mode, recording = sys.argv[1:5]
    if not os.path.exists(recording):
        print("%s is missing" % recording)
        return SKIPPED

    raw = subprocess.run([evconv, "to-raw", recording], check=True,
                         stdout=subprocess.PIPE).stdout
    events = without_repeats([e for e in records(raw)
                              if not (e[2] == EV_MSC and e[3] == MSC_SCAN)])
    if mode == "option":
        sec, usec = events[0][0], events[0][1]
        down = [(sec, usec, EV_KEY, KEY_LEFTMETA, 1), (sec, usec, EV_SYN, 0, 0)]
        last = events[-1]
        up = [(last[0], last[1], EV_KEY, KEY_LEFTMETA, 0),
              (last[0], last[1], EV_SYN, 0, 0)]
        stream = down + events + up
        expected = down + with_hi_res(events) + up
    else:
        stream = events
        expected = events

    result = subprocess.run([evdev], input=pack(stream), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    got = records(result.stdout)
    # The line it says at start, with what it runs with, is always there.
    errors = b"\n".join(line for line in result.stderr.split(b"\n")
                        if not re.match(rb"tandemix-evdev: version [0-9][^;]*; settings ",
                                        line))
    if result.returncode != 0 or errors:
        print("tandemix-evdev failed (%d): %s" % (result.returncode,
                                                 errors.decode()))
        return 1
    if got != expected:
        for index, (a, b) in enumerate(zip(expected, got)):
            if a != b:
                print("record %d: expected %s, got %s" % (index, a, b))
                break
        print("expected %d records, got %d" % (len(expected), len(got)))
        return 1
    print("%d records came out as they must" % len(got))
    return 0


if __name__ == "__main__":
    sys.exit(main())
