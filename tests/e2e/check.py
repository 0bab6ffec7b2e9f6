#!/usr/bin/env python3
"""Checks what the end-to-end cases left in OUT (see vm.sh): one line per
case, then "N passed, M failed"; exits 1 when any failed.

    check.py OUT RECORDINGS CASE...

What comes out of the virtual device is read twice: raw, as evemu-record
wrote it, and as libinput debug-events reported it. Signs: evdev counts the
wheel up and right, libinput scrolls down and right."""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
EV_SYN, EV_KEY, EV_REL = 0, 1, 2
REL_X, REL_Y, REL_HWHEEL, REL_WHEEL = 0, 1, 6, 8
REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES = 11, 12
BTN_LEFT, BTN_RIGHT, BTN_MIDDLE = 0x110, 0x111, 0x112
KEY_A, KEY_V, KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTMETA = 30, 47, 29, 42, 125
KEY_PAGEUP = 104
KEY_NAMES = {KEY_A: "KEY_A", KEY_V: "KEY_V", KEY_LEFTCTRL: "KEY_LEFTCTRL",
             KEY_LEFTSHIFT: "KEY_LEFTSHIFT", KEY_LEFTMETA: "KEY_LEFTMETA",
             KEY_PAGEUP: "KEY_PAGEUP"}
HALF_NOTCH = 60
RECORDINGS = None


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def read(path):
    try:
        with open(path, errors="replace") as file:
            return file.read()
    except FileNotFoundError:
        return ""


def evemu_events(text):
    """(time, type, code, value) of every event line of evemu text."""
    events = []
    for line in text.splitlines():
        fields = line.split()
        if len(fields) >= 5 and fields[0] == "E:":
            events.append((float(fields[1]), int(fields[2], 16),
                           int(fields[3], 16), int(fields[4])))
    return events


def frames(events):
    result, frame = [], []
    for event in events:
        if event[1] == EV_SYN and event[2] == 0:
            result.append((event[0], frame))
            frame = []
        else:
            frame.append(event)
    return result


class Raw:
    def __init__(self, text):
        self.events = evemu_events(text)

    def total(self, code):
        return sum(e[3] for e in self.events if e[1] == EV_REL and e[2] == code)

    def keys(self, code=None):
        return [(e[2], e[3]) for e in self.events if e[1] == EV_KEY
                and (code is None or e[2] == code)]

    def out_of_step(self):
        """The largest |120 x notches - hi-res units| at the end of any
        frame, summed from the start, vertical and horizontal."""
        sums = {code: 0 for code in (REL_WHEEL, REL_HWHEEL, REL_WHEEL_HI_RES,
                                     REL_HWHEEL_HI_RES)}
        worst = [0, 0]
        for _, frame in frames(self.events):
            for e in frame:
                if e[1] == EV_REL and e[2] in sums:
                    sums[e[2]] += e[3]
            worst[0] = max(worst[0], abs(120 * sums[REL_WHEEL]
                                         - sums[REL_WHEEL_HI_RES]))
            worst[1] = max(worst[1], abs(120 * sums[REL_HWHEEL]
                                         - sums[REL_HWHEEL_HI_RES]))
        return worst

    def wheel_frames(self):
        """The vertical and horizontal hi-res units of each frame with
        any."""
        result = []
        for _, frame in frames(self.events):
            v = sum(e[3] for e in frame if e[1] == EV_REL
                    and e[2] == REL_WHEEL_HI_RES)
            h = sum(e[3] for e in frame if e[1] == EV_REL
                    and e[2] == REL_HWHEEL_HI_RES)
            if v or h:
                result.append((v, h))
        return result


SCROLL = re.compile(r"POINTER_SCROLL_WHEEL\s+\+?(?P<time>[\d.]+)s\s+vert "
                    r"(?P<v>-?[\d.]+)/(?P<v120>-?[\d.]+)\*? horiz "
                    r"(?P<h>-?[\d.]+)/(?P<h120>-?[\d.]+)")
BUTTON = re.compile(r"POINTER_BUTTON\s.*?(?P<name>BTN_\w+) \((?P<code>\d+)\) "
                    r"(?P<state>pressed|released)")
