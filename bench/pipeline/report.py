#!/usr/bin/env python3
# Prints the tables of the pipeline benchmark from what bench/pipeline/run.sh
# wrote into its work directory: results.txt (a line of key=value words per
# run), notes.txt, and the workloads' descriptions (motion.txt, session.txt,
# keyboard.txt). Exits 1 when a run lost records or failed.
#
#     report.py WORK_DIR

import os
import re
import statistics
import sys

PROGRAMS = ["cat", "caps2esc", "tandemix-evdev", "before"]
LABELS = {"before": "tandemix-evdev before"}
WORKLOADS = [
    ("motion", "(a) motion"),
    ("wheel", "(d) hi-res wheel"),
    ("drag", "(e) middle drag"),
    ("session", "(b) session mix ¹"),
    ("mux", "(c) session + keyboard via mux ¹ ²"),
]


def parse(line):
    fields = {}
    for word in line.split():
        key, _, value = word.partition("=")
        fields[key] = value
    return fields


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def read_description(path):
    description = {}
    if os.path.exists(path):
        with open(path) as file:
            for line in file:
                key, _, value = line.rstrip("\n").partition("=")
                description[key] = value
    return description


def ratio(value, reference):
    if value is None or not reference:
        return "–"
    return "%.2f" % (value / reference)


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |",
             "|" + "|".join("---" if i < 2 else "---:"
                            for i in range(len(header))) + "|"]
    for row in rows:
        lines.append("| " + " | ".join(row) + " |")
    return "\n".join(lines)


def check(run):
    bytes_out = number(run.get("bytes"))
    expected = number(run.get("expected_bytes"))
    if run.get("status") != "0":
        return "FAILED (status %s)" % run.get("status", "?")
    if expected is not None and expected >= 0 and bytes_out != expected:
        return "LOST %d B" % (expected - bytes_out)
    if run["workload"] == "mux" and run.get("marker") != "1":
        return "NO MARKER"
    return "ok"


def spread(values):
    """The range of the runs over their median, in percent."""
    if len(values) < 2:
        return None
    return (max(values) - min(values)) * 100 / statistics.median(values)


def throughput(runs):
    """Per workload and program: median and best rate, CPU, syscalls."""
    summary = {}
    for run in runs:
        key = (run["workload"], run["program"])
        summary.setdefault(key, []).append(run)
    figures = {}
    for key, group in summary.items():
        records = number(group[0]["in_records"])
        seconds = [number(r.get("seconds")) for r in group]
        seconds = [s for s in seconds if s]
        cpu = [(number(r.get("user_us")) + number(r.get("sys_us"))) * 1000
               / records for r in group
               if number(r.get("user_us")) is not None]
        reads = [number(r.get("syscr")) for r in group]
        writes = [number(r.get("syscw")) for r in group]
        checks = [check(r) for r in group]
        rates = [records / s for s in seconds]
        bytes_out = statistics.median(number(r.get("bytes")) or 0
                                      for r in group)
        figures[key] = {
            "rate": records / statistics.median(seconds) if seconds else None,
            "best": records / min(seconds) if seconds else None,
            "cpu": statistics.median(cpu) if cpu else None,
            "cpu_min": min(cpu) if cpu else None,
            "reads": (statistics.median(reads) * 1000 / records
                      if None not in reads and min(reads) >= 0 else None),
            "writes": (statistics.median(writes) * 1000 / records
                       if None not in writes and min(writes) >= 0 else None),
            "rss": max(number(r.get("maxrss_kib")) or 0 for r in group),
            "out_in": bytes_out / 24 / records,
            "check": ("ok" if all(c == "ok" for c in checks)
                      else "; ".join(sorted(set(c for c in checks
                                                if c != "ok")))),
            "runs": len(group),
            "rate_spread": spread(rates),
            "cpu_spread": spread(cpu),
        }
    return figures


