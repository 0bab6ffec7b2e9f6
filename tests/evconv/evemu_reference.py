# Copyright 2026, Tandemix developers.
# Distributed under the terms of the MIT License.
"""Helpers for the tests of tandemix-evconv: raw records, a reading of evemu
text of their own, and evemu text written by libevemu's own writer (the
library evemu-record uses), to compare with."""

import ctypes
import ctypes.util
import re
import struct
import subprocess

RECORD = struct.Struct("=qqHHi")    # struct input_event on 64-bit Linux
EVENT_LINE = re.compile(
    r"^E:\s+(\d+)\.(\d+)\s+([0-9a-fA-F]+)\s+([0-9a-fA-F]+)\s+([-+]?\d+)")


def pack(events):
    return b"".join(RECORD.pack(*event) for event in events)


def unpack(raw):
    assert len(raw) % RECORD.size == 0, len(raw)
    return [RECORD.unpack_from(raw, offset)
            for offset in range(0, len(raw), RECORD.size)]


def read_text(text):
    """The events of evemu text, read with a regular expression."""
    events = []
    for line in text.splitlines():
        match = EVENT_LINE.match(line)
        if match:
            sec, usec, type_, code, value = match.groups()
            events.append((int(sec), int(usec), int(type_, 16),
                           int(code, 16), int(value)))
    return events


def run(tool, args, stdin=b""):
    return subprocess.run([tool] + args, input=stdin, capture_output=True,
                          timeout=60)


class _TimeVal(ctypes.Structure):
    _fields_ = [("sec", ctypes.c_long), ("usec", ctypes.c_long)]


class _InputEvent(ctypes.Structure):
    _fields_ = [("time", _TimeVal), ("type", ctypes.c_uint16),
                ("code", ctypes.c_uint16), ("value", ctypes.c_int32)]


def libevemu_text(events):
    """The events as libevemu writes them, or None without libevemu. Run it
    once per process: the writer keeps the time of the last EV_SYN."""
    try:
        evemu = ctypes.CDLL("libevemu.so.3")
    except OSError:
        return None
    libc = ctypes.CDLL(ctypes.util.find_library("c"))
    libc.open_memstream.restype = ctypes.c_void_p
    libc.open_memstream.argtypes = [ctypes.POINTER(ctypes.c_char_p),
                                    ctypes.POINTER(ctypes.c_size_t)]
    libc.fclose.argtypes = [ctypes.c_void_p]
    libc.free.argtypes = [ctypes.c_void_p]
    evemu.evemu_write_event.argtypes = [ctypes.c_void_p,
                                        ctypes.POINTER(_InputEvent)]
    buffer = ctypes.c_char_p()
    size = ctypes.c_size_t()
    stream = libc.open_memstream(ctypes.byref(buffer), ctypes.byref(size))
    for sec, usec, type_, code, value in events:
        event = _InputEvent(_TimeVal(sec, usec), type_, code, value)
        evemu.evemu_write_event(stream, ctypes.byref(event))
    libc.fclose(stream)
    text = ctypes.string_at(buffer, size.value)
    libc.free(ctypes.cast(buffer, ctypes.c_void_p))
    return text
