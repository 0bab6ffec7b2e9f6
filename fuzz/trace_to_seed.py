#!/usr/bin/env python3
"""Turns replay traces (JSON Lines, with an optional NAME.settings.json beside
NAME.jsonl) into fuzzer inputs in the session format of
tests/support/EventSession.h, one file per trace.

Presses, releases and motion that follow on from the physical state the
session models become its physical operations, so the seed stays physically
consistent; anything else becomes an explicit event with the same fields.
Traces the replay tool rejects (malformed lines, bad settings) are skipped.

    trace_to_seed.py OUTPUT_DIR TRACE.jsonl...
"""

import json
import os
import struct
import sys

FLAG_SETTINGS = 0x01
FLAG_MALFORMED = 0x02

SETTING_END, SETTING_FACTOR_X, SETTING_FACTOR_Y, SETTING_MINSCROLL = 0, 1, 2, 3
SETTING_DOUBLE_CLICK_SPEED, SETTING_RAW_COMMAND = 4, 5
SETTING_FACTORS_FOR_WHEEL, SETTING_SCROLL_MOUSE_DOWN = 7, 8
SETTING_SWALLOW_CLICK = 9

OP_PRESS, OP_RELEASE, OP_MOVE, OP_WHEEL = 0, 3, 6, 9
OP_MODIFIERS, OP_CLOCK, OP_EXPLICIT, OP_WARP = 10, 12, 14, 15

FLOAT_RAW = 13			# special-float kind: four raw bytes follow
INT32_RAW = 14			# special-int32 kind: four raw bytes follow
INTERVAL_RAW = 6		# interval kind: four raw bytes follow
POSITION_ABSOLUTE = 5	# position kind: two special floats follow
CLOCK_EXACT = 0			# clock kind: a uint32 step follows
WHEN_RAW = 1			# int64 kind: eight raw bytes follow

CODES = {
    "B_MODIFIERS_CHANGED": 0x5f4d4348, "B_MOUSE_WHEEL_CHANGED": 0x5f4d5743,
    "B_MOUSE_DOWN": 0x5f4d444e, "B_MOUSE_UP": 0x5f4d5550,
    "B_MOUSE_MOVED": 0x5f4d4d56, "B_KEY_DOWN": 0x5f4b5944,
    "B_KEY_UP": 0x5f4b5955,
}
# The explicit operation's code choices, in EventSession.cpp's order.
EXPLICIT_CODES = [0x5f4d4348, 0x5f4d5743, 0x5f4d444e, 0x5f4d5550, 0x5f4d4d56,
    0x5f4b5944, 0x5f4b5955]
EXPLICIT_FIELDS = [("when", "i64"), ("where", "point"), ("buttons", "i32"),
    ("modifiers", "i32"), ("clicks", "i32"), ("be:wheel_delta_x", "float"),
    ("be:wheel_delta_y", "float"), ("be:old_modifiers", "i32")]
MAIN_BUTTONS = [1, 2, 4]
EXTRA_BUTTONS = [8, 16]


def f32(value):
    return bytes([FLOAT_RAW]) + struct.pack("<f", float(value))


def i32(value):
    return bytes([INT32_RAW]) + struct.pack("<i", int(value))


def code_of(name):
    if name in CODES:
        return CODES[name]
    if isinstance(name, str) and len(name) == 4:
        return int.from_bytes(name.encode("latin-1"), "big")
    raise ValueError("unknown event code %r" % name)


def settings_records(settings):
    out = bytearray()
    for index, command in enumerate(settings.get("cmd", [])):
        data = command.encode("utf-8")[:254]
        out += bytes([SETTING_RAW_COMMAND, index, len(data)]) + data
    for tag, key in ((SETTING_FACTOR_X, "factorX"),
            (SETTING_FACTOR_Y, "factorY")):
        for index, value in enumerate(settings.get(key, [])):
            out += bytes([tag, index]) + f32(value)
    if "minscroll" in settings:
        out += bytes([SETTING_MINSCROLL]) + i32(settings["minscroll"])
    for index, value in enumerate(settings.get("double_click_speed", [])):
        out += bytes([SETTING_DOUBLE_CLICK_SPEED, index, INTERVAL_RAW])
        out += struct.pack("<i", int(value))
    if "factorsforwheel" in settings:
        out += bytes([SETTING_FACTORS_FOR_WHEEL,
            1 if settings["factorsforwheel"] else 0])
    if "scrollmousedown" in settings:
        bits = sum(1 << i for i, on in enumerate(settings["scrollmousedown"])
            if on)
        out += bytes([SETTING_SCROLL_MOUSE_DOWN, bits])
    if "swallowclick" in settings:
        bits = sum(1 << i for i, on in enumerate(settings["swallowclick"])
            if on)
        out += bytes([SETTING_SWALLOW_CLICK]) + struct.pack("<H", bits)
    return bytes(out) + bytes([SETTING_END])