KEY = re.compile(r"KEYBOARD_KEY\s.*?(?P<name>KEY_\w+) \((?P<code>\d+)\) "
                 r"(?P<state>pressed|released)")


class Libinput:
    def __init__(self, text):
        self.lines = text.splitlines()
        self.events = []
        for line in self.lines:
            match = SCROLL.search(line)
            if match:
                self.events.append(("scroll", float(match["v120"]),
                                    float(match["h120"])))
                continue
            match = BUTTON.search(line)
            if match:
                self.events.append(("button", int(match["code"]),
                                    match["state"] == "pressed"))
                continue
            match = KEY.search(line)
            if match:
                self.events.append(("key", int(match["code"]),
                                    match["state"] == "pressed"))
                continue
            if "POINTER_MOTION" in line:
                self.events.append(("motion",))
            elif "DEVICE_REMOVED" in line:
                self.events.append(("removed",))
            elif "DEVICE_ADDED" in line:
                self.events.append(("added",))

    def of(self, kind):
        return [e for e in self.events if e[0] == kind]

    def scrolls(self):
        return [(e[1], e[2]) for e in self.of("scroll")]

    def vertical(self):
        return sum(e[1] for e in self.of("scroll"))

    def horizontal(self):
        return sum(e[2] for e in self.of("scroll"))

    def buttons(self, code):
        return [e[2] for e in self.of("button") if e[1] == code]

    def keys(self, code=None):
        return [(e[1], e[2]) for e in self.of("key")
                if code is None or e[1] == code]


class Case:
    def __init__(self, out, name):
        self.name = name
        self.dir = os.path.join(out, name)
        self.raw = Raw(read(os.path.join(self.dir, "raw.events")))
        self.libinput = Libinput(read(os.path.join(self.dir, "libinput.txt")))
        self.log = read(os.path.join(self.dir, "udevmon.log"))
        self.notes = read(os.path.join(self.dir, "notes.txt")).strip()
        self.after = read(os.path.join(self.dir, "after.txt")).strip()
        self.player = read(os.path.join(self.dir, "player.err")).strip()
        self.measured = []

    def file(self, name):
        return read(os.path.join(self.dir, name))


def pairs(states):
    """Whether presses and releases alternate, starting with a press and
    ending released."""
    return all(state == (i % 2 == 0) for i, state in enumerate(states)) \
        and len(states) % 2 == 0


# #pragma mark - the cases


def check_ran(case):
    expect(os.path.isdir(case.dir), "the case did not run")
    expect(not case.notes, "the case says: " + case.notes)
    expect(not case.player, "the player says: " + case.player)
    expect(case.libinput.of("added"), "libinput never saw the virtual device")
    expect(not case.after, "after the job stopped: " + case.after)


def no_buttons_or_motion(case, buttons=(BTN_LEFT, BTN_RIGHT, BTN_MIDDLE)):
    for button in buttons:
        expect(not case.raw.keys(button),
               "raw: %#x went out: %s" % (button, case.raw.keys(button)))
        expect(not case.libinput.buttons(button),
               "libinput: button %#x" % button)


def drag_scroll(case):
    # Ten reports of 10 px down at a tenth: ten notches down.
    expect(case.raw.total(REL_X) == 5 and case.raw.total(REL_Y) == 0,
           "raw: motion %d, %d, not the 5 px after the release alone"
           % (case.raw.total(REL_X), case.raw.total(REL_Y)))
    no_buttons_or_motion(case)
    expect(case.raw.total(REL_WHEEL_HI_RES) == -1200,
           "raw: %d hi-res units, not -1200" % case.raw.total(REL_WHEEL_HI_RES))
    expect(case.raw.total(REL_WHEEL) == -10,
           "raw: %d notches, not -10" % case.raw.total(REL_WHEEL))
    expect(case.libinput.vertical() == 1200,
           "libinput scrolled %g, not 1200" % case.libinput.vertical())
    motion = [i for i, e in enumerate(case.libinput.events) if e[0] == "motion"]
    scrolls = [i for i, e in enumerate(case.libinput.events)
               if e[0] == "scroll"]
    expect(motion and min(motion) > max(scrolls),
           "libinput: the pointer moved during the drag, or not after it")


