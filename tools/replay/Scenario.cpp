/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Scenario.h"


// A sample session of mouse and keyboard events, written as trace text. Lines that start with "#"
// become comment entries the output prints between the steps, so their wording has to stay true to
// the events next to them. The first mouse event gives whole "x" and "y", which makes this a trace
// of relative motion: a mouse event added later needs both and no "where", and its "t" must not be
// below the one before. The filter keeps its state from event to event, so a section releases its
// buttons and modifiers before the next, except that the chords begin with the tertiary button
// still held from drag scrolling.
const char* const kBuiltinScenario = R"TRACE(
# Tandemix with the built-in settings. Each entry is an event as the mouse
# or the keyboard sends it, at its time in microseconds: the mouse reports
# motion, "x" to the right and "y" up, and the input server turns that into
# the pointer position "where" before the filter sees it. After each event
# comes what applications get instead, and where the pointer is then. Run
# with --help for traces and settings files.
#
# A click: chord 0 (primary alone) is "PRIMARY_MOUSE_BUTTON", so the filter
# sends a press of its own virtual primary button in place of the real one...
{"t": 1000000, "what": "B_MOUSE_DOWN", "x": 0, "y": 0, "buttons": 1}
# ...and its own release when the real button goes up.
{"t": 1080000, "what": "B_MOUSE_UP", "x": 0, "y": 0, "buttons": 0}
# The mouse moves a little to the right and down; the pointer follows.
{"t": 1150000, "what": "B_MOUSE_MOVED", "x": 6, "y": -3, "buttons": 0}
# A second click 200 ms after the first, inside the 250 ms double-click
# window: the filter counts it as a double click ("clicks" 2).
{"t": 1200000, "what": "B_MOUSE_DOWN", "x": 0, "y": 0, "buttons": 1}
{"t": 1260000, "what": "B_MOUSE_UP", "x": 0, "y": 0, "buttons": 0}
# The wheel: one step down scrolls by 0.1 of a step...
{"t": 2000000, "what": "B_MOUSE_WHEEL_CHANGED", "be:wheel_delta_x": 0, "be:wheel_delta_y": 1}
# ...and with Control held by a whole step.
{"t": 2100000, "what": "B_MODIFIERS_CHANGED", "modifiers": 4}
{"t": 2200000, "what": "B_MOUSE_WHEEL_CHANGED", "be:wheel_delta_x": 0, "be:wheel_delta_y": 1}
{"t": 2300000, "what": "B_MODIFIERS_CHANGED", "modifiers": 0}
# Drag scrolling: the press of the tertiary (middle) button is swallowed, but
# the filter keeps its point...
{"t": 3000000, "what": "B_MOUSE_DOWN", "x": 0, "y": 0, "buttons": 4}
# ...and turns motion into wheel events: 30 right and 20 up scroll by 0.1 of
# that, (3, -2). The motion does not reach applications, so the pointer
# stays where the button went down, and each report scrolls by 0.1 of its
# own motion: move faster to scroll faster.
{"t": 3020000, "what": "B_MOUSE_MOVED", "x": 30, "y": 20, "buttons": 4}
# Left and down scroll the other way: (-1, 1).
{"t": 3030000, "what": "B_MOUSE_MOVED", "x": -10, "y": -10, "buttons": 4}
# With Shift held the axes swap: (-2, 3).
{"t": 3040000, "what": "B_MODIFIERS_CHANGED", "modifiers": 1}
{"t": 3060000, "what": "B_MOUSE_MOVED", "x": 30, "y": 20, "buttons": 4}
# With Shift and Control held the second factor, 1, applies too: (-20, 30).
{"t": 3080000, "what": "B_MODIFIERS_CHANGED", "modifiers": 5}
{"t": 3100000, "what": "B_MOUSE_MOVED", "x": 30, "y": 20, "buttons": 4}
{"t": 3120000, "what": "B_MODIFIERS_CHANGED", "modifiers": 0}
# A report without motion scrolls nothing, and goes on.
{"t": 3140000, "what": "B_MOUSE_MOVED", "x": 0, "y": 0, "buttons": 4}
# Chords: with the tertiary button still held, adding the secondary pastes
# (chord 8, "SYSMSG_PASTE").
{"t": 3200000, "what": "B_MOUSE_DOWN", "x": 0, "y": 0, "buttons": 6}
{"t": 3260000, "what": "B_MOUSE_UP", "x": 0, "y": 0, "buttons": 4}
# Adding the primary would copy (chord 7, "SYSMSG_COPY"), but the built-in
# settings swallow that chord, so the press is only dropped.
{"t": 3300000, "what": "B_MOUSE_DOWN", "x": 0, "y": 0, "buttons": 5}
{"t": 3360000, "what": "B_MOUSE_UP", "x": 0, "y": 0, "buttons": 4}
{"t": 3400000, "what": "B_MOUSE_UP", "x": 0, "y": 0, "buttons": 0}
# Primary held, secondary added: chord 1 runs the shell command "beep" in the
# background (the replay only shows it). The virtual primary stays down while
# the primary is held, and goes up with it.
{"t": 4000000, "what": "B_MOUSE_DOWN", "x": 0, "y": 0, "buttons": 1}
{"t": 4050000, "what": "B_MOUSE_DOWN", "x": 0, "y": 0, "buttons": 3}
{"t": 4100000, "what": "B_MOUSE_UP", "x": 0, "y": 0, "buttons": 1}
{"t": 4150000, "what": "B_MOUSE_UP", "x": 0, "y": 0, "buttons": 0}
# Option steps aside. Pressing it while the virtual primary is down releases
# that first, then the modifier change goes on.
{"t": 5000000, "what": "B_MOUSE_DOWN", "x": 0, "y": 0, "buttons": 1}
{"t": 5100000, "what": "B_MODIFIERS_CHANGED", "modifiers": 64}
# While Option is held, presses, releases and motion reach applications
# unchanged.
{"t": 5200000, "what": "B_MOUSE_UP", "x": 0, "y": 0, "buttons": 0}
{"t": 5300000, "what": "B_MOUSE_DOWN", "x": 0, "y": 0, "buttons": 2}
{"t": 5350000, "what": "B_MOUSE_MOVED", "x": -4, "y": 2, "buttons": 2}
# Option goes up before the button does: applications saw that press, so
# they get its release too.
{"t": 5400000, "what": "B_MODIFIERS_CHANGED", "modifiers": 0}
{"t": 5500000, "what": "B_MOUSE_UP", "x": 0, "y": 0, "buttons": 0}
)TRACE";
