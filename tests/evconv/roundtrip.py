# Copyright 2026, Tandemix developers.
# Distributed under the terms of the MIT License.
"""A real recording made with evemu-record, text -> raw -> text -> raw:
every event comes through with every field, the text is the one
evemu-record writes, and the second raw stream is the first.

Usage: roundtrip.py TANDEMIX-EVCONV RECORDING
Exits 77 (skipped) when the recording is not there."""

import os
import sys

import evemu_reference as ref


def main():
    tool, recording = sys.argv[1:3]
    if not os.path.exists(recording):
        print(f"skipped: {recording} is not there")
        return 77
    with open(recording, "rb") as file:
        original = file.read()
    expected = ref.read_text(original.decode())
    assert len(expected) > 1000, len(expected)

    to_raw = ref.run(tool, ["to-raw", recording])
    assert to_raw.returncode == 0 and to_raw.stderr == b"", to_raw
    assert ref.unpack(to_raw.stdout) == expected

    to_text = ref.run(tool, ["to-text"], to_raw.stdout)
    assert to_text.returncode == 0 and to_text.stderr == b"", to_text
    lines = to_text.stdout.decode().splitlines()
    assert len(lines) == len(expected), (len(lines), len(expected))
    assert ref.read_text(to_text.stdout.decode()) == expected

    reference = ref.libevemu_text(expected)
    if reference is not None:
        assert to_text.stdout == reference, "differs from libevemu's text"
    else:
        print("libevemu is not installed: its text not compared")

    again = ref.run(tool, ["to-raw", "-"], to_text.stdout)
    assert again.returncode == 0 and again.stderr == b"", again
    assert again.stdout == to_raw.stdout

    print(f"{len(expected)} events of {os.path.basename(recording)} "
          "came through unchanged")
    return 0


if __name__ == "__main__":
    sys.exit(main())