def wheel(case):
    expect(case.raw.total(REL_WHEEL) == -1 and
           case.raw.total(REL_WHEEL_HI_RES) == -120,
           "raw: %d notches, %d units, not -1 and -120"
           % (case.raw.total(REL_WHEEL), case.raw.total(REL_WHEEL_HI_RES)))
    expect(case.raw.wheel_frames() == [(-120, 0)] * 3 + [(120, 0)] * 2,
           "raw: the notches are %s" % case.raw.wheel_frames())
    expect(case.libinput.scrolls() == [(120, 0)] * 3 + [(-120, 0)] * 2,
           "libinput: %s" % case.libinput.scrolls())


def clicks(case):
    for button in (BTN_LEFT, BTN_RIGHT):
        expect(case.raw.keys(button) == [(button, 1), (button, 0)],
               "raw: %#x: %s" % (button, case.raw.keys(button)))
        expect(case.libinput.buttons(button) == [True, False],
               "libinput: %#x: %s" % (button, case.libinput.buttons(button)))


def double_click(case):
    expect(case.raw.keys(BTN_LEFT) == [(BTN_LEFT, 1), (BTN_LEFT, 0)] * 2,
           "raw: %s" % case.raw.keys(BTN_LEFT))
    expect(case.libinput.buttons(BTN_LEFT) == [True, False] * 2,
           "libinput: %s" % case.libinput.buttons(BTN_LEFT))
    times = [e[0] for e in case.raw.events if e[1] == EV_KEY]
    gap = times[2] - times[1]
    expect(gap >= 0.025, "the second press came %.0f ms after the release, "
           "within libinput's bounce time" % (gap * 1000))


def paste_chord(case):
    no_buttons_or_motion(case)
    chord = [(KEY_LEFTCTRL, 1), (KEY_V, 1), (KEY_V, 0), (KEY_LEFTCTRL, 0)]
    expect(case.raw.keys() == chord, "raw: %s" % case.raw.keys())
    expect(case.libinput.keys() == [(c, v == 1) for c, v in chord],
           "libinput: %s" % case.libinput.keys())


def shell_chord(case):
    # Chord 1, the left button held and the right one clicked, runs a shell
    # command in the shipped settings.
    with open(os.path.join(HERE, "..", "..", "packaging", "linux",
                           "settings.json")) as file:
        command = json.load(file)["cmd"][1]
    expect("would run (no --commands-as): " + command in case.log,
           "udevmon's log does not report %r: %r" % (command, case.log))
    expect(not case.raw.keys(BTN_RIGHT), "raw: the right button went out")
    expect(pairs(case.libinput.buttons(BTN_LEFT)),
           "libinput: the left button %s" % case.libinput.buttons(BTN_LEFT))


def modifier_drag(case, key, vertical, horizontal):
    # The virtual device repeats the key while it is held.
    presses = [(c, v) for c, v in case.raw.keys(key) if v != 2]
    expect(presses == [(key, 1), (key, 0)], "raw: the modifier %s" % presses)
    expect(case.libinput.keys(key) == [(key, True), (key, False)],
           "libinput: the modifier %s" % case.libinput.keys(key))
    no_buttons_or_motion(case)
    expect(case.raw.total(REL_WHEEL_HI_RES) == vertical and
           case.raw.total(REL_HWHEEL_HI_RES) == horizontal,
           "raw: %d vertical, %d horizontal units, not %d and %d"
           % (case.raw.total(REL_WHEEL_HI_RES),
              case.raw.total(REL_HWHEEL_HI_RES), vertical, horizontal))
    expect(case.libinput.vertical() == -vertical and
           case.libinput.horizontal() == horizontal,
           "libinput scrolled %g down, %g right"
           % (case.libinput.vertical(), case.libinput.horizontal()))


def control_drag(case):
    # Fifty px down at 1: fifty notches.
    modifier_drag(case, KEY_LEFTCTRL, -6000, 0)


