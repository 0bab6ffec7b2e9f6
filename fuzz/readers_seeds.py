#!/usr/bin/env python3
"""Writes seed inputs for tandemix_readers_fuzzer (see fuzz/ReadersFuzzer.cpp)
from the golden traces and settings files, one file per seed:

  - every trace, whole, as trace lines (first byte 0);
  - every event of the expected jsonl output ("in" and each of "out") as a
    trace line of its own, which is what the tool writes;
  - every settings file (first byte 1);
  - a few byte strings for the settings and event writers (2 and 3);
  - every trace again, read whole through the line reader, with the longest
    line the tool reads and with short ones (4);
  - every settings file again, read from a file, as it is and stretched to
    the largest size read and a byte beyond, and in place of a device (5);
  - every evemu stream (.events), as text and as the raw records of its
    events (6);
  - every trace again, through the input server model with a filter that
    fails now and then, with memory enough and short (7).

    readers_seeds.py OUTPUT_DIR FILE...
"""

import json
import os
import struct
import sys


def write(output, name, kind, data):
    with open(os.path.join(output, name), "wb") as file:
        file.write(bytes([kind]) + data)


def raw_records(text):
    """The events of evemu text as struct input_event records."""
    records = b""
    for line in text.decode("utf-8", "replace").splitlines():
        fields = line.split()
        if len(fields) < 5 or fields[0] != "E:" or "." not in fields[1]:
            continue
        seconds, microseconds = fields[1].split(".", 1)
        try:
            records += struct.pack("=qqHHi", int(seconds), int(microseconds),
                                   int(fields[2], 16), int(fields[3], 16),
                                   int(fields[4]))
        except (ValueError, struct.error):
            continue
    return records


def main():
    output = sys.argv[1]
    os.makedirs(output, exist_ok=True)
    for path in sys.argv[2:]:
        base = os.path.basename(path)
        with open(path, "rb") as file:
            data = file.read()
        if base.endswith(".expected.jsonl"):
            for number, line in enumerate(data.decode("utf-8").splitlines()):
                record = json.loads(line)
                # Only the lines of events: --views ends with a summary.
                if "in" not in record:
                    continue
                for index, event in enumerate([record["in"]] + record["out"]):
                    write(output, "event-%s-%d-%d" % (base, number, index), 0,
                        json.dumps(event).encode("utf-8"))
        elif base.endswith(".jsonl"):
            write(output, "trace-" + base, 0, data)
            write(output, "trace-read-" + base, 4, b"\x00" + data)
            write(output, "trace-read-short-" + base, 4, b"\xc0" + data)
            write(output, "trace-model-failing-" + base, 7, b"\xff\x23" + data)
            write(output, "trace-model-short-memory-" + base, 7,
                  b"\x01\x4f" + data)
        elif base.endswith(".events"):
            write(output, "evemu-text-" + base, 6, b"\x3f" + data)
            write(output, "evemu-raw-" + base, 6, b"\x17" + raw_records(data))
        elif base.endswith(".json"):
            write(output, "settings-" + base, 1, data)
            for size in [0x00, 0x7c, 0xbf, 0xc0, 0xc1]:
                write(output, "settings-file-%02x-%s" % (size, base), 5,
                      bytes([size]) + data)
    write(output, "settings-writer-zeros", 2, bytes(64))
    write(output, "settings-writer-text", 2,
        b"\x00\x00\x80\x3f" * 4 + bytes(16) + b"\x05SYSMSG_COPY" * 9)
    write(output, "event-writer-zeros", 3, bytes(32))
    write(output, "event-writer-fields", 3,
        b"\x4e\x44\x4d\x5f\x06" + bytes(range(1, 120)))


if __name__ == "__main__":
    main()
