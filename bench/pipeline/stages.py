#!/usr/bin/env python3
# Instructions a frame of tandemix-evdev by stage, from a callgrind run of a
# build with debug information (-g; optimised at link time or not): each
# instruction counts in the stage of the source file it was compiled from,
# wherever the compiler inlined it, and the code of a header shared by all
# (the C++ library's, InputRecords.h) in the stage of the function it ran
# in. A run with no input, given as well, is taken off: its start-up and
# end.
#
#     stages.py FRAMES RUN.out [EMPTY.out]
#
# The stages: framing (Framer, Frame), device events (MouseDevice), model
# (the input server model, EventBatch), filter (the add-on's own code),
# messages (the stand-in BMessage and BList it builds and reads events
# with), translation (EventTranslator and the wheel), output queue,
# pipeline (Pipeline, KeptClick: what ties the stages together), loop and
# I/O, and the rest (the C library, start-up).

import re
import subprocess
import sys

STAGES = ["framing", "device events", "model", "filter", "messages",
          "translation", "output queue", "pipeline", "loop, I/O", "rest"]

FILES = [
    (r"src/evdev/Framer\.|src/evdev/Frame\.", "framing"),
    (r"src/evdev/MouseDevice\.", "device events"),
    (r"src/host/", "model"),
    (r"src/filter/platform/", "messages"),
    (r"src/filter/", "filter"),
    (r"src/evdev/(EventTranslator|WheelAxis|WheelReceiver)\.", "translation"),
    (r"src/evdev/(OutputQueue|RecordRun)\.", "output queue"),
    (r"src/evdev/(Pipeline|KeptClick)\.", "pipeline"),
    (r"src/evdev/(EventLoop|RawEventReader|NonBlockingWriter|MessageLog|"
     r"ActivityLog|SteadyClock)\.", "loop, I/O"),
]

CLASSES = [
    ("Framer::", "framing"), ("Frame::", "framing"),
    ("FrameRecords::", "framing"),
    ("MouseDevice::", "device events"),
    ("InputServerModel::", "model"), ("EventBatch::", "model"),
    ("WheelEnhanceFilter::", "filter"),
    ("BMessage::", "messages"), ("BList::", "messages"),
    ("EventTranslator::", "translation"), ("WheelAxis::", "translation"),
    ("WheelReceiver::", "translation"),
    ("OutputQueue::", "output queue"), ("RecordRun::", "output queue"),
    ("Pipeline::", "pipeline"), ("KeptClick::", "pipeline"),
    ("EventLoop::", "loop, I/O"), ("RawEventReader::", "loop, I/O"),
    ("NonBlockingWriter::", "loop, I/O"),
]


def stage_of(path, function):
    for pattern, stage in FILES:
        if re.search(pattern, path):
            return stage
    for prefix, stage in CLASSES:
        if function.startswith(prefix):
            return stage
    return "rest"


def costs(path):
    text = subprocess.run(["callgrind_annotate", "--threshold=100", "--auto=no", path],
                          capture_output=True, text=True, check=True).stdout
    totals = dict.fromkeys(STAGES, 0)
    line = re.compile(r"^\s*([\d,]+)\s+\([^)]*\)\s+(.*?):(.*)$")
    for entry in text.splitlines():
        match = line.match(entry)
        if not match or match.group(2).startswith("PROGRAM TOTALS"):
            continue
        function = re.sub(r"\s+\[[^]]*\]$", "", match.group(3))
        totals[stage_of(match.group(2), function)] += int(
            match.group(1).replace(",", ""))
    return totals


def main():
    frames = int(sys.argv[1])
    run = costs(sys.argv[2])
    if len(sys.argv) > 3:
        empty = costs(sys.argv[3])
        run = {stage: run[stage] - empty[stage] for stage in STAGES}
    print("| " + " | ".join(["whole"] + STAGES) + " |")
    print("|" + "---:|" * (len(STAGES) + 1))
    print("| " + " | ".join("%.0f" % (value / frames) for value in
                            [sum(run.values())] + [run[s] for s in STAGES])
          + " |")


if __name__ == "__main__":
    main()
