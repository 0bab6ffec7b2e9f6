# Copyright 2026, Tandemix developers.
# Distributed under the terms of the MIT License.
"""Checks the Linux packaging files as udevmon and uinput will read them.

The capabilities file must be YAML of the form uinput reads, an EVENTS map
of event type names to lists of code names, and every name must be one
libevdev knows: uinput skips an unknown name without a word, so a typo
would quietly drop a key. With --key-table, every Linux key of the table of
Haiku key codes must be in it. Each udevmon job file must be a list of jobs
with known event names in their matchers, run Debian's "interception" (not
"intercept"), give tandemix-evdev its options in one variable that holds
an installed settings file, check with those very options, and start
nothing once tandemix-evdev is gone or says its options or files are unfit,
with a message that names Tandemix (each job is run through sh with
stand-ins for the programs: with everything fit, without tandemix-evdev,
and with its check failing). The jobs of one combined device have the same
options.

With --run-evdev, each job also runs with that tandemix-evdev and a wrong
option, and must grab nothing; and the step of a job file's comments that
describes the combined device runs with a stand-in for uinput: it must
stop, keep the old description and leave no new file behind when uinput
fails or writes no mouse.

Usage: check_packaging.py --capabilities FILE [--key-table TSV]
    [--sysconf-dir DIR --evdev PATH [--run-evdev PATH] JOB-FILE...]
Exits 77 (skipped) when the key table is not there."""

import argparse
import ctypes
import os
import re
import subprocess
import sys
import tempfile

import yaml

_libevdev = ctypes.CDLL("libevdev.so.2")
_libevdev.libevdev_event_type_from_name.argtypes = [ctypes.c_char_p]
_libevdev.libevdev_event_code_from_name.argtypes = [ctypes.c_uint,
                                                    ctypes.c_char_p]

REQUIRED = {
    "EV_REL": ["REL_WHEEL", "REL_HWHEEL", "REL_WHEEL_HI_RES",
               "REL_HWHEEL_HI_RES"],
    "EV_KEY": ["KEY_LEFTSHIFT", "KEY_RIGHTSHIFT", "KEY_LEFTCTRL",
               "KEY_RIGHTCTRL", "KEY_LEFTALT", "KEY_RIGHTALT",
               "KEY_LEFTMETA", "KEY_RIGHTMETA", "KEY_X", "KEY_C", "KEY_V",
               "KEY_CUT", "KEY_COPY", "KEY_PASTE", "BTN_LEFT", "BTN_RIGHT",
               "BTN_MIDDLE"],
}

errors = []


def fail(message):
    errors.append(message)


def event_type(name):
    return _libevdev.libevdev_event_type_from_name(name.encode())


def check_codes(where, type_name, names):
    """Names of one event type; nested lists are sets that udevmon matches
    all of."""
    number = event_type(type_name)
    if number < 0:
        fail(f"{where}: {type_name} is no event type")
        return
    for name in names:
        if isinstance(name, list):
            check_codes(where, type_name, name)
        elif not isinstance(name, str) or _libevdev.libevdev_event_code_from_name(
                number, name.encode()) < 0:
            fail(f"{where}: {name!r} is no {type_name} code")


def load(path):
    with open(path) as file:
        return yaml.safe_load(file)


def check_capabilities(path):
    document = load(path)
    if not isinstance(document, dict) or set(document) != {"EVENTS"}:
        fail(f"{path}: expected a map with EVENTS alone")
        return {}
    events = document["EVENTS"]
    if not isinstance(events, dict):
        fail(f"{path}: EVENTS is no map of event types")
        return {}
    for type_name, names in events.items():
        if not isinstance(names, list) or any(isinstance(n, list)
                                              for n in names):
            fail(f"{path}: {type_name} is no plain list of codes")
            continue
        check_codes(path, type_name, names)
        duplicates = sorted({n for n in names if names.count(n) > 1})
        if duplicates:
            fail(f"{path}: {type_name} names {', '.join(duplicates)} twice")
    for type_name, names in REQUIRED.items():
        missing = [n for n in names if n not in events.get(type_name, [])]
        if missing:
            fail(f"{path}: {type_name} lacks {', '.join(missing)}")
    return events


def check_key_table(path, events):
    keys = events.get("EV_KEY", [])
    rows = 0
    with open(path) as file:
        for line in file:
            fields = line.rstrip("\n").split("\t")
            if line.startswith("#") or fields[0] == "haiku_key":
                continue
            if len(fields) < 3:
                fail(f"{path}: malformed row {line!r}")
                continue
            rows += 1
            if fields[2] not in keys:
                fail(f"capabilities lack {fields[2]} (Haiku key {fields[0]})")
    if rows < 100:
        fail(f"{path}: only {rows} keys")