def shift_drag(case):
    # Fifty px down at 0.1, sideways: five notches right.
    modifier_drag(case, KEY_LEFTSHIFT, 0, 600)


def option(case):
    expect(case.raw.keys(BTN_MIDDLE) == [(BTN_MIDDLE, 1), (BTN_MIDDLE, 0)],
           "raw: the middle button %s" % case.raw.keys(BTN_MIDDLE))
    expect(case.libinput.buttons(BTN_MIDDLE) == [True, False],
           "libinput: the middle button %s"
           % case.libinput.buttons(BTN_MIDDLE))
    expect(case.raw.total(REL_X) == 50, "raw: %d px of motion, not 50"
           % case.raw.total(REL_X))
    expect(len(case.libinput.of("motion")) >= 5, "libinput: no motion")
    expect(case.raw.wheel_frames() == [(-120, 0)],
           "raw: the wheel %s, not the notch as it came"
           % case.raw.wheel_frames())
    expect(case.libinput.scrolls() == [(120, 0)],
           "libinput: %s" % case.libinput.scrolls())
    expect(case.libinput.keys(KEY_LEFTMETA) ==
           [(KEY_LEFTMETA, True), (KEY_LEFTMETA, False)],
           "libinput: Option %s" % case.libinput.keys(KEY_LEFTMETA))


def key_repeat(case):
    # The keyboard repeats after 250 ms, every 33 ms (the kernel's
    # defaults, for the keyboard and for the virtual device alike).
    expected = (1.5 - 0.25) / 0.033
    repeats = [v for c, v in case.raw.keys(KEY_A) if v == 2]
    case.measured.append("%d repeats in 1.5 s, about %d expected"
                         % (len(repeats), expected))
    expect(case.file("combined-rep.txt").strip(),
           "the combined device has no EV_REP: the case shows nothing")
    expect(0.7 * expected <= len(repeats) <= 1.3 * expected,
           "%d repeats, not about %d" % (len(repeats), expected))
    presses = [v for c, v in case.raw.keys(KEY_A) if v != 2]
    expect(presses == [1, 0], "raw: KEY_A %s" % presses)
    expect(case.libinput.keys(KEY_A) == [(KEY_A, True), (KEY_A, False)],
           "libinput: KEY_A %s" % case.libinput.keys(KEY_A))


def held_at_stop(case):
    expect(case.raw.keys(BTN_LEFT) == [(BTN_LEFT, 1), (BTN_LEFT, 0)],
           "raw: %s" % case.raw.keys(BTN_LEFT))
    kinds = [e for e in case.libinput.events if e[0] in ("button", "removed")]
    expect(kinds == [("button", BTN_LEFT, True), ("button", BTN_LEFT, False),
                     ("removed",)],
           "libinput: %s" % kinds)


def program_removed(case):
    expect("no virtual device" in case.notes, "a virtual device came")
    notes = case.notes.replace("no virtual device", "").strip()
    expect(not notes, "the case says: " + notes)
    expect("tandemix-evdev is not installed" in case.log,
           "udevmon's log says nothing: %r" % case.log)
    expect(not case.after, "after the job stopped: " + case.after)


def sighup(case):
    # 10 px at 0.1, at 0.1 still after the bad file, at 1 after the good.
    expect(case.raw.wheel_frames() in ([(-120, 0), (-120, 0), (-1200, 0)],),
           "raw: the wheel %s" % case.raw.wheel_frames())
    expect(case.libinput.scrolls() == [(120, 0), (120, 0), (1200, 0)],
           "libinput: %s" % case.libinput.scrolls())
    expect(re.search(r"keeping the settings in use: \S*settings.json:\d+:",
                     case.log), "the bad file is not reported with its line: "
           "%r" % case.log)
    expect("settings.json again" in case.log,
           "the good file is not reported read: %r" % case.log)
    # What --reload printed, from the job's one tandemix-evdev.
    bad = case.file("reload-bad.txt")
    expect(re.fullmatch(r"tandemix-evdev\[\d+\]: keeping the settings in "
                        r"use: /etc/tandemix/settings.json:2: factorY\[1\]: "
                        r"[^\n]+\nstatus 1\n", bad),
           "--reload of the bad file printed %r" % bad)
    good = case.file("reload-good.txt")
    expect(re.fullmatch(r"tandemix-evdev\[\d+\]: read "
                        r"/etc/tandemix/settings.json again\nstatus 0\n", good),
           "--reload of the good file printed %r" % good)


