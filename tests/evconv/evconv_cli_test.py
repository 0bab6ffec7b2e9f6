# Copyright 2026, Tandemix developers.
# Distributed under the terms of the MIT License.
"""tandemix-evconv as a user runs it: exit statuses and messages, files and
pipes, streams handed over in pieces.

Usage: evconv_cli_test.py TANDEMIX-EVCONV VERSION"""

import os
import random
import select
import subprocess
import sys
import tempfile
import time
import unittest

import evemu_reference as ref

TOOL = None
VERSION = None

EVENTS = [
    (0, 0, 4, 4, 589825), (0, 0, 1, 0x110, 1), (0, 0, 0, 0, 0),
    (0, 11366, 2, 0, -3), (0, 11366, 2, 1, 15), (0, 11366, 0, 0, 0),
    (0, 22618, 2, 8, -1), (0, 22618, 2, 0xb, -120), (0, 22618, 0, 0, 0),
    (1, 5, 1, 0x110, 0), (1, 5, 0, 0, 0),
]
RAW = ref.pack(EVENTS)


def text_of(events):
    return "".join(f"E: {s}.{u:06d} {t:04x} {c:04x} {v}\n"
                   for s, u, t, c, v in events)


class TempFile:
    def __init__(self, content):
        handle, self.path = tempfile.mkstemp(suffix=".events")
        os.write(handle, content)
        os.close(handle)

    def __enter__(self):
        return self.path

    def __exit__(self, *args):
        os.unlink(self.path)


