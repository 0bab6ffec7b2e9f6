#!/usr/bin/env python3
# Writes seeds for tandemix_evdev_fuzzer from evemu text streams: each stream
# becomes one seed as it is and one with Option held (see the layout in
# fuzz/EvdevFuzzer.cpp). Records the fuzzer's tables cannot express are left
# out.
#
#     evdev_seeds.py SEED_DIR STREAM.events...

import os
import re
import struct
import sys

TYPES = [0, 1, 2, 4, 3, 17]            # EV_SYN EV_KEY EV_REL EV_MSC EV_ABS EV_LED
CODES = {
    0: [0, 0, 0, 3, 1],                # SYN_REPORT (three times) SYN_DROPPED SYN_CONFIG
    1: [0x110, 0x111, 0x112, 0x113, 0x114, 42, 54, 29, 97, 56, 100, 125, 126,
        30, 47],
    2: [0, 1, 8, 11, 6, 12, 7],
    4: [4],
}
EVENT = re.compile(r"^E:\s+(\d+)\.(\d+)\s+([0-9a-fA-F]+)\s+([0-9a-fA-F]+)\s+(-?\d+)")


def seed(lines, option):
    data = bytearray([0])              # no settings
    data += bytes([1 if option else 0, 7])
    previous = None
    for line in lines:
        match = EVENT.match(line)
        if not match:
            continue
        time = int(match[1]) * 1000000 + int(match[2])
        kind, code, value = int(match[3], 16), int(match[4], 16), int(match[5])
        if kind not in CODES or code not in CODES[kind]:
            continue
        # The type selector's high bits say what the step is: microseconds
        # forward, milliseconds forward, microseconds back.
        step = 0 if previous is None else time - previous
        mode = 0
        if step < 0:
            mode, step = 2, min(65535, -step)
        elif step > 65535:
            mode, step = 1, min(65535, step // 1000)
        previous = time
        data += bytes([TYPES.index(kind) | mode << 6, CODES[kind].index(code)])
        data += struct.pack("<iH", value, step)
    return bytes(data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for path in sys.argv[2:]:
        with open(path) as stream:
            lines = stream.readlines()
        name = os.path.splitext(os.path.basename(path))[0]
        for option in (False, True):
            target = os.path.join(folder, "%s%s" % (name, "-option" if option else ""))
            with open(target, "wb") as out:
                out.write(seed(lines, option))


if __name__ == "__main__":
    main()