def reported_as_sent(case):
    """Every frame of the wheel was reported by libinput as it was sent."""
    sent = case.raw.wheel_frames()
    reported = [(-v, h) for v, h in case.libinput.scrolls()]
    expect(sent == reported, "libinput reported %s of the frames %s"
           % (reported, sent))


def wheel_slow_drag(case):
    # Fifteen reports of 1 px at a tenth: 180 units down.
    reported_as_sent(case)
    expect(case.libinput.vertical() == 180,
           "libinput scrolled %g, not 180" % case.libinput.vertical())
    first = case.raw.wheel_frames()[0]
    case.measured.append("the first report scrolled %d units at once"
                         % -first[0])


def in_step(case):
    worst = case.raw.out_of_step()
    expect(worst[0] < 120 and worst[1] < 120,
           "raw: whole notches out of step with the hi-res units by up to "
           "%d vertically, %d horizontally" % tuple(worst))
    return worst


def wheel_notches(case):
    # Nine notches down at a tenth, 108 units, then nine up: libinput reports
    # each notch that finds nothing paid for as half a notch at once; what
    # went ahead is taken back once the wheel rested, where libinput holds
    # it, so the device ends where the wheel is.
    in_step(case)
    scrolls = case.libinput.scrolls()
    down = sum(v for v, h in scrolls if v > 0)
    expect(108 <= down < 108 + HALF_NOTCH,
           "libinput scrolled %g down for 108 asked" % down)
    expect(case.libinput.vertical() == 0,
           "libinput scrolled %g in all, not 0" % case.libinput.vertical())
    expect(case.raw.total(REL_WHEEL_HI_RES) == 0,
           "raw: %d units in all once the wheel rested, not 0"
           % case.raw.total(REL_WHEEL_HI_RES))
    case.measured.append("down: 108 units asked, %d reported" % down)


def right_drag(case):
    # Two right clicks; the drag between them: ten notches down (10 px a
    # report at a tenth), the right button never shown; the rocker chord:
    # Control+Page Up alone.
    clicks = [(BTN_RIGHT, 1), (BTN_RIGHT, 0)] * 2
    expect(case.raw.keys(BTN_RIGHT) == clicks,
           "raw: the right button %s" % case.raw.keys(BTN_RIGHT))
    expect(case.libinput.buttons(BTN_RIGHT) == [True, False] * 2,
           "libinput: the right button %s" % case.libinput.buttons(BTN_RIGHT))
    expect(not case.raw.keys(BTN_LEFT) and not case.libinput.buttons(BTN_LEFT),
           "the left button went out: %s" % case.raw.keys(BTN_LEFT))
    stroke = [(KEY_LEFTCTRL, 1), (KEY_PAGEUP, 1), (KEY_PAGEUP, 0),
              (KEY_LEFTCTRL, 0)]
    keys = [k for k in case.raw.keys() if k[0] not in (BTN_RIGHT, BTN_LEFT)]
    expect(keys == stroke, "raw: the rocker chord typed %s" % keys)
    expect(case.libinput.keys() == [(c, v == 1) for c, v in stroke],
           "libinput: %s" % case.libinput.keys())
    expect(case.raw.total(REL_WHEEL_HI_RES) == -1200
           and case.raw.total(REL_WHEEL) == -10,
           "raw: %d units, %d notches, not -1200 and -10"
           % (case.raw.total(REL_WHEEL_HI_RES), case.raw.total(REL_WHEEL)))
    expect(case.libinput.vertical() == 1200,
           "libinput scrolled %g, not 1200" % case.libinput.vertical())
    expect(case.raw.total(REL_Y) == 0 and case.raw.total(REL_X) == 5,
           "raw: motion %d, %d, not the 5 px after the drag alone"
           % (case.raw.total(REL_X), case.raw.total(REL_Y)))
    # Between the first click and the drag's last scroll, nothing but the
    # scrolling.
    events = case.libinput.events
    kinds = [e[0] for e in events if e[0] in ("button", "scroll", "motion")]
    first = kinds.index("scroll")
    last = len(kinds) - 1 - kinds[::-1].index("scroll")
    expect(set(kinds[first:last + 1]) == {"scroll"},
           "libinput: a button or motion during the drag: %s"
           % kinds[first:last + 1])