def run_piecewise(args, data, sizes):
    """Runs the tool with data written to its standard input in pieces of
    the given sizes, each after the previous one was taken, and returns its
    output and status."""
    process = subprocess.Popen([TOOL] + args, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    offset = 0
    index = 0
    while offset < len(data):
        size = sizes[index % len(sizes)]
        process.stdin.write(data[offset:offset + size])
        process.stdin.flush()
        offset += size
        index += 1
        time.sleep(0.001)
    process.stdin.close()
    out = process.stdout.read()
    err = process.stderr.read()
    process.stdout.close()
    process.stderr.close()
    return out, err, process.wait(timeout=60)


def read_before_the_end(args, data, enough):
    """Writes data to the tool's standard input and, with its standard input
    still open, reads its output until enough(output) holds: a live stream
    must be written as it is read, not when it ends."""
    process = subprocess.Popen([TOOL] + args, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = b""
    try:
        process.stdin.write(data)
        process.stdin.flush()
        while not enough(out):
            ready, _, _ = select.select([process.stdout], [], [], 30)
            if not ready:
                break
            out += os.read(process.stdout.fileno(), 4096)
    finally:
        process.stdin.close()
        process.stdout.close()
        process.stderr.close()
        process.wait(timeout=60)
    return out


class CommandLine(unittest.TestCase):
    def test_version(self):
        result = ref.run(TOOL, ["--version"])
        self.assertEqual(0, result.returncode)
        self.assertEqual(f"tandemix-evconv {VERSION}\n".encode(),
                         result.stdout)

    def test_help_names_both_directions(self):
        result = ref.run(TOOL, ["--help"])
        self.assertEqual(0, result.returncode)
        for word in [b"to-raw", b"to-text", b"evemu-record", b"--version",
                     b"Exit status"]:
            self.assertIn(word, result.stdout)
        for subcommand in ["to-raw", "to-text"]:
            result = ref.run(TOOL, [subcommand, "--help"])
            self.assertEqual(0, result.returncode)
            self.assertIn(b"FILE", result.stdout)

    def test_a_direction_is_needed(self):
        for args in [[], ["to-binary"], ["to-raw", "a", "b"]]:
            result = ref.run(TOOL, args)
            self.assertEqual(2, result.returncode, args)
            self.assertNotEqual(b"", result.stderr, args)
            self.assertEqual(b"", result.stdout, args)

    def test_an_unknown_subcommand_is_named(self):
        for name, shown in [("to-txt", "to-txt"), ("raw\x1b", "raw\\x1b")]:
            result = ref.run(TOOL, [name, "file"])
            self.assertEqual(2, result.returncode, name)
            self.assertEqual(f'tandemix-evconv: unknown subcommand "{shown}"; '
                             "the subcommands are to-raw and to-text\n"
                             "Run with --help for more information.\n"
                             .encode(), result.stderr)
            self.assertEqual(b"", result.stdout)

    def test_a_missing_file(self):
        for subcommand in ["to-raw", "to-text"]:
            result = ref.run(TOOL, [subcommand, "/nonexistent/mouse.events"])
            self.assertEqual(2, result.returncode)
            self.assertEqual(b"/nonexistent/mouse.events: cannot be opened: "
                             b"No such file or directory\n", result.stderr)

    def test_a_failed_write(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([TOOL, "to-text"], input=RAW, stdout=full,
                                    stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(1, result.returncode)
        self.assertEqual(b"tandemix-evconv: cannot write the output: "
                         b"No space left on device\n", result.stderr)


class ToRaw(unittest.TestCase):
    def test_file_and_standard_input(self):
        text = text_of(EVENTS).encode()
        with TempFile(text) as path:
            from_file = ref.run(TOOL, ["to-raw", path])
        from_stdin = ref.run(TOOL, ["to-raw"], text)
        for result in [from_file, from_stdin]:
            self.assertEqual(0, result.returncode, result.stderr)
            self.assertEqual(b"", result.stderr)
            self.assertEqual(RAW, result.stdout)

    def test_lines_split_anywhere_by_a_pipe(self):
        text = ("# EVEMU 1.3\nN: mouse\n" + text_of(EVENTS)).encode()
        for sizes in [[1], [7, 3], [40, 1, 13]]:
            out, err, status = run_piecewise(["to-raw"], text, sizes)
            self.assertEqual((RAW, b"", 0), (out, err, status), sizes)

    def test_malformed_lines(self):
        text = (text_of(EVENTS[:2]) + "\n"
                + "E: 0.000000 0002 0000\n"
                + text_of(EVENTS[2:4])
                + "E: 0.5 0002 0000 1 x\n"
                + text_of(EVENTS[4:])).encode()
        with TempFile(text) as path:
            result = ref.run(TOOL, ["to-raw", path])
            self.assertEqual(2, result.returncode)
            self.assertEqual(
                f"{path}:4: the line ends before the value\n"
                f"{path}:7: unexpected 'x' after the value (a comment starts "
                "with #)\n".encode(), result.stderr)
        self.assertEqual(ref.pack(EVENTS[:2]), result.stdout)

        result = ref.run(TOOL, ["to-raw"], b"E: 1.000000 10000 0000 1\n")
        self.assertEqual(2, result.returncode)
        self.assertEqual(b"<stdin>:1: the type 0x10000 is above 0xffff\n",
                         result.stderr)
        self.assertEqual(b"", result.stdout)

    def test_the_first_twenty_errors_and_how_many_more(self):
        bad = "E: 0.000000 0002 0000\n"
        for count, rest in [(20, b""), (21, b"<stdin>: ... and 1 more error\n"),
                            (25, b"<stdin>: ... and 5 more errors\n")]:
            result = ref.run(TOOL, ["to-raw"], (bad * count).encode())
            self.assertEqual(2, result.returncode)
            self.assertEqual("".join(
                f"<stdin>:{line}: the line ends before the value\n"
                for line in range(1, 21)).encode() + rest, result.stderr)

    def test_errors_come_out_as_they_are_found(self):
        """A live stream shows its errors while it goes on."""
        process = subprocess.Popen([TOOL, "to-raw"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        errors = b""
        try:
            process.stdin.write(b"E: 0.000000 0002\n")
            process.stdin.flush()
            while not errors.endswith(b"\n"):
                ready, _, _ = select.select([process.stderr], [], [], 30)
                if not ready:
                    break
                errors += os.read(process.stderr.fileno(), 4096)
        finally:
            process.stdin.close()
            process.stdout.close()
            process.stderr.close()
            process.wait(timeout=60)
        self.assertEqual(b"<stdin>:1: the line ends before the code\n", errors)

    def test_memory_stays_bounded_however_many_errors(self):
        """10 MB of bad lines, five million of them, or none at all: the
        tool keeps no more than it shows. (AddressSanitizer's quarantine of
        freed memory is kept small, so that it does not count.)"""
        environment = dict(os.environ)
        environment["ASAN_OPTIONS"] = (environment.get("ASAN_OPTIONS", "")
                                       + ":quarantine_size_mb=4"
                                       + ":thread_local_quarantine_size_kb=64")
        for text in [b"x\n" * (5 * 1024 * 1024), b"E" * (10 * 1024 * 1024)]:
            with TempFile(text) as path, tempfile.TemporaryFile() as errors:
                with open(path, "rb") as source:
                    process = subprocess.Popen(
                        [TOOL, "to-raw"], stdin=source,
                        stdout=subprocess.DEVNULL, stderr=errors,
                        env=environment)
                    _, status, usage = os.wait4(process.pid, 0)
                process.returncode = os.waitstatus_to_exitcode(status)
                errors.seek(0)
                shown = errors.read()
            self.assertEqual(2, process.returncode)
            self.assertLessEqual(shown.count(b"\n"), 21)
            # ru_maxrss is in KB.
            self.assertLess(usage.ru_maxrss, 128 * 1024)

    def test_events_come_out_as_they_come_in(self):
        text = text_of(EVENTS[:2]) + "E: 0.000000 00"
        out = read_before_the_end(["to-raw"], text.encode(),
                                  lambda out: len(out) >= 2 * ref.RECORD.size)
        self.assertEqual(ref.pack(EVENTS[:2]), out)

    def test_a_last_line_without_a_line_break(self):
        text = text_of(EVENTS).rstrip("\n").encode()
        result = ref.run(TOOL, ["to-raw"], text)
        self.assertEqual((0, RAW), (result.returncode, result.stdout))


class ToText(unittest.TestCase):
    def test_records_split_anywhere_by_a_pipe(self):
        whole = ref.run(TOOL, ["to-text"], RAW)
        self.assertEqual(0, whole.returncode)
        self.assertEqual(EVENTS, ref.read_text(whole.stdout.decode()))
        for sizes in [[1], [23], [25], [5, 43, 24]]:
            out, err, status = run_piecewise(["to-text"], RAW, sizes)
            self.assertEqual((whole.stdout, b"", 0), (out, err, status), sizes)

    def test_bytes_left_over(self):
        result = ref.run(TOOL, ["to-text"], RAW + RAW[:10])
        self.assertEqual(2, result.returncode)
        self.assertEqual(b"<stdin>: 10 bytes left over at the end, not a "
                         b"whole event (an event record is 24 bytes)\n",
                         result.stderr)
        self.assertEqual(EVENTS, ref.read_text(result.stdout.decode()))
        with TempFile(RAW[:23]) as path:
            result = ref.run(TOOL, ["to-text", path])
            self.assertEqual(2, result.returncode)
            self.assertEqual(f"{path}: 23 bytes left over at the end, not a "
                             "whole event (an event record is 24 bytes)\n"
                             .encode(), result.stderr)
            self.assertEqual(b"", result.stdout)

    def test_every_record_reads_back_the_same(self):
        """Raw input may hold anything: seconds beyond the signed range,
        microseconds out of range or beyond 32 bits, codes without names."""
        generator = random.Random(25)
        records = [(generator.randrange(-2**63, 2**63),
                    generator.choice([generator.randrange(-2**63, 2**63),
                                      generator.randrange(-2**32, 2**32),
                                      generator.randrange(1000000)]),
                    generator.randrange(2**16), generator.randrange(2**16),
                    generator.randrange(-2**31, 2**31))
                   for _ in range(5000)]
        raw = ref.pack(records)
        text = ref.run(TOOL, ["to-text"], raw)
        self.assertEqual((0, b""), (text.returncode, text.stderr))
        back = ref.run(TOOL, ["to-raw"], text.stdout)
        self.assertEqual((0, b""), (back.returncode, back.stderr))
        self.assertEqual(raw, back.stdout)

    def test_events_come_out_as_they_come_in(self):
        out = read_before_the_end(["to-text"], RAW[:ref.RECORD.size * 3 + 5],
                                  lambda out: out.count(b"\n") >= 3)
        self.assertEqual(EVENTS[:3], ref.read_text(out.decode()))


if __name__ == "__main__":
    TOOL, VERSION = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