# A job runs its pipeline only while tandemix-evdev is installed and says
# that what the pipeline needs is fit (its options, the settings load, the
# device description has the mouse in it), so that a copy left in udevmon.d
# after the package is gone, or a job short of a file or with a wrong
# option, grabs no device: udevmon would start the pipeline anyway, and
# interception would hold the device while nothing sends its events on. The
# options are one variable, which the check and the pipeline both take.
GUARD = re.compile(r'^options="(?P<options>[^"$`\\]*)"; '
                   r'if \[ ! -x (?P<program>\S+) \]; then '
                   r'echo "(?P<missing>[^"]+)" >&2; '
                   r'elif (?P<check>(?P=program) \$options '
                   r'(--check|--check-device \S+)); '
                   r'then (?P<pipeline>.+); '
                   r'else echo "(?P<unfit>[^"]+)" >&2; fi$')


def check_pipeline(path, pipeline, options, sysconf_dir, evdev):
    if re.search(r"(^|\|)\s*intercept\s", pipeline):
        fail(f"{path}: Debian names intercept interception: {pipeline}")
    if not pipeline.startswith(("interception -g $DEVNODE |", "mux -i ")):
        fail(f"{path}: the job reads no device: {pipeline}")
    if not re.fullmatch(re.escape(f"-c {sysconf_dir}/")
                        + r"settings[\w-]*\.json", options):
        fail(f"{path}: the options are not the installed settings alone: "
             f"{options}")
    if "tandemix-evdev" not in pipeline:
        return
    if not re.search(r"\| " + re.escape(evdev) + r" \$options \|", pipeline):
        fail(f"{path}: tandemix-evdev without the job's options alone: "
             f"{pipeline}")
    if not re.search(r"\| uinput (-d \$DEVNODE )?-c " + re.escape(
            sysconf_dir) + r"/(capabilities|combined)\.yaml$", pipeline):
        fail(f"{path}: the virtual device lacks the capabilities: "
             f"{pipeline}")


def run_job(command, program, present, fit=True):
    """Runs a job's command as udevmon does, through sh -c, with stand-ins
    for the programs it starts (tandemix-evdev --check says the files are
    fit, or not). Returns the names of the programs that started and what
    the command wrote on standard error."""
    with tempfile.TemporaryDirectory() as directory:
        stubs = os.path.join(directory, "stubs")
        os.mkdir(stubs)
        log = os.path.join(directory, "started")
        standIn = os.path.join(directory, "bin", "tandemix-evdev")
        names = ["interception", "mux", "uinput", "caps2esc"]
        if present:
            os.mkdir(os.path.dirname(standIn))
        for name in names + (["tandemix-evdev"] if present else []):
            stub = standIn if name == "tandemix-evdev" else os.path.join(
                stubs, name)
            with open(stub, "w") as file:
                file.write('#!/bin/sh\n'
                           'case " $* " in *" --check"*)\n'
                           '  echo "$*" >> "$STARTED.checks"\n'
                           '  [ -z "$UNFIT" ] && exit 0\n'
                           '  echo "tandemix-evdev: unfit" >&2; exit 1;;\n'
                           'esac\n'
                           'echo "${0##*/}" >> "$STARTED"\n'
                           'echo "${0##*/} $*" >> "$STARTED.runs"\n'
                           "exec cat\n")
            os.chmod(stub, 0o755)
        environment = {"PATH": stubs + ":/usr/bin:/bin", "STARTED": log,
                       "DEVNODE": "/dev/input/event99"}
        if not fit:
            environment["UNFIT"] = "1"
        result = subprocess.run(["/bin/sh", "-c",
                                 command.replace(program, standIn)],
                                env=environment, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=10)
        started = []
        if os.path.exists(log):
            with open(log) as file:
                started = file.read().split()
        arguments = {}
        for kind in ("checks", "runs"):
            if os.path.exists(f"{log}.{kind}"):
                with open(f"{log}.{kind}") as file:
                    arguments[kind] = file.read().splitlines()
        run_job.arguments = arguments
        return started, result.stderr


