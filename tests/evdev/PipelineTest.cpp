/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * Whole streams through the pipeline, written short (see StreamText.h):
 * every mapping between evdev and the filter's events, both ways, with its
 * signs.
 */


#include "PipelineFixture.h"

#include "CommandRunner.h"


namespace {


struct StreamCase {
	const char*	name;
	const char*	input;
	const char*	output;
};


// The built-in settings: the wheel at 0.1 (1 with Control), drag scrolling
// with the middle button, Shift swaps the axes, Option steps aside.
const StreamCase kBuiltinCases[] = {
	{ "motion goes on as it came", "REL_X 5, REL_Y -3 | REL_Y 2",
		"REL_X 5, REL_Y -3 | REL_Y 2" },
	{ "a left click is the filter's own", "BTN_LEFT 1 | BTN_LEFT 0",
		"BTN_LEFT 1 | BTN_LEFT 0" },
	{ "a right click", "BTN_RIGHT 1 | REL_X 1 | BTN_RIGHT 0",
		"BTN_RIGHT 1 | REL_X 1 | BTN_RIGHT 0" },
	{ "a button pressed with motion in one report: the press comes first",
		"REL_X 4, BTN_LEFT 1 | BTN_LEFT 0", "BTN_LEFT 1, REL_X 4 | BTN_LEFT 0" },
	{ "the wheel up, a tenth of a notch", "REL_WHEEL 1",
		"REL_WHEEL_HI_RES 12" },
	{ "the wheel down", "REL_WHEEL -1", "REL_WHEEL_HI_RES -12" },
	{ "the wheel right", "REL_HWHEEL 1", "REL_HWHEEL_HI_RES 12" },
	{ "the wheel left", "REL_HWHEEL -1", "REL_HWHEEL_HI_RES -12" },
	{ "hi-res counts are taken, not the notches beside them",
		"REL_WHEEL 1, REL_WHEEL_HI_RES 120", "REL_WHEEL_HI_RES 12" },
	{ "a hi-res step of a fraction", "REL_WHEEL_HI_RES 30 | "
		"REL_HWHEEL_HI_RES -60", "REL_WHEEL_HI_RES 3 | REL_HWHEEL_HI_RES -6" },
	{ "ten tenths make a notch", "REL_WHEEL 1 | REL_WHEEL 1 | REL_WHEEL 1 | "
		"REL_WHEEL 1 | REL_WHEEL 1 | REL_WHEEL 1 | REL_WHEEL 1 | "
		"REL_WHEEL 1 | REL_WHEEL 1 | REL_WHEEL 1",
		"REL_WHEEL_HI_RES 12 | REL_WHEEL_HI_RES 12 | REL_WHEEL_HI_RES 12 | "
		"REL_WHEEL_HI_RES 12 | REL_WHEEL_HI_RES 12 | REL_WHEEL_HI_RES 12 | "
		"REL_WHEEL_HI_RES 12 | REL_WHEEL_HI_RES 12 | REL_WHEEL_HI_RES 12 | "
		"REL_WHEEL 1, REL_WHEEL_HI_RES 12" },
	{ "with Control a whole notch",
		"KEY_LEFTCTRL 1 | REL_WHEEL 1 | KEY_LEFTCTRL 0",
		"KEY_LEFTCTRL 1 | REL_WHEEL 1, REL_WHEEL_HI_RES 120 | KEY_LEFTCTRL 0" },
	{ "the right Control too",
		"KEY_RIGHTCTRL 1 | REL_WHEEL -1 | KEY_RIGHTCTRL 0",
		"KEY_RIGHTCTRL 1 | REL_WHEEL -1, REL_WHEEL_HI_RES -120 | "
		"KEY_RIGHTCTRL 0" },
	{ "with Shift the wheel up scrolls left",
		"KEY_LEFTSHIFT 1 | REL_WHEEL 1 | KEY_LEFTSHIFT 0",
		"KEY_LEFTSHIFT 1 | REL_HWHEEL_HI_RES -12 | KEY_LEFTSHIFT 0" },
	{ "with Shift the wheel right scrolls down",
		"KEY_RIGHTSHIFT 1 | REL_HWHEEL 1 | KEY_RIGHTSHIFT 0",
		"KEY_RIGHTSHIFT 1 | REL_WHEEL_HI_RES -12 | KEY_RIGHTSHIFT 0" },
	{ "Alt is Command, which the filter leaves alone",
		"KEY_LEFTALT 1 | REL_WHEEL 1 | KEY_LEFTALT 0",
		"KEY_LEFTALT 1 | REL_WHEEL_HI_RES 12 | KEY_LEFTALT 0" },
	{ "dragging with the middle button scrolls, right and down",
		"BTN_MIDDLE 1 | REL_X 10 | REL_Y 10 | BTN_MIDDLE 0",
		"REL_HWHEEL 1, REL_HWHEEL_HI_RES 120 | "
		"REL_WHEEL -1, REL_WHEEL_HI_RES -120" },
	{ "left and up", "BTN_MIDDLE 1 | REL_X -5, REL_Y -5 | BTN_MIDDLE 0",
		"REL_WHEEL_HI_RES 60, REL_HWHEEL_HI_RES -60" },
	{ "each report scrolls by its own motion: the pointer stays",
		"BTN_MIDDLE 1 | REL_X 5 | REL_X 5 | REL_X 5 | BTN_MIDDLE 0 | REL_X 1",
		"REL_HWHEEL_HI_RES 60 | REL_HWHEEL 1, REL_HWHEEL_HI_RES 60 | "
		"REL_HWHEEL_HI_RES 60 | REL_X 1" },
	{ "with Control ten times faster",
		"KEY_LEFTCTRL 1 | BTN_MIDDLE 1 | REL_Y -2 | BTN_MIDDLE 0",
		"KEY_LEFTCTRL 1 | REL_WHEEL 2, REL_WHEEL_HI_RES 240 | KEY_LEFTCTRL 0" },
	{ "with Shift the axes swap",
		"KEY_LEFTSHIFT 1 | BTN_MIDDLE 1 | REL_Y 10 | BTN_MIDDLE 0",
		"KEY_LEFTSHIFT 1 | REL_HWHEEL 1, REL_HWHEEL_HI_RES 120 | "
		"KEY_LEFTSHIFT 0" },
	{ "buttons the filter does not know go on, also in a drag",
		"BTN_SIDE 1 | BTN_SIDE 0 | BTN_MIDDLE 1, BTN_EXTRA 1 | REL_X 10 | "
		"BTN_EXTRA 0 | BTN_MIDDLE 0",
		"BTN_SIDE 1 | BTN_SIDE 0 | BTN_EXTRA 1 | "
		"REL_HWHEEL 1, REL_HWHEEL_HI_RES 120 | BTN_EXTRA 0" },
	{ "MSC_SCAN is dropped", "MSC_SCAN 589825, BTN_LEFT 1 | "
		"MSC_SCAN 589825, BTN_LEFT 0", "BTN_LEFT 1 | BTN_LEFT 0" },
	{ "after SYN_DROPPED everything to the next report is dropped",
		"REL_X 1 | SYN_DROPPED | REL_X 5 | REL_X 3",
		"REL_X 1 | REL_X 3" },
	{ "a frame cut by SYN_DROPPED is kept as far as it got",
		"BTN_LEFT 1, SYN_DROPPED, REL_X 5 | BTN_LEFT 0",
		"BTN_LEFT 1 | BTN_LEFT 0" },
	{ "a press and release in one frame are both kept",
		"BTN_LEFT 1, BTN_LEFT 0", "BTN_LEFT 1 | BTN_LEFT 0" },
	{ "whatever is down at the end is let go", "BTN_LEFT 1 | KEY_A 1",
		"BTN_LEFT 1 | KEY_A 1 | KEY_A 0, BTN_LEFT 0" },
	{ "key repeats go on and change nothing", "KEY_LEFTSHIFT 1 | "
		"KEY_LEFTSHIFT 2 | KEY_LEFTSHIFT 0 | REL_WHEEL 1",
		"KEY_LEFTSHIFT 1 | KEY_LEFTSHIFT 2 | KEY_LEFTSHIFT 0 | "
		"REL_WHEEL_HI_RES 12" },
	{ "Option steps aside: a middle drag moves, the wheel is whole",
		"KEY_LEFTMETA 1 | BTN_MIDDLE 1 | REL_X 10 | REL_WHEEL 1 | "
		"BTN_MIDDLE 0 | KEY_LEFTMETA 0",
		"KEY_LEFTMETA 1 | BTN_MIDDLE 1 | REL_X 10 | "
		"REL_WHEEL 1, REL_WHEEL_HI_RES 120 | BTN_MIDDLE 0 | KEY_LEFTMETA 0" },
	{ "pressing Option lets go of a button the filter holds first; the "
			"release under Option goes on as it came",
		"BTN_LEFT 1 | KEY_RIGHTMETA 1 | BTN_LEFT 0 | KEY_RIGHTMETA 0",
		"BTN_LEFT 1 | BTN_LEFT 0 ~ KEY_RIGHTMETA 1 | BTN_LEFT 0 | "
		"KEY_RIGHTMETA 0" },
	{ "chord 8 pastes with Ctrl+V, a frame a step",
		"BTN_MIDDLE 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | BTN_MIDDLE 0",
		"KEY_LEFTCTRL 1 ~ KEY_V 1 ~ KEY_V 0 ~ KEY_LEFTCTRL 0" },
	{ "a paste while Shift is held types Ctrl+V alone",
		"KEY_LEFTSHIFT 1 | BTN_MIDDLE 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | "
		"BTN_MIDDLE 0 | KEY_LEFTSHIFT 0",
		"KEY_LEFTSHIFT 1 | KEY_LEFTSHIFT 0, KEY_LEFTCTRL 1 ~ KEY_V 1 ~ "
		"KEY_V 0 ~ KEY_LEFTSHIFT 1, KEY_LEFTCTRL 0 | KEY_LEFTSHIFT 0" },
};


TEST_F(PipelineTest, BuiltinSettingsMapEveryEventBothWays)
{
	for (const StreamCase& row : kBuiltinCases)
		EXPECT_EQ(Run(row.input), row.output) << row.name;
}


}	// namespace