def wheel_in_step(case):
    worst = in_step(case)
    expect(case.raw.total(REL_WHEEL_HI_RES) or case.raw.total(REL_WHEEL),
           "raw: no wheel at all")
    case.measured.append("notches at most %d units from the hi-res sum "
                         "vertically, %d horizontally" % tuple(worst))
    case.measured.append("in all %d notches for %d units, %d for %d"
                         % (case.raw.total(REL_WHEEL),
                            case.raw.total(REL_WHEEL_HI_RES),
                            case.raw.total(REL_HWHEEL),
                            case.raw.total(REL_HWHEEL_HI_RES)))


def gesture_asked():
    """The hi-res units wheel_gesture.events asks for, frame by frame: a
    tenth of a notch a pixel of the middle drag and a notch of the wheel,
    evdev counting down below 0."""
    asked = []
    middle = False
    for _, frame in frames(evemu_events(read(os.path.join(
            HERE, "cases", "wheel_gesture.events")))):
        units = 0
        for e in frame:
            if e[1] == EV_KEY and e[2] == BTN_MIDDLE:
                middle = e[3] == 1
            elif e[1] == EV_REL and e[2] == REL_Y and middle:
                units -= 12 * e[3]
            elif e[1] == EV_REL and e[2] == REL_WHEEL:
                units += 12 * e[3]
        if units:
            asked.append(units)
    return asked


def wheel_gesture(case, exact):
    """What readers of the device and of libinput get of the gesture: where
    each ends against where the wheel is, and when libinput first scrolls."""
    in_step(case)
    asked = gesture_asked()
    sent = [v for v, h in case.raw.wheel_frames()]
    reported = [-v for v, h in case.libinput.scrolls()]
    raw_off = sum(sent) - sum(asked)
    app_off = sum(reported) - sum(asked)
    # The frames libinput's first scroll is made of.
    total, first = 0, None
    for index, value in enumerate(sent):
        total += value
        if reported and total == reported[0]:
            first = index + 1
            break
    expect(reported and first is not None,
           "libinput's first scroll %s is no sum of the first frames %s"
           % (reported[:1], sent))
    case.measured.append("asked, a frame each: %s (%d in all)"
                         % (" ".join("%+d" % a for a in asked), sum(asked)))
    case.measured.append("sent: %s" % " ".join("%+d" % v for v in sent))
    case.measured.append("libinput: %s" % " ".join("%+d" % v
                                                   for v in reported))
    case.measured.append("first scroll with frame %d; at the end the device "
                         "%+d units off where the wheel is, libinput %+d"
                         % (first, raw_off, app_off))
    expect(raw_off == 0, "raw: %+d units off where the wheel is at the end"
           % raw_off)
    expect(abs(app_off) < HALF_NOTCH,
           "libinput: %+d units off at the end" % app_off)
    if exact:
        expect(sent == asked, "raw: %s sent for %s asked" % (sent, asked))
        expect(first > 1, "libinput scrolled at once for %d" % sent[0])
    else:
        expect(first == 1, "libinput held back the first %d frames"
               % (first - 1))


def wheel_takeback(case):
    wheel_gesture(case, False)


def wheel_exact(case):
    wheel_gesture(case, True)