def throughput_table(figures):
    header = ["workload", "X", "Mrec/s median", "Mrec/s best",
              "× caps2esc", "× cat", "CPU ns/rec median", "CPU ns/rec min",
              "CPU × caps2esc", "CPU × cat", "best × caps2esc", "best × cat",
              "CPU min × caps2esc", "CPU min × cat", "× before",
              "CPU × before",
              "rate spread %", "CPU spread %", "reads/1k", "writes/1k",
              "peak RSS KiB", "out/in", "check"]
    rows = []
    for workload, title in WORKLOADS:
        for program in PROGRAMS:
            f = figures.get((workload, program))
            if f is None:
                continue
            peer = figures.get((workload, "caps2esc"), {})
            floor = figures.get((workload, "cat"), {})
            earlier = (figures.get((workload, "before"), {})
                       if program == "tandemix-evdev" else {})

            def fixed(value, digits):
                return "–" if value is None else "%.*f" % (digits, value)

            rows.append([
                title, LABELS.get(program, program),
                fixed(f["rate"] and f["rate"] / 1e6, 3),
                fixed(f["best"] and f["best"] / 1e6, 3),
                ratio(f["rate"], peer.get("rate")),
                ratio(f["rate"], floor.get("rate")),
                fixed(f["cpu"], 1), fixed(f["cpu_min"], 1),
                ratio(f["cpu"], peer.get("cpu")),
                ratio(f["cpu"], floor.get("cpu")),
                ratio(f["best"], peer.get("best")),
                ratio(f["best"], floor.get("best")),
                ratio(f["cpu_min"], peer.get("cpu_min")),
                ratio(f["cpu_min"], floor.get("cpu_min")),
                ratio(f["rate"], earlier.get("rate")),
                ratio(f["cpu"], earlier.get("cpu")),
                fixed(f["rate_spread"], 0), fixed(f["cpu_spread"], 0),
                fixed(f["reads"], 2), fixed(f["writes"], 2),
                "%d" % f["rss"], "%.3f" % f["out_in"], f["check"],
            ])
            title = ""
    return table(header, rows)


def summary_table(figures):
    """For every workload, tandemix-evdev (and the program before) against
    its floor and its peer: the rate and the CPU a record."""
    header = ["workload", "X", "rate × cat", "rate × caps2esc",
              "CPU ns/record", "CPU × cat", "CPU × caps2esc", "rate × before",
              "CPU × before"]
    rows = []
    for workload, title in WORKLOADS:
        floor = figures.get((workload, "cat"), {})
        peer = figures.get((workload, "caps2esc"), {})
        earlier = figures.get((workload, "before"), {})
        for program in ("tandemix-evdev", "before"):
            f = figures.get((workload, program))
            if f is None:
                continue
            against = earlier if program == "tandemix-evdev" else {}
            rows.append([
                title, LABELS.get(program, program),
                ratio(f["rate"], floor.get("rate")),
                ratio(f["rate"], peer.get("rate")),
                "–" if f["cpu"] is None else "%.1f" % f["cpu"],
                ratio(f["cpu"], floor.get("cpu")),
                ratio(f["cpu"], peer.get("cpu")),
                ratio(f["rate"], against.get("rate")),
                ratio(f["cpu"], against.get("cpu")),
            ])
            title = ""
    return table(header, rows)


def strace_table(runs):
    header = ["workload", "X", "records", "read/1k", "write/1k", "poll/1k",
              "all calls/1k"]
    rows = []
    by_key = {(r["workload"], r["program"]): r for r in runs}
    for workload, title in WORKLOADS:
        for program in PROGRAMS:
            run = by_key.get((workload, program))
            if run is None:
                continue
            records = number(run["in_records"])

            def per_thousand(name):
                count = number(run.get(name)) - number(run.get("base_" + name))
                return "%.2f" % (max(count, 0) * 1000 / records)

            rows.append([title, LABELS.get(program, program), "%d" % records,
                         per_thousand("read"), per_thousand("write"),
                         per_thousand("poll"), per_thousand("total")])
            title = ""
    return table(header, rows)