def check_job_runs(path, command, program, pipeline, options):
    started, errors = run_job(command, program, True)
    wanted = sorted({pipeline.split()[0]}
                    | ({"tandemix-evdev"} if program in pipeline else set()))
    if not set(wanted) <= set(started):
        fail(f"{path}: with tandemix-evdev installed the job started "
             f"{sorted(started)}, not {wanted}: {command}")
    if errors:
        fail(f"{path}: with everything fit the job says {errors!r}")
    # The check takes the very options of the pipeline.
    checks = run_job.arguments.get("checks", [])
    runs = [run[len("tandemix-evdev "):]
            for run in run_job.arguments.get("runs", [])
            if run.startswith("tandemix-evdev ")]
    if len(checks) != 1 or not checks[0].startswith(options + " --check"):
        fail(f"{path}: the check does not take the options {options!r}: "
             f"{checks}")
    if program in pipeline and runs != [options]:
        fail(f"{path}: the pipeline's tandemix-evdev takes {runs}, not "
             f"{options!r}")
    started, errors = run_job(command, program, False)
    if started:
        fail(f"{path}: without tandemix-evdev the job still started "
             f"{sorted(started)}: {command}")
    if not re.fullmatch(r"tandemix: \S*tandemix-evdev is not installed[^\n]*"
                        r"\n", errors):
        fail(f"{path}: without tandemix-evdev the job says {errors!r}")
    started, errors = run_job(command, program, True, fit=False)
    if started:
        fail(f"{path}: with the files unfit the job still started "
             f"{sorted(started)}: {command}")
    if not re.fullmatch(r"tandemix-evdev: unfit\ntandemix: [^\n]+\n",
                        errors):
        fail(f"{path}: with the files unfit the job says {errors!r}")


DESCRIPTION = ("NAME: a mouse\nEVENTS:\n  EV_KEY: [KEY_A, BTN_LEFT]\n"
               "  EV_REL: [REL_X, REL_Y, REL_WHEEL]\n")


def check_setup_step(path, sysconf_dir, evdev, run_evdev):
    """Runs the step of a job file's comments that describes the combined
    device ("sudo sh -ec 'uinput -p ... > combined.yaml.new; ...'"), with a
    stand-in for uinput and the built tandemix-evdev: it must fail loudly
    and keep the old file when uinput fails or writes no mouse, and put the
    new description in place otherwise."""
    with open(path) as file:
        steps = [line.strip().lstrip("#").strip() for line in file
                 if "uinput -p" in line and line.startswith("#")]
    if not steps:
        return
    if len(steps) != 1 or not steps[0].startswith("sudo sh -ec '"):
        fail(f"{path}: the setup step is not one sudo sh -ec line: {steps}")
        return
    step = steps[0][len("sudo "):]
    cases = [
        ('echo "open failed: No such file or directory" >&2; exit 1', False,
         "open failed"),
        ("exit 0", False, "is empty"),
        ('printf "NAME: a keyboard\\nEVENTS:\\n  EV_KEY: [KEY_A]\\n"', False,
         "describes no mouse"),
        (f"printf '{DESCRIPTION}'", True, ""),
    ]
    for uinput, good, message in cases:
        with tempfile.TemporaryDirectory() as directory:
            stubs = os.path.join(directory, "stubs")
            os.mkdir(stubs)
            with open(os.path.join(stubs, "uinput"), "w") as file:
                file.write(f"#!/bin/sh\n{uinput}\n")
            os.chmod(os.path.join(stubs, "uinput"), 0o755)
            combined = os.path.join(directory, "combined.yaml")
            with open(combined, "w") as file:
                file.write("OLD\n")
            command = (step.replace(evdev, run_evdev)
                       .replace(sysconf_dir + "/", directory + "/"))
            result = subprocess.run(["/bin/sh", "-c", command],
                                    env={"PATH": stubs + ":/usr/bin:/bin"},
                                    capture_output=True, text=True,
                                    timeout=10)
            with open(combined) as file:
                now = file.read()
            if os.path.exists(combined + ".new"):
                fail(f"{path}: with uinput doing {uinput!r} the setup step "
                     f"leaves combined.yaml.new behind")
            if good and (result.returncode != 0 or now != DESCRIPTION):
                fail(f"{path}: the setup step did not write the description: "
                     f"{result.stderr!r}")
            if not good and (result.returncode == 0 or now != "OLD\n"
                             or message not in result.stderr):
                fail(f"{path}: with uinput doing {uinput!r} the setup step "
                     f"exits {result.returncode}, says {result.stderr!r} and "
                     f"leaves {now!r}")