def recording(case, name):
    source = evemu_events(read(os.path.join(RECORDINGS, name)))
    for code in (REL_X, REL_Y, REL_WHEEL):
        wanted = sum(e[3] for e in source if e[1] == EV_REL and e[2] == code)
        expect(case.raw.total(code) == wanted, "raw: %d of %#x, the "
               "recording has %d" % (case.raw.total(code), code, wanted))
    for button in (BTN_LEFT, BTN_RIGHT, BTN_MIDDLE):
        wanted = [v for e in source if e[1] == EV_KEY and e[2] == button
                  for v in [e[3]] if v != 2]
        got = [v for c, v in case.raw.keys(button)]
        expect(got == wanted, "raw: %#x %s, the recording %s"
               % (button, got, wanted))
        states = case.libinput.buttons(button)
        expect(states == [v == 1 for v in wanted],
               "libinput: %#x %s" % (button, states))


def recording_ps2(case):
    recording(case, "ps2-generic-mouse.events")


def recording_ultrathin(case):
    recording(case, "ultrathin-touch-mouse.events")


def busy_mouse(case):
    expect(case.raw.total(REL_X) == 5000 and case.raw.total(REL_Y) == 5000,
           "raw: motion %d, %d, not 5000, 5000"
           % (case.raw.total(REL_X), case.raw.total(REL_Y)))
    expect(case.raw.keys(BTN_LEFT) == [(BTN_LEFT, 1), (BTN_LEFT, 0)],
           "raw: the left button %s" % case.raw.keys(BTN_LEFT))
    expect(case.libinput.buttons(BTN_LEFT) == [True, False],
           "libinput: the left button %s" % case.libinput.buttons(BTN_LEFT))


def libinput_wheel(case):
    """libinput's own rules for small hi-res amounts, from the segments of
    the measuring stream: what it reported of each, and when."""
    segments = []
    for line in read(os.path.join(HERE, "cases", "libinput_wheel.events")) \
            .splitlines():
        fields = line.split()
        if line.startswith("# segment ") and len(fields) == 4:
            segments.append((fields[2], float(fields[3])))
    times = []
    for line in case.libinput.lines:
        match = SCROLL.search(line)
        if match:
            time = float(match["time"])
            if time > 1e6:
                # Just before libinput's own start: a negative time in
                # unsigned milliseconds.
                time -= 2 ** 32 / 1000
            times.append((time, -float(match["v120"])))
    expect(len(times) > 2 and len(segments) > 2, "nothing measured")
    # libinput's times are its own; the anchor's report, which comes when
    # it is sent, ties them to the stream's.
    offset = times[1][0] - segments[1][1]
    reports = {index: [] for index in range(len(segments))}
    for time, value in times[1:]:
        time -= offset
        starts = [i for i, (_, start) in enumerate(segments)
                  if start <= time + 0.05]
        expect(starts, "a report before the stream began: %s" % times)
        index = max(starts)
        reports[index].append((value, time - segments[index][1]))
    table = []
    for index, (name, _) in enumerate(segments[1:], 1):
        text = " ".join("%+g at %d ms" % (value, round(time * 1000, -1))
                        for value, time in reports[index]) or "nothing"
        table.append((name, [value for value, _ in reports[index]],
                      reports[index]))
        case.measured.append("%-15s %s" % (name, text))

    def reported(name):
        return [values for segment, values, _ in table if segment == name]

    def after(name):
        """What the flush after the first segment \a name reported."""
        names = [segment for segment, _, _ in table]
        return table[names.index(name) + 1][1]

    # What the frontend relies on: from rest, held back below half a notch
    # and kept over pauses, then reported together; reported at once while
    # scrolling; at rest again between 300 ms and 500 ms after the last.
    threshold = [row for row in table if row[0] == "threshold"][0][2]
    expect([value for value, _ in threshold] == [60] + [12] * 5
           and abs(threshold[0][1] - 0.2) < 0.1,
           "from rest, 12 a frame is not first reported at the fifth as "
           "60: %s" % threshold)
    expect(reported("accumulate-2000") == [[60]],
           "30 and 30 two seconds apart are not reported together: %s"
           % reported("accumulate-2000"))
    expect(reported("scrolling-300") == [[120, 12]],
           "12 units 300 ms after scrolling are not reported at once: %s"
           % reported("scrolling-300"))
    expect(reported("scrolling-500") == [[120]] and after("scrolling-500")
           == [72], "12 units 500 ms after scrolling are not held back and "
           "kept: %s, then %s" % (reported("scrolling-500"),
                                  after("scrolling-500")))


