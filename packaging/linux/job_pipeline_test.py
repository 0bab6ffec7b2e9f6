#!/usr/bin/env python3
# Copyright 2026, Tandemix developers.
# Distributed under the terms of the MIT License.
"""Runs the pipelines of a keyboard-and-mouse udevmon job file with Debian's
real mux and plugins (caps2esc) and the built tandemix-evdev: what the job
would grab is fed through pipes in place of "interception -g", and what
would go to uinput is read back.

    job_pipeline_test.py JOB-FILE BUILT-EVDEV INSTALLED-EVDEV SYSCONF-DIR

The steps press Caps Lock alone (caps2esc makes it Escape), then hold it
with A pressed (caps2esc makes it Control) while the mouse's wheel turns:
Tandemix gives that notch the Control factor. Exits 77 (skipped) when mux
or caps2esc is not installed or no muxer can be made."""

import os
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time

import yaml

SKIPPED = 77
RECORD = struct.Struct("qqHHi")
EV_SYN, EV_KEY, EV_REL = 0, 1, 2
KEY_ESC, KEY_LEFTCTRL, KEY_A, KEY_CAPSLOCK = 1, 29, 30, 58
REL_WHEEL, REL_WHEEL_HI_RES = 8, 11


def frame(time, *events):
    data = b"".join(RECORD.pack(1, time, t, c, v) for t, c, v in events)
    return data + RECORD.pack(1, time, EV_SYN, 0, 0)


def pipelines(path):
    """The reader's, the keyboard's and the mouse's pipelines of the job
    file, each as the job runs it once its checks have passed, with the
    job's options in place."""
    with open(path) as file:
        jobs = yaml.safe_load(file)
    found = {}
    for job in jobs:
        if "JOB" not in job:
            continue
        options = re.match(r'^options="([^"]*)";', job["JOB"])[1]
        pipeline = re.search(r".*; then (.+); else echo \"[^\"]*\" >&2; fi$",
                             job["JOB"])[1].replace("$options", options)
        link = job.get("DEVICE", {}).get("LINK", "")
        kind = ("keyboard" if "KEYBOARD" in link else
                "mouse" if "MOUSE" in link else "reader")
        found[kind] = pipeline
    return found


def main():
    job_file, evdev, installed, sysconf = sys.argv[1:5]
    for program in ("mux", "caps2esc"):
        if shutil.which(program) is None:
            print(f"{program} is not installed")
            return SKIPPED
    name = "tandemix-job-test-%d" % os.getpid()
    if subprocess.run(["mux", "-c", name]).returncode != 0:
        print("mux cannot make a muxer here")
        return SKIPPED

    folder = tempfile.mkdtemp()
    settings = os.path.join(folder, "settings.json")
    with open(settings, "w") as file:
        file.write('{"factorsforwheel": true, "factorY": [0.1, 1]}\n')

    def adapt(pipeline):
        pipeline = pipeline.replace(f"{sysconf}/settings.json", settings)
        pipeline = pipeline.replace(installed, evdev)
        pipeline = pipeline.replace("interception -g $DEVNODE", "cat")
        pipeline = re.sub(r"mux (-[io]) tandemix", rf"mux \1 {name}",
                          pipeline)
        return re.sub(r" \| uinput .*$", "", pipeline)

    jobs = {kind: adapt(p) for kind, p in pipelines(job_file).items()}
    failures = []
    processes = []
    try:
        reader = subprocess.Popen(["sh", "-c", jobs["reader"]],
                                  stdout=subprocess.PIPE,
                                  start_new_session=True)
        processes.append(reader)
        writers = {}
        for kind in ("keyboard", "mouse"):
            writers[kind] = subprocess.Popen(["sh", "-c", jobs[kind]],
                                             stdin=subprocess.PIPE,
                                             start_new_session=True)
            processes.append(writers[kind])
        data = b""
        got = []

        def step(kind, data_in, wanted, what):
            nonlocal data
            writers[kind].stdin.write(data_in)
            writers[kind].stdin.flush()
            deadline = time.monotonic() + 5
            start = len(got)
            while time.monotonic() < deadline and got[start:] != wanted:
                ready, _, _ = select.select([reader.stdout], [], [], 0.05)
                if ready:
                    chunk = os.read(reader.stdout.fileno(), 65536)
                    if not chunk:
                        break
                    data += chunk
                    while len(data) >= RECORD.size:
                        record = RECORD.unpack_from(data)[2:]
                        data = data[RECORD.size:]
                        if record[0] != EV_SYN:
                            got.append(record)
            if got[start:] != wanted:
                failures.append(f"{what}: expected {wanted}, got {got[start:]}")

        step("keyboard", frame(0, (EV_KEY, KEY_CAPSLOCK, 1))
             + frame(1, (EV_KEY, KEY_CAPSLOCK, 0)),
             [(EV_KEY, KEY_ESC, 1), (EV_KEY, KEY_ESC, 0)],
             "Caps Lock tapped is Escape")
        step("keyboard", frame(2, (EV_KEY, KEY_CAPSLOCK, 1))
             + frame(3, (EV_KEY, KEY_A, 1)),
             [(EV_KEY, KEY_LEFTCTRL, 1), (EV_KEY, KEY_A, 1)],
             "Caps Lock held with a key is Control")
        step("mouse", frame(4, (EV_REL, REL_WHEEL, 1)),
             [(EV_REL, REL_WHEEL, 1), (EV_REL, REL_WHEEL_HI_RES, 120)],
             "a notch with that Control takes the Control factor")
        step("keyboard", frame(5, (EV_KEY, KEY_A, 0))
             + frame(6, (EV_KEY, KEY_CAPSLOCK, 0)),
             [(EV_KEY, KEY_A, 0), (EV_KEY, KEY_LEFTCTRL, 0)],
             "both let go")
        step("mouse", frame(7, (EV_REL, REL_WHEEL, 1)),
             [(EV_REL, REL_WHEEL_HI_RES, 12)], "a notch without Control")
    finally:
        for process in processes:
            try:
                os.killpg(process.pid, 15)
            except OSError:
                pass
            process.wait()
        shutil.rmtree(folder, ignore_errors=True)
        try:
            os.unlink("/dev/shm/" + name)
        except OSError:
            pass

    for failure in failures:
        print(failure)
    if not failures:
        print(f"{job_file}: the pipelines carry caps2esc's keys to Tandemix")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
