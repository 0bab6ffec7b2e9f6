# Copyright 2026, Tandemix developers.
# Distributed under the terms of the MIT License.
"""tandemix-evconv to-text writes what libevemu's own writer, the one
evemu-record uses, writes of the same raw events: random events of every
type, codes libevdev has names for and others, values of any size, time
going forwards and back, and fields no kernel sends (negative seconds,
microseconds out of range), since raw input may hold anything. Only
microseconds that do not fit in 32 signed bits, which libevemu cuts to 32
bits, are written whole with their sign instead, so that they read back.

Usage: same_as_libevemu.py TANDEMIX-EVCONV
Exits 77 (skipped) without libevemu."""

import random
import sys

import evemu_reference as ref


def random_events(generator, count):
    events = []
    sec, usec = 1000, 0
    for _ in range(count):
        step = generator.choice([0, 0, 1, 999, 11366, 1000000, -4000000])
        usec += step
        sec, usec = sec + usec // 1000000, usec % 1000000
        sec = max(sec, 0)
        type_ = generator.choice([0, 0, 1, 2, 2, 3, 4, 5, 0x11, 0x14, 0x15,
                                  0x1f, 0x20, generator.randrange(0x10000)])
        code = generator.choice([0, 1, 2, 3, 8, 0xb, 0x110, 0x2ff, 0x300,
                                 generator.randrange(0x300),
                                 generator.randrange(0x10000)])
        value = generator.choice([0, 1, -1, 2, 120, -13, 589825,
                                  2147483647, -2147483648,
                                  generator.randrange(-2**31, 2**31)])
        event_sec, event_usec = sec, usec
        odd = generator.randrange(50)
        if odd == 0:
            event_sec = -generator.randrange(1, 2**40)
        elif odd == 1:
            event_usec = generator.choice([1000000, 2**40, -1, -999999])
        elif odd == 2:
            event_sec = generator.randrange(2**63)
        events.append((event_sec, event_usec, type_, code, value))
    return events


def main():
    tool = sys.argv[1]
    events = random_events(random.Random(20260101), 20000)
    reference = ref.libevemu_text(events)
    if reference is None:
        print("skipped: libevemu is not installed")
        return 77
    result = ref.run(tool, ["to-text"], ref.pack(events))
    assert result.returncode == 0 and result.stderr == b"", result
    ours = result.stdout.splitlines(keepends=True)
    theirs = reference.splitlines(keepends=True)
    for number, (line, expected) in enumerate(zip(ours, theirs), 1):
        sec, usec = events[number - 1][:2]
        if not -2**31 <= usec < 2**31:
            cut = b"E: %d.%06d " % (sec % 2**64, usec % 2**32)
            assert expected.startswith(cut), (expected, cut)
            expected = b"E: %d.%+d " % (sec % 2**64, usec) + expected[len(cut):]
        assert line == expected, (number, events[number - 1], line, expected)
    assert len(ours) == len(theirs), (len(ours), len(theirs))
    print(f"{len(events)} events written as libevemu writes them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