def real_install(case):
    """The drag of drag_scroll on a Debian system where apt installed the
    package and systemd started udevmon with the job turned on; then a
    chord's shell command with --commands-as through a real systemd user
    manager, which must get the command byte for byte."""
    expect(case.file("udevmon-state.txt").strip() == "active",
           "udevmon.service is %r" % case.file("udevmon-state.txt").strip())
    drag_scroll(case)
    reload = case.file("reload.txt")
    expect(re.fullmatch(r"tandemix-evdev\[\d+\]: read "
                        r"/etc/tandemix/settings.json again\nstatus 0\n",
                        reload), "--reload printed %r" % reload)
    # As the guide says: without a job udevmon fails.
    state = case.file("no-job-state.txt").strip()
    expect(state != "active", "without a job udevmon is %r" % state)
    expect("couldn't read any configuration" in case.file("no-job.log"),
           "without a job udevmon's log says no configuration is missing")
    case.measured.append("without a job udevmon.service is %s" % state)
    # A wrong option: the job checks it with the settings and grabs nothing.
    expect(case.file("bad-option-grab.txt") == "status 0\n",
           "with a wrong option the mouse is grabbed: %r"
           % case.file("bad-option-grab.txt"))
    log = case.file("bad-option.log")
    expect(re.search(r"tandemix-evdev: --commands-as: [^\n]*alcie", log)
           and "tandemix: so this job grabs nothing until that is mended"
           in log, "with a wrong option udevmon's log says %r" % log[-2000:])

    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "install", "manager-settings.json")) as f:
        command = json.load(f)["cmd"][1]
    manager = os.path.join(case.dir, "manager")

    def read(name):
        path = os.path.join(manager, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read()
    log = (read("log.txt") or b"").decode(errors="replace")
    cmdline = read("tm.c")
    expect(cmdline is not None, "the command did not run through the user "
           "manager: %s" % log[-600:])
    expect(cmdline == b"/bin/sh\0-c\0" + command.encode() + b"\0",
           "the shell got %r, not the command %r" % (cmdline, command))
    cgroup = (read("tm.g") or b"").decode(errors="replace")
    expect("/user@" in cgroup and "app.slice" in cgroup,
           "the command ran outside the user manager: %s" % cgroup.strip())
    printed = (read("tm.done") or b"").decode(errors="replace")
    expect(re.fullmatch(r"[0-9]+\|\$\{HOME\}\|/home/e2euser", printed),
           "printf '%%s|%%s|%%s' \"$$\" '${HOME}' \"$HOME\" printed %r"
           % printed)
    case.measured.append("through the user manager: %s"
                         % cgroup.strip().split("/")[-1])


CHECKS = {name: function for name, function in globals().items()
          if callable(function) and not name.startswith("_")}


def usage(case):
    """What tandemix-evdev took under udevmon, as vm.sh noted it."""
    for line in case.file("usage.txt").splitlines():
        fields = dict(field.split("=", 1) for field in line.split()
                      if "=" in field)
        if "cpu_ns" in fields:
            case.measured.append("tandemix-evdev: %.1f ms of CPU, peak %s KiB"
                                 % (int(fields["cpu_ns"]) / 1e6,
                                    fields.get("peak_kb", "?")))


def main():
    global RECORDINGS
    out, RECORDINGS = sys.argv[1:3]
    names = sys.argv[3:]
    passed = failed = 0
    for name in names:
        case = Case(out, name)
        try:
            if name == "libinput_wheel":
                expect(os.path.isdir(case.dir), "the case did not run")
                expect(not case.notes, "the case says: " + case.notes)
            elif case.notes.startswith("skipped:"):
                print("skipped %s: %s" % (name, case.notes[9:]))
                continue
            elif name != "program_removed":
                check_ran(case)
            check = CHECKS.get(name)
            expect(check is not None, "check.py has no check of this case")
            check(case)
        except Failure as failure:
            print("FAIL %s: %s" % (name, failure))
            failed += 1
        else:
            print("ok   %s" % name)
            passed += 1
        usage(case)
        for line in case.measured:
            print("       %s" % line)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