def latency_verdict(run, program):
    records_in = number(run.get("writer_records")) or 0
    records_out = number(run.get("records")) or 0
    scans = number(run.get("writer_scans")) or 0
    if number(run.get("foreign")):
        return "%s records with another stamp" % run["foreign"]
    if program == "cat" and records_out != records_in:
        return "LOST %d records" % (records_in - records_out)
    if program == "caps2esc" and records_out != records_in - scans:
        return "LOST %d records" % (records_in - scans - records_out)
    if not records_out:
        return "NOTHING CAME"
    return "ok"


def latency_table(runs):
    header = ["frames/s", "X", "frames written", "records in → out",
              "p50 µs", "p99 µs", "p99.9 µs", "max µs", "p99 − cat's",
              "late writes", "check"]
    rows = []
    for rate in ("1000", "8000"):
        group = {r["program"]: r for r in runs if r["rate"] == rate}
        cat_p99 = number(group.get("cat", {}).get("p99_us"))
        title = rate
        for program in PROGRAMS:
            run = group.get(program)
            if run is None:
                continue
            p99 = number(run.get("p99_us"))
            records_in = number(run.get("writer_records")) or 0
            records_out = number(run.get("records")) or 0
            rows.append([
                title, LABELS.get(program, program),
                run.get("writer_frames", "?"),
                "%d → %d" % (records_in, records_out),
                run.get("p50_us", "?"), run.get("p99_us", "?"),
                run.get("p999_us", "?"), run.get("max_us", "?"),
                ("%+.1f" % (p99 - cat_p99)
                 if p99 is not None and cat_p99 is not None else "–"),
                run.get("writer_late", "?"), latency_verdict(run, program),
            ])
            title = ""
    return table(header, rows)


# The parts of the in-process cost: their functions in callgrind's inclusive
# annotation, by the start of their names.
PARTS = {
    "process": ("Pipeline::Process(", "Pipeline::Finish("),
    "framing": ("Framer::Add(", "Framer::NextFrame("),
    "device": ("MouseDevice::Build(", "MouseDevice::BuildMotion("),
    "model": ("InputServerModel::DispatchBatch(",
              "InputServerModel::PrepareAgain("),
    # a model of one event a call, before batches
    "model_events": ("InputServerModel::Dispatch(",),
    "filter": ("WheelEnhanceFilter::Filter(",),
}


def read_annotation(path):
    """Inclusive instructions by function, and the program's total."""
    costs = {}
    total = None
    line_form = re.compile(r"^\s*([\d,]+)\s+\([^)]*\)\s+(.*)$")
    if not os.path.exists(path):
        return costs, total
    with open(path) as file:
        for line in file:
            match = line_form.match(line)
            if not match:
                continue
            cost = int(match.group(1).replace(",", ""))
            name = match.group(2)
            if name.startswith("PROGRAM TOTALS"):
                total = cost
                continue
            # "file:function [object]"
            name = name.split(":", 1)[-1] if name.startswith("???:") \
                or ".c:" in name or ".cpp:" in name else name
            name = re.sub(r"\s+\[[^]]*\]$", "", name)
            costs[name] = costs.get(name, 0) + cost
    return costs, total


def part_cost(costs, part):
    return sum(cost for name, cost in costs.items()
               if name.startswith(PARTS[part]))


def inprocess_times(runs):
    """CPU ns per frame of the file-to-/dev/null runs: median and least."""
    times = {}
    for run in runs:
        user = number(run.get("user_us"))
        system = number(run.get("sys_us"))
        frames = number(run.get("frames"))
        if user is None or system is None or not frames \
                or run.get("status") != "0":
            continue
        key = (run["workload"], run["program"])
        times.setdefault(key, []).append((user + system) * 1000 / frames)
    return {key: (statistics.median(values), min(values))
            for key, values in times.items()}