class Session:
    def __init__(self):
        self.out = bytearray()
        self.physical = 0
        self.where = (0.0, 0.0)
        self.clock = 1000000

    def position(self, where):
        return bytes([POSITION_ABSOLUTE]) + f32(where[0]) + f32(where[1])

    def warp(self, where):
        if where is not None and tuple(where) != self.where:
            self.out += bytes([OP_WARP]) + self.position(where)
            self.where = tuple(float(v) for v in where)

    def explicit(self, event, what):
        out = bytearray([OP_EXPLICIT])
        if what in EXPLICIT_CODES:
            out.append(EXPLICIT_CODES.index(what))
        else:
            out.append(8)
            out += struct.pack("<I", what)
        for name, kind in EXPLICIT_FIELDS:
            value = event.get(name)
            if name == "when" and value is None:
                value = event.get("t")
            if value is None or isinstance(value, (dict, list)) \
                    and kind != "point":
                out.append(0)
                continue
            out.append(1)
            if kind == "i64":
                out += bytes([WHEN_RAW]) + struct.pack("<q", int(value))
            elif kind == "point":
                out += f32(value[0]) + f32(value[1])
            elif kind == "i32":
                out += i32(value)
            else:
                out += f32(value)
        self.out += out

    def add(self, event):
        t = event.get("t")
        if isinstance(t, int) and t > self.clock:
            step = min(t - self.clock, 0xffffffff)
            self.out += bytes([OP_CLOCK, CLOCK_EXACT]) + struct.pack("<I", step)
            self.clock += step

        what = code_of(event["what"])
        buttons = event.get("buttons")
        where = event.get("where")
        added = buttons - self.physical if isinstance(buttons, int) else None

        if what == CODES["B_MOUSE_DOWN"] and isinstance(buttons, int) \
                and buttons & self.physical == self.physical \
                and added in MAIN_BUTTONS + EXTRA_BUTTONS:
            self.warp(where)
            main = added in MAIN_BUTTONS
            up = [b for b in (MAIN_BUTTONS if main else EXTRA_BUTTONS)
                if not self.physical & b]
            choice = up.index(added)
            if not main:
                choice = next(c for c in range(0xe0, 0x100)
                    if c % len(up) == choice)
            self.out += bytes([OP_PRESS, choice])
            self.physical = buttons
        elif what == CODES["B_MOUSE_UP"] and isinstance(buttons, int) \
                and buttons & self.physical == buttons \
                and bin(self.physical - buttons).count("1") == 1:
            self.warp(where)
            down = [1 << b for b in range(31) if self.physical & (1 << b)]
            self.out += bytes([OP_RELEASE,
                down.index(self.physical - buttons)])
            self.physical = buttons
        elif what == CODES["B_MOUSE_MOVED"] and buttons == self.physical \
                and where is not None:
            self.out += bytes([OP_MOVE]) + self.position(where)
            self.where = tuple(float(v) for v in where)
        elif what == CODES["B_MOUSE_WHEEL_CHANGED"] and set(event) <= {
                "t", "what", "when", "be:wheel_delta_x", "be:wheel_delta_y"}:
            self.out += bytes([OP_WHEEL])
            self.out += f32(event.get("be:wheel_delta_x", 0))
            self.out += f32(event.get("be:wheel_delta_y", 0))
        elif what == CODES["B_MODIFIERS_CHANGED"] \
                and isinstance(event.get("modifiers"), int) \
                and 0 <= event["modifiers"] < 256:
            self.out += bytes([OP_MODIFIERS, event["modifiers"]])
        else:
            self.explicit(event, what)


def convert(trace_path):
    base = trace_path[:-len(".jsonl")]
    settings = None
    if os.path.exists(base + ".settings.json"):
        with open(base + ".settings.json") as file:
            settings = json.load(file)
        commands = settings.get("cmd", [])
        if len(commands) > 9 or any(len(c.encode("utf-8")) > 254
                for c in commands):
            raise ValueError("settings the replay tool rejects")

    session = Session()
    with open(trace_path) as file:
        for line in file:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            event = json.loads(line)
            if not isinstance(event, dict) or "what" not in event:
                raise ValueError("not an event: " + line)
            session.add(event)

    flags = FLAG_MALFORMED | (FLAG_SETTINGS if settings is not None else 0)
    head = bytes([flags])
    if settings is not None:
        head += settings_records(settings)
    return head + bytes(session.out)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    output = sys.argv[1]
    os.makedirs(output, exist_ok=True)
    for trace in sys.argv[2:]:
        if trace.endswith(".expected.jsonl"):
            continue
        name = os.path.basename(trace)[:-len(".jsonl")]
        try:
            seed = convert(trace)
        except (ValueError, KeyError, TypeError, json.JSONDecodeError) as error:
            print("skipped %s: %s" % (trace, error), file=sys.stderr)
            continue
        with open(os.path.join(output, "trace-" + name), "wb") as file:
            file.write(seed)
        print("%s: %d bytes" % (name, len(seed)))


if __name__ == "__main__":
    main()
