#!/usr/bin/env python3
# Writes seeds for tandemix_evdev_loop_fuzzer (see the layout in
# fuzz/EvdevLoopFuzzer.cpp), one for each way the program's loop once hung
# or misbehaved, so that every run starts from them:
#   - nobody reads the output while input keeps coming, then SIGTERM;
#   - -vv while nobody reads the messages;
#   - a FIFO, a folder, a file too large and bad JSON in place of the
#     settings file, each followed by SIGHUP;
#   - the output's reader goes away;
#   - a button and Control held when the kernel drops events;
#   - SIGUSR1 and SIGINT in the middle of clicks;
#   - a full queue taken whole by one write while the reader still held
#     records (the loop then slept for ever): from a regular file into
#     another, chords that click sixteen times with no gaps; and motion
#     through pipes of 1 MiB whose reader catches up in the middle of the
#     loop's handling.
#
#     loop_seeds.py SEED_DIR

import os
import sys

WRITE, MANY, READ, ERRORS, SIGNAL, CLOCK, SETTINGS, CLOSE = 0, 3, 4, 5, 6, 7, 8, 9
CLICKS, CHORDS, CATCH_UP = 10, 11, 12
FILE_INPUT, FILE_OUTPUT, NO_GAPS, LARGE_PIPES = 8, 16, 32, 64
HUP, USR1, TERM, INT = 0, 2, 3, 4
FILE, FIFO, FOLDER, LARGE_OR_BAD = 0, 1, 2, 3


def seed(flags, *ops):
    data = bytearray([0, flags])       # no settings, then the flags byte
    for op in ops:
        data += bytes(op)
    return bytes(data)


SEEDS = {
    "output-not-read": seed(0, *([(MANY, 255, 0, 0)] * 4), (SIGNAL, TERM, 0, 0),
                            *([(CLOCK, 255, 0, 0)] * 5)),
    "messages-not-read": seed(1, *([(MANY, 40, 0, 0)] * 3), (SIGNAL, USR1, 0, 0),
                              (MANY, 40, 0, 0), (ERRORS, 0, 0, 0)),
    "settings-not-a-file": seed(0, (SETTINGS, FIFO, 0, 0), (SIGNAL, HUP, 0, 0),
                                (WRITE, 3, 1, 2), (SETTINGS, FOLDER, 0, 0),
                                (SIGNAL, HUP, 0, 0), (SETTINGS, LARGE_OR_BAD, 0, 0),
                                (SIGNAL, HUP, 0, 0), (SETTINGS, LARGE_OR_BAD, 1, 0),
                                (SIGNAL, HUP, 0, 0), (SETTINGS, FILE, 2, 0),
                                (SIGNAL, HUP, 0, 0), (WRITE, 2, 2, 4)),
    "output-reader-gone": seed(0, (WRITE, 4, 1, 1), (CLOSE, 1, 0, 0),
                               (MANY, 10, 0, 0)),
    # op 0: record kinds from bytes; 1 = EV_KEY with code index 0 (BTN_LEFT)
    # and 4 (KEY_LEFTCTRL), 0 with a multiple of 8 = SYN_DROPPED.
    "lost-releases": seed(0, (WRITE, 0, 1, 0), (WRITE, 0, 1, 4), (WRITE, 0, 0, 0),
                          (WRITE, 0, 2, 0), (READ, 255, 255, 0)),
    # chord 1 (left held, right added) clicks the middle button 16 times.
    "full-queue-from-files": seed(FILE_INPUT | FILE_OUTPUT | NO_GAPS,
                                  (CLICKS, 1, 2, 15), (CHORDS, 0, 255, 0),
                                  (CLOCK, 10, 0, 0)),
    # The output's pipe and the queue fill up, a little is read, and the
    # reader catches up at the first frame handled after that.
    "full-queue-reader-catches-up": seed(LARGE_PIPES, *([(MANY, 255, 0, 0)] * 4),
                                         *([(CLOCK, 0, 1, 0)] * 24),
                                         (CATCH_UP, 0, 0, 0), (READ, 255, 11, 0),
                                         (READ, 255, 255, 0)),
    "signals-mid-clicks": seed(2, (WRITE, 1, 1, 0), (SIGNAL, USR1, 0, 0),
                               (WRITE, 1, 1, 1), (CLOCK, 30, 0, 0),
                               (SIGNAL, INT, 0, 0), (READ, 4, 4, 0)),
}


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