def callgrind_table(runs, times):
    header = ["workload", "X", "frames under callgrind",
              "CPU ns/frame median", "CPU ns/frame min", "whole program /frame",
              "I/O, start-up /frame", "frontend /frame", "framing",
              "device events", "model less filter", "filter alone",
              "translation, rest", "frontend /record", "whole /record"]
    rows = []
    for workload, title in WORKLOADS:
        for program in PROGRAMS:
            run = next((r for r in runs if r["workload"] == workload
                        and r["program"] == program), None)
            if run is None:
                continue
            costs, total = read_annotation(run.get("annotation", ""))
            frames = number(run.get("frames"))
            records = number(run.get("in_records"))
            time = times.get((workload, program))
            measured = (["%.1f" % time[0], "%.1f" % time[1]] if time
                        else ["–", "–"])
            if total is None or not frames:
                rows.append([title, LABELS.get(program, program), "–"]
                            + measured + ["–"] * (len(header) - 5))
                title = ""
                continue
            if not all(any(name.startswith(part) for name in costs)
                       for part in ("Pipeline::Process(",
                                    "Pipeline::_HandleFrame(",
                                    "InputServerModel::DispatchBatch(")):
                # Inlined across files (a build optimised at link time):
                # only the whole program's count means anything.
                rows.append([title, LABELS.get(program, program),
                             "%d" % frames] + measured
                            + ["%.0f" % (total / frames)]
                            + ["–"] * (len(header) - 7)
                            + ["%.0f" % (total / records)])
                title = ""
                continue
            process = part_cost(costs, "process")
            framing = part_cost(costs, "framing")
            device = part_cost(costs, "device")
            model = part_cost(costs, "model")
            if not any(name.startswith("InputServerModel::DispatchBatch(")
                       for name in costs):
                model += part_cost(costs, "model_events")
            alone = part_cost(costs, "filter")
            rest = process - framing - device - model

            def per_frame(cost):
                return "%.0f" % (cost / frames)

            rows.append([title, LABELS.get(program, program), "%d" % frames]
                        + measured
                        + [per_frame(total), per_frame(total - process),
                           per_frame(process), per_frame(framing),
                           per_frame(device), per_frame(model - alone),
                           per_frame(alone), per_frame(rest),
                           "%.0f" % (process / records),
                           "%.0f" % (total / records)])
            title = ""
    return table(header, rows)


def workload_table(work):
    header = ["workload", "records", "frames", "MSC_SCAN", "motion frames",
              "wheel frames", "button frames", "key frames", "span s"]
    rows = []
    activities = []
    for name in ("motion", "wheel", "drag", "session", "keyboard"):
        d = read_description(os.path.join(work, name + ".txt"))
        if not d:
            continue
        rows.append([name] + [d.get(key, "?") for key in (
            "records", "frames", "scans", "motion_frames", "wheel_frames",
            "button_frames", "key_frames", "seconds")])
        if name not in ("motion", "wheel", "drag"):
            activities.append("%s: %s" % (name, ", ".join(
                "%s %s" % (key[len("activity."):], value)
                for key, value in d.items() if key.startswith("activity."))))
    return table(header, rows), activities