def check_bad_option(where, command, evdev, run_evdev):
    """Runs a job with the built tandemix-evdev and a wrong option added
    (a misspelt user for --commands-as), settings and description fit: it
    must start nothing and say why."""
    with tempfile.TemporaryDirectory() as directory:
        stubs = os.path.join(directory, "stubs")
        os.mkdir(stubs)
        log = os.path.join(directory, "started")
        for name in ["interception", "mux", "uinput", "caps2esc"]:
            with open(os.path.join(stubs, name), "w") as file:
                file.write(f'#!/bin/sh\necho {name} >> "{log}"\nexec cat\n')
            os.chmod(os.path.join(stubs, name), 0o755)
        with open(os.path.join(directory, "settings.json"), "w") as file:
            file.write("{}\n")
        with open(os.path.join(directory, "combined.yaml"), "w") as file:
            file.write(DESCRIPTION)
        bad = re.sub(r'^options="-c \S+"',
                     f'options="--commands-as no-such-user-alcie -c '
                     f'{directory}/settings.json"', command)
        bad = bad.replace(evdev, run_evdev)
        bad = re.sub(r"\S+/combined\.yaml", f"{directory}/combined.yaml", bad)
        result = subprocess.run(["/bin/sh", "-c", bad],
                                env={"PATH": stubs + ":/usr/bin:/bin",
                                     "DEVNODE": "/dev/input/event99"},
                                stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=10)
        if os.path.exists(log):
            with open(log) as file:
                fail(f"{where}: with a wrong option the job started "
                     f"{file.read().split()}: {command}")
        if not re.fullmatch(r"tandemix-evdev: --commands-as: [^\n]*"
                            r"no-such-user-alcie[^\n]*\n"
                            r"tandemix: so this job grabs nothing[^\n]*\n",
                            result.stderr):
            fail(f"{where}: with a wrong option the job says "
                 f"{result.stderr!r}")


def check_job_file(path, sysconf_dir, evdev, run_evdev=None):
    document = load(path)
    if not isinstance(document, list) or not document:
        fail(f"{path}: expected a list of jobs")
        return
    pipelines = []
    combined = set()
    for index, job in enumerate(document):
        where = f"{path}: job {index + 1}"
        if not isinstance(job, dict) or not ({"JOB", "CMD"} & set(job)):
            fail(f"{where}: has neither JOB nor CMD")
            continue
        unknown = set(job) - {"JOB", "CMD", "DEVICE"}
        if unknown:
            fail(f"{where}: unknown fields {sorted(unknown)}")
        device = job.get("DEVICE", {})
        for type_name, names in device.get("EVENTS", {}).items():
            check_codes(where, type_name, names)
        for field in ["LINK", "NAME"]:
            if field in device:
                re.compile(device[field])
        if "JOB" not in job:
            continue
        commands = job["JOB"]
        for command in commands if isinstance(commands, list) else [commands]:
            if not isinstance(command, str):
                fail(f"{where}: {command!r} is no shell command")
                continue
            guard = GUARD.match(command)
            if not guard or guard["program"] != evdev:
                fail(f"{where}: not guarded as the jobs are (options=...; "
                     f"{evdev} installed, checked with $options): {command}")
                continue
            check_pipeline(path, guard["pipeline"], guard["options"],
                           sysconf_dir, evdev)
            check_job_runs(where, command, evdev, guard["pipeline"],
                           guard["options"])
            pipelines.append(guard["pipeline"])
            if "--check-device" in guard["check"]:
                combined.add(guard["options"])
            if run_evdev:
                check_bad_option(where, command, evdev, run_evdev)
    if not any("tandemix-evdev" in pipeline for pipeline in pipelines):
        fail(f"{path}: no job runs tandemix-evdev")
    # The jobs of one combined device check what its reader runs with.
    if len(combined) > 1:
        fail(f"{path}: the jobs of the combined device have different "
             f"options: {sorted(combined)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--capabilities", required=True)
    parser.add_argument("--key-table")
    parser.add_argument("--sysconf-dir")
    parser.add_argument("--evdev")
    parser.add_argument("--run-evdev", help="a tandemix-evdev to run the "
                        "jobs' setup steps with")
    parser.add_argument("jobs", nargs="*")
    args = parser.parse_args()

    if args.key_table and not os.path.exists(args.key_table):
        print(f"skipped: {args.key_table} is not there")
        return 77
    events = check_capabilities(args.capabilities)
    if args.key_table:
        check_key_table(args.key_table, events)
    for job_file in args.jobs:
        check_job_file(job_file, args.sysconf_dir, args.evdev,
                       args.run_evdev)
        if args.run_evdev:
            check_setup_step(job_file, args.sysconf_dir, args.evdev,
                             args.run_evdev)

    for message in errors:
        print(message)
    if errors:
        return 1
    print("the packaging files read as udevmon and uinput read them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