def main():
    work = sys.argv[1]
    lines = []
    with open(os.path.join(work, "results.txt")) as file:
        lines = [parse(line) for line in file if line.strip()]
    machine = next((l for l in lines if l["kind"] == "machine"), {})
    runs = [l for l in lines if l["kind"] == "throughput"]
    straced = [l for l in lines if l["kind"] == "syscalls"]
    latencies = [l for l in lines if l["kind"] == "latency"]
    callgrinds = [l for l in lines if l["kind"] == "callgrind"]
    inprocess = [l for l in lines if l["kind"] == "inprocess"]
    sames = [l for l in lines if l["kind"] == "same"]
    sames_as = [l for l in lines if l["kind"] == "same_as"]

    print("## Whole pipeline: cat | X | sink\n")
    print("%s runs of each, interleaved; %s CPUs (%s), the stages pinned to "
          "CPUs %s (source, X, sink; the two mux writers); "
          "load average %s before, %s after; kernel %s; tandemix-evdev "
          "with %s.\n" % (
              machine.get("reps", "?"), machine.get("cpus", "?"),
              machine.get("model", "?").replace("_", " "),
              machine.get("cpu_list", "?") if machine.get("pinned") == "1"
              else "(not pinned)",
              machine.get("load_before", "?").replace(",", " "),
              machine.get("load_after", "?").replace(",", " "),
              machine.get("kernel", "?"), machine.get("settings", "?")))
    figures = throughput(runs)
    print(summary_table(figures))
    print()
    print("Medians of the runs: input records a second and user + system "
          "time a record of tandemix-evdev over those of cat (the floor) and "
          "caps2esc (the peer) in the same runs, and over those of the "
          "program before when it was given. All the figures:\n")
    print(throughput_table(figures))
    print()
    print("¹ tandemix-evdev runs with --click-gap 0 here, so that the key "
          "strokes of chords go out at once instead of 30 ms apart.  ")
    if any(workload == "mux" for workload, _ in figures):
        print("² Both writers fill the muxer before the measured pipeline "
              "`mux -i | X | sink` starts; the keyboard's records "
              "interleave with the mouse's as the two writers happened to "
              "run, so tandemix-evdev's output differs a little from run to "
              "run (checked by the marker frame that comes last).")

    if sames:
        print()
        print("tandemix-evdev and tandemix-evdev before gave the same bytes "
              "for: %s." % ", ".join(
                  "%s %s" % (l["workload"], "yes" if l["same"] == "1"
                             else "NO") for l in sames))

    if sames_as:
        print()
        print("tandemix-evdev and the program of PIPELINE_SAME_AS gave the "
              "same bytes for: %s." % ", ".join(
                  "%s %s" % (l["workload"], "yes" if l["same"] == "1"
                             else "NO") for l in sames_as))

    if callgrinds:
        print("\n## In-process cost: without pipes, and instructions under "
              "callgrind\n")
        print(callgrind_table(callgrinds, inprocess_times(inprocess)))
        print()
        print("CPU ns/frame: user and system time of the whole workload (a), "
              "(b), (d) or (e) read from its file and written to /dev/null, "
              "over its "
              "frames, median and least of the runs: the frontend's cost "
              "without the pipes. Then instructions (callgrind, the same "
              "from run to run) of a run of "
              "%s records of each kind, per frame (the SYN_REPORT's frames "
              "of the workload): the whole program; what is not the "
              "frontend's work on the records (reading, writing, start-up); "
              "the frontend's work (Pipeline::Process), and of that the "
              "framing, the device events, the input server model less the "
              "filter, the filter alone (its Filter()), and the rest "
              "(translation back into records, the output queue). A part "
              "the compiler inlined into its caller counts in the caller; a "
              "build optimised at link time (Release, unless configured with "
              "-DTANDEMIX_LTO=OFF) inlines the parts into one another, and "
              "only the whole program's counts are shown for it."
              % callgrinds[0].get("in_records", "?"))

    if straced:
        print("\n### System calls under strace -c -f (smaller runs, start-up "
              "left out)\n")
        print(strace_table(straced))

    if latencies:
        print("\n## Latency: paced writer | X | reader (%s s a rate)\n"
              % machine.get("latency_seconds", "?"))
        print(latency_table(latencies))
        print()
        print("Arrival less CLOCK_MONOTONIC stamp, each record, after 100 ms "
              "of warm-up; stamps have microseconds, so figures may be up to "
              "1 µs high. tandemix-evdev with its default --click-gap (the "
              "streams have nothing it spaces out).")

    workloads, activities = workload_table(work)
    print("\n## Workloads\n")
    print(workloads)
    print()
    for line in activities:
        print("- " + line)

    notes_path = os.path.join(work, "notes.txt")
    if os.path.exists(notes_path):
        with open(notes_path) as file:
            notes = [line.strip() for line in file if line.strip()]
        if notes:
            print("\nNotes:\n")
            for note in notes:
                print("- " + note)

    failed = [f["check"] for f in figures.values() if f["check"] != "ok"]
    failed += [r for r in latencies
               if latency_verdict(r, r["program"]) != "ok"]
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
