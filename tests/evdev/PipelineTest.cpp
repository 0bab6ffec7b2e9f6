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


// Checks the pipeline by whole streams: text is turned into records, fed through a fresh pipeline
// and turned back into text, which must equal the expected stream to the letter. Run() in the
// fixture resets gState, sets the options, processes the records, finishes the pipeline and drains
// its queue, so no row sees filter state from the row before. gSettings is not reset by Run(); a
// test that changes it per row has to load it again itself. Two tests also catch shell commands
// through CommandRunner's reporter, and the last one builds its records by hand and compares sums
// instead of text.
struct StreamCase {
	// Printed when the row fails. The held-button test also compares the first six letters of it
	// to leave out one row, so renaming a row there can change which rows run.
	const char*	name;
	// " | " parts the frames and ", " the records within one; the closing SYN_REPORT is not
	// written. "BTN_MIDDLE 1 | REL_X 10" therefore stands for four records in two frames.
	const char*	input;
	// Same notation, with " ~ " in place of " | " where the pipeline asked for a gap between two
	// frames. Run() hands the gaps from the queue to StreamText(), so a row fails on a missing or
	// extra gap even when the records are right.
	const char*	output;
};


// The built-in settings: the wheel at 0.1 (1 with Control), drag scrolling
// with the middle button, Shift swaps the axes, Option steps aside. Less
// than half a notch of the wheel from rest goes out as half a notch, which
// libinput reports at once; the units sent ahead are taken from what comes
// next.
const StreamCase kBuiltinCases[] = {
	{ "motion goes on as it came", "REL_X 5, REL_Y -3 | REL_Y 2",
		"REL_X 5, REL_Y -3 | REL_Y 2" },
	{ "a left click is the filter's own", "BTN_LEFT 1 | BTN_LEFT 0",
		"BTN_LEFT 1 | BTN_LEFT 0" },
	{ "a right click", "BTN_RIGHT 1 | REL_X 1 | BTN_RIGHT 0",
		"BTN_RIGHT 1 | REL_X 1 | BTN_RIGHT 0" },
	{ "a button pressed with motion in one report: the press is where the "
			"motion takes the pointer",
		"REL_X 4, BTN_LEFT 1 | BTN_LEFT 0", "REL_X 4, BTN_LEFT 1 | BTN_LEFT 0" },
	{ "released with motion in one report: the release is there too",
		"BTN_LEFT 1 | REL_X -3, REL_Y 2, BTN_LEFT 0",
		"BTN_LEFT 1 | REL_X -3, REL_Y 2, BTN_LEFT 0" },
	{ "Option after a drag lets go of the button where the pointer is; "
			"the release under Option, of a button that is up, is not sent",
		"BTN_LEFT 1 | REL_X 200 | KEY_LEFTMETA 1 | BTN_LEFT 0 | KEY_LEFTMETA 0",
		"BTN_LEFT 1 | REL_X 200 | BTN_LEFT 0 ~ KEY_LEFTMETA 1 ~ "
		"KEY_LEFTMETA 0" },
	{ "the middle button pressed with motion in one report: the pointer "
			"moves, and scrolling starts with the next report",
		"BTN_MIDDLE 1, REL_X 30 | REL_X 10 | BTN_MIDDLE 0",
		"REL_X 30 | REL_HWHEEL 1, REL_HWHEEL_HI_RES 120" },
	{ "the wheel up, a tenth of a notch: half a notch from rest, the next "
			"four tenths paid for", "REL_WHEEL 1 | REL_WHEEL 1 | REL_WHEEL 1 | "
		"REL_WHEEL 1 | REL_WHEEL 1 | REL_WHEEL 1",
		"REL_WHEEL_HI_RES 60 | REL_WHEEL_HI_RES 12" },
	{ "the wheel down", "REL_WHEEL -1", "REL_WHEEL_HI_RES -60" },
	{ "the wheel right", "REL_HWHEEL 1", "REL_HWHEEL_HI_RES 60" },
	{ "the wheel left", "REL_HWHEEL -1", "REL_HWHEEL_HI_RES -60" },
	{ "hi-res counts are taken, not the notches beside them",
		"REL_WHEEL 1, REL_WHEEL_HI_RES 1200", "REL_WHEEL 1, REL_WHEEL_HI_RES 120" },
	{ "a hi-res step of a fraction", "REL_WHEEL_HI_RES 600 | "
		"REL_WHEEL_HI_RES 30 | REL_HWHEEL_HI_RES -600 | REL_HWHEEL_HI_RES -60",
		"REL_WHEEL_HI_RES 60 | REL_WHEEL_HI_RES 3 | REL_HWHEEL_HI_RES -60 | "
		"REL_HWHEEL_HI_RES -6" },
	{ "ten tenths make a notch", "REL_WHEEL 1 | REL_WHEEL 1 | REL_WHEEL 1 | "
		"REL_WHEEL 1 | REL_WHEEL 1 | REL_WHEEL 1 | REL_WHEEL 1 | "
		"REL_WHEEL 1 | REL_WHEEL 1 | REL_WHEEL 1",
		"REL_WHEEL_HI_RES 60 | REL_WHEEL_HI_RES 12 | REL_WHEEL_HI_RES 12 | "
		"REL_WHEEL_HI_RES 12 | REL_WHEEL_HI_RES 12 | "
		"REL_WHEEL 1, REL_WHEEL_HI_RES 12" },
	{ "units sent ahead are taken back when the wheel turns the other way",
		"REL_WHEEL 1 | REL_WHEEL -1 | REL_WHEEL -1 | REL_WHEEL -1",
		"REL_WHEEL_HI_RES 60 | REL_WHEEL_HI_RES -60 | REL_WHEEL_HI_RES -12 | "
		"REL_WHEEL_HI_RES -12" },
	{ "with Control a whole notch",
		"KEY_LEFTCTRL 1 | REL_WHEEL 1 | KEY_LEFTCTRL 0",
		"KEY_LEFTCTRL 1 | REL_WHEEL 1, REL_WHEEL_HI_RES 120 | KEY_LEFTCTRL 0" },
	{ "the right Control too",
		"KEY_RIGHTCTRL 1 | REL_WHEEL -1 | KEY_RIGHTCTRL 0",
		"KEY_RIGHTCTRL 1 | REL_WHEEL -1, REL_WHEEL_HI_RES -120 | "
		"KEY_RIGHTCTRL 0" },
	{ "with Shift the wheel up scrolls left",
		"KEY_LEFTSHIFT 1 | REL_WHEEL 1 | KEY_LEFTSHIFT 0",
		"KEY_LEFTSHIFT 1 | REL_HWHEEL_HI_RES -60 | KEY_LEFTSHIFT 0" },
	{ "with Shift the wheel right scrolls down",
		"KEY_RIGHTSHIFT 1 | REL_HWHEEL 1 | KEY_RIGHTSHIFT 0",
		"KEY_RIGHTSHIFT 1 | REL_WHEEL_HI_RES -60 | KEY_RIGHTSHIFT 0" },
	{ "Alt is Command, which the filter leaves alone",
		"KEY_LEFTALT 1 | REL_WHEEL 1 | KEY_LEFTALT 0",
		"KEY_LEFTALT 1 | REL_WHEEL_HI_RES 60 | KEY_LEFTALT 0" },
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
	{ "a frame cut by SYN_DROPPED is kept as far as it got; the report "
		"after it does not show the button down, so it is let go, and its "
		"own release later is not sent again",
		"BTN_LEFT 1, SYN_DROPPED, REL_X 5 | BTN_LEFT 0",
		"BTN_LEFT 1 | BTN_LEFT 0 | SYN_REPORT" },
	{ "a button's release lost with SYN_DROPPED: let go after the report "
			"that does not show it down",
		"BTN_LEFT 1 | SYN_DROPPED | REL_X 5 | REL_X 1",
		"BTN_LEFT 1 | BTN_LEFT 0 | REL_X 1" },
	{ "a button the report after SYN_DROPPED shows down stays down",
		"BTN_LEFT 1 | SYN_DROPPED | BTN_LEFT 1, REL_X 5 | REL_X 1 | "
		"BTN_LEFT 0",
		"BTN_LEFT 1 | REL_X 1 | BTN_LEFT 0" },
	{ "Control's release lost with SYN_DROPPED: the next notch is a tenth "
			"again",
		"KEY_LEFTCTRL 1 | SYN_DROPPED | REL_X 5 | REL_WHEEL 1",
		"KEY_LEFTCTRL 1 | KEY_LEFTCTRL 0 | REL_WHEEL_HI_RES 60" },
	{ "Option's release lost with SYN_DROPPED: the middle button scrolls "
			"again",
		"KEY_RIGHTMETA 1 | SYN_DROPPED | REL_Y 1 | BTN_MIDDLE 1 | REL_X 10 | "
		"BTN_MIDDLE 0",
		"KEY_RIGHTMETA 1 | KEY_RIGHTMETA 0 | REL_HWHEEL 1, REL_HWHEEL_HI_RES 120" },
	{ "a key let go after SYN_DROPPED that repeats was held: it comes back "
			"down",
		"KEY_LEFTSHIFT 1 | SYN_DROPPED | REL_X 5 | KEY_LEFTSHIFT 2 | "
		"REL_WHEEL 1 | KEY_LEFTSHIFT 0",
		"KEY_LEFTSHIFT 1 | KEY_LEFTSHIFT 0 | KEY_LEFTSHIFT 1 | "
		"REL_HWHEEL_HI_RES -60 | KEY_LEFTSHIFT 0" },
	{ "the lost releases of several keys, modifier keys first",
		"KEY_LEFTSHIFT 1 | BTN_RIGHT 1 | KEY_A 1 | SYN_DROPPED | REL_X 5 | "
		"REL_X 1",
		"KEY_LEFTSHIFT 1 | BTN_RIGHT 1 | KEY_A 1 | "
		"KEY_LEFTSHIFT 0, KEY_A 0, BTN_RIGHT 0 | REL_X 1" },
	{ "a key value other than 0, 1 and 2 is a press, as the kernel takes "
			"it: the middle button scrolls",
		"BTN_MIDDLE 5 | REL_X 10 | BTN_MIDDLE 0", "REL_HWHEEL 1, REL_HWHEEL_HI_RES 120" },
	{ "... and Control picks its factor",
		"KEY_LEFTCTRL -1 | REL_WHEEL 1 | KEY_LEFTCTRL 0", "KEY_LEFTCTRL 1 | REL_WHEEL 1, REL_WHEEL_HI_RES 120 | "
		"KEY_LEFTCTRL 0" },
	{ "... and such keys are let go at the end",
		"BTN_SIDE 7 | KEY_A -3", "BTN_SIDE 1 | KEY_A 1 | KEY_A 0, BTN_SIDE 0" },
	{ "a press and release in one frame are both kept",
		"BTN_LEFT 1, BTN_LEFT 0", "BTN_LEFT 1 | BTN_LEFT 0" },
	{ "whatever is down at the end is let go", "BTN_LEFT 1 | KEY_A 1",
		"BTN_LEFT 1 | KEY_A 1 | KEY_A 0, BTN_LEFT 0" },
	{ "a modifier key in a frame of repeats still ends with its report",
		"KEY_A 1 | KEY_A 2, KEY_LEFTSHIFT 1 | KEY_A 2 | KEY_A 0",
		"KEY_A 1 | KEY_LEFTSHIFT 1 | KEY_A 0 | KEY_LEFTSHIFT 0" },
	{ "key repeats are left to the virtual device and change nothing",
		"KEY_LEFTSHIFT 1 | KEY_LEFTSHIFT 2 | KEY_A 1 | KEY_A 2 | KEY_A 2 | "
		"KEY_A 0 | KEY_LEFTSHIFT 0 | REL_WHEEL 1",
		"KEY_LEFTSHIFT 1 | KEY_A 1 | KEY_A 0 | KEY_LEFTSHIFT 0 | "
		"REL_WHEEL_HI_RES 60" },
	{ "Option steps aside: a middle drag moves, the wheel is whole",
		"KEY_LEFTMETA 1 | BTN_MIDDLE 1 | REL_X 10 | REL_WHEEL 1 | "
		"BTN_MIDDLE 0 | KEY_LEFTMETA 0",
		"KEY_LEFTMETA 1 | BTN_MIDDLE 1 | REL_X 10 | "
		"REL_WHEEL 1, REL_WHEEL_HI_RES 120 | BTN_MIDDLE 0 | KEY_LEFTMETA 0" },
	{ "pressing Option lets go of a button the filter holds first; the "
			"release under Option finds it up and goes nowhere",
		"BTN_LEFT 1 | KEY_RIGHTMETA 1 | BTN_LEFT 0 | KEY_RIGHTMETA 0",
		"BTN_LEFT 1 | BTN_LEFT 0 ~ KEY_RIGHTMETA 1 ~ KEY_RIGHTMETA 0" },
	{ "a middle press and release that scrolled nothing is a middle click, "
			"sent at the release",
		"BTN_MIDDLE 1 | BTN_MIDDLE 0", "BTN_MIDDLE 1 ~ BTN_MIDDLE 0" },
	{ "a middle click while Shift is held",
		"KEY_LEFTSHIFT 1 | BTN_MIDDLE 1 | BTN_MIDDLE 0 | KEY_LEFTSHIFT 0",
		"KEY_LEFTSHIFT 1 | BTN_MIDDLE 1 ~ BTN_MIDDLE 0 | KEY_LEFTSHIFT 0" },
	{ "a drag, then a click: only the click clicks",
		"BTN_MIDDLE 1 | REL_X 10 | BTN_MIDDLE 0 | BTN_MIDDLE 1 | BTN_MIDDLE 0",
		"REL_HWHEEL 1, REL_HWHEEL_HI_RES 120 | BTN_MIDDLE 1 ~ BTN_MIDDLE 0" },
	{ "two middle clicks in a row, each the gap from the last change",
		"BTN_MIDDLE 1 | BTN_MIDDLE 0 | BTN_MIDDLE 1 | BTN_MIDDLE 0",
		"BTN_MIDDLE 1 ~ BTN_MIDDLE 0 ~ BTN_MIDDLE 1 ~ BTN_MIDDLE 0" },
	{ "the wheel turned while the middle button is down: no click",
		"BTN_MIDDLE 1 | REL_WHEEL 1 | BTN_MIDDLE 0", "REL_WHEEL_HI_RES 60" },
	{ "the middle button released with its motion in one report still "
			"clicks, where the motion took the pointer",
		"BTN_MIDDLE 1 | BTN_MIDDLE 0, REL_X 3",
		"REL_X 3, BTN_MIDDLE 1 ~ BTN_MIDDLE 0" },
	{ "Option pressed while the middle button is down: no click, and the "
			"release under Option of a press never sent is not sent either",
		"BTN_MIDDLE 1 | KEY_LEFTMETA 1 | BTN_MIDDLE 0 | KEY_LEFTMETA 0",
		"KEY_LEFTMETA 1 | KEY_LEFTMETA 0" },
	{ "chord 8 pastes with Ctrl+V, a frame a step",
		"BTN_MIDDLE 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | BTN_MIDDLE 0",
		"KEY_LEFTCTRL 1 ~ KEY_V 1 ~ KEY_V 0 ~ KEY_LEFTCTRL 0" },
	{ "a paste while Shift is held types Ctrl+V alone",
		"KEY_LEFTSHIFT 1 | BTN_MIDDLE 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | "
		"BTN_MIDDLE 0 | KEY_LEFTSHIFT 0",
		"KEY_LEFTSHIFT 1 | KEY_LEFTSHIFT 0, KEY_LEFTCTRL 1 ~ KEY_V 1 ~ "
		"KEY_V 0 ~ KEY_LEFTSHIFT 1, KEY_LEFTCTRL 0 ~ KEY_LEFTSHIFT 0" },
};


// SetUp() loads the built-in settings once and the rows share them, since none sets anything.
// Run() finishes the pipeline after the last frame, which is why a row that leaves a button or key
// down has to list its release at the end of the output.
TEST_F(PipelineTest, BuiltinSettingsMapEveryEventBothWays)
{
	// The wheel numbers follow from 120 units to a notch. At 0.1 the first notch is worth 12 units
	// but goes out as 60, so 48 are owed; the next four notches of 12 pay for them and send
	// nothing, and the sixth sends 12 again. In a drag one count of motion is also worth 12 units,
	// so REL_X 10 gives 120, a whole notch.
	for (const StreamCase& row : kBuiltinCases)
		EXPECT_EQ(Run(row.input), row.output) << row.name;
}


}	// namespace


// One chord's command and two output options laid over the built-in settings. The test also clears
// the chord's swallowclick entry, because a swallowed chord has its press dropped and its command
// never runs.
struct SettingsCase {
	const char*	name;
	// Index into both cmd and swallowclick. The input has to press the buttons that make this
	// chord: 0 is left alone, 3 right alone, 1 left held with right added, 8 middle held with
	// right added.
	int32		chord;
	// SetCommand() cuts this at kCommandSize - 1 characters without a word, so a longer command
	// would test something other than what the row says.
	const char*	command;
	// Picks how the clipboard commands are typed: true sends a key of its own, such as KEY_CUT,
	// false the Control shortcut, such as Ctrl+C.
	bool		clipboardKeys;
	// When false, no REL_WHEEL_HI_RES may come out, and fractions are held until they fill a
	// notch: three turns of 4 at 0.1 make 1.2 notches and give a single REL_WHEEL 1.
	bool		hiRes;
	const char*	input;
	const char*	output;
};


// A number after a mouse button command is the count of clicks. The presses and releases come out
// at the press, except for the last release, which waits for the real button: a double click sends
// down, up, down at once and the final up when the button is let go.
const SettingsCase kSettingsCases[] = {
	{ "a double click in one press, with a gap between every change, also "
			"before the release that catches up with it", 0,
		"PRIMARY_MOUSE_BUTTON_DOUBLE", false, true,
		"BTN_LEFT 1 | BTN_LEFT 0",
		"BTN_LEFT 1 ~ BTN_LEFT 0 ~ BTN_LEFT 1 ~ BTN_LEFT 0" },
	{ "a triple click", 3, "SECONDARY_MOUSE_BUTTON 3", false, true,
		"BTN_RIGHT 1 | BTN_RIGHT 0",
		"BTN_RIGHT 1 ~ BTN_RIGHT 0 ~ BTN_RIGHT 1 ~ BTN_RIGHT 0 ~ BTN_RIGHT 1 ~ "
		"BTN_RIGHT 0" },
	{ "the left button clicks the middle one", 0, "TERTIARY_MOUSE_BUTTON",
		false, true, "BTN_LEFT 1 | BTN_LEFT 0", "BTN_MIDDLE 1 | BTN_MIDDLE 0" },
	{ "a key stroke: its modifiers, the key down and up, the modifiers back",
		1, "KEY_SHIFT__38_9_1_9_\t", false, true,
		"BTN_LEFT 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | BTN_LEFT 0",
		"BTN_LEFT 1 | KEY_LEFTSHIFT 1 ~ KEY_TAB 1 ~ KEY_TAB 0 ~ "
		"KEY_LEFTSHIFT 0 | BTN_LEFT 0" },
	{ "a key stroke while Control is held lets go of it for the stroke", 1,
		"KEY_OPTION__97_28_1_28_\x1c", false, true,
		"KEY_RIGHTCTRL 1 | BTN_LEFT 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | "
		"BTN_LEFT 0 | KEY_RIGHTCTRL 0",
		"KEY_RIGHTCTRL 1 | BTN_LEFT 1 | KEY_RIGHTCTRL 0, KEY_LEFTMETA 1 ~ "
		"KEY_LEFT 1 ~ KEY_LEFT 0 ~ KEY_RIGHTCTRL 1, KEY_LEFTMETA 0 | "
		"BTN_LEFT 0 ~ KEY_RIGHTCTRL 0" },
	{ "a key stroke with a key Linux does not have is skipped", 1,
		"KEY__127_0_0_", false, true,
		"BTN_LEFT 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | BTN_LEFT 0",
		"BTN_LEFT 1 | BTN_LEFT 0" },
	{ "cut as its own key", 8, "SYSMSG_CUT", true, true,
		"BTN_MIDDLE 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | BTN_MIDDLE 0",
		"KEY_CUT 1 ~ KEY_CUT 0" },
	{ "copy with Ctrl+C", 8, "SYSMSG_COPY", false, true,
		"BTN_MIDDLE 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | BTN_MIDDLE 0",
		"KEY_LEFTCTRL 1 ~ KEY_C 1 ~ KEY_C 0 ~ KEY_LEFTCTRL 0" },
	{ "a shell command runs nothing here", 1, "beep", false, true,
		"BTN_LEFT 1 | BTN_RIGHT 1 | BTN_RIGHT 0 | BTN_LEFT 0",
		"BTN_LEFT 1 | BTN_LEFT 0" },
	{ "without hi-res only whole notches", 0, "PRIMARY_MOUSE_BUTTON", false,
		false, "REL_WHEEL 4 | REL_WHEEL 4 | REL_WHEEL 4 | REL_HWHEEL -10",
		"REL_WHEEL 1 | REL_HWHEEL -1" },
	{ "without hi-res no hi-res count goes on, also in frames the filter "
			"leaves alone", 0, "PRIMARY_MOUSE_BUTTON", false, false,
		"KEY_LEFTMETA 1 | REL_WHEEL 1, REL_WHEEL_HI_RES 120 | "
		"REL_WHEEL_HI_RES 60, REL_X 1 | REL_HWHEEL_HI_RES 30 | KEY_LEFTMETA 0",
		"KEY_LEFTMETA 1 | REL_WHEEL 1 | REL_X 1 | KEY_LEFTMETA 0" },
};


TEST_F(PipelineTest, CommandsAndOptionsComeOutAsApplicationsTakeThem)
{
	// Gathers the shell commands of all rows together, so that the check after the loop covers the
	// whole table and not just the row meant to run one.
	std::vector<std::string> reported;
	CommandRunner::SetReporter([&reported](const std::string& command) {
		reported.push_back(command);
	});

	for (const SettingsCase& row : kSettingsCases) {
		// Without this, commands of earlier rows would stay. Chord 0 would still click the middle
		// button when the chord 1 rows press the left button first, and their BTN_LEFT would come
		// out as BTN_MIDDLE.
		gSettings = kBuiltinSettings;
		SetCommand(row.chord, row.command);
		// Lets the command act; left swallowed, the chord would be dropped and the row would see
		// no output from its command.
		gSettings.swallowclick[row.chord] = false;
		TranslatorOptions options;
		options.clipboardKeys = row.clipboardKeys;
		options.hiRes = row.hiRes;
		fWarnings.clear();
		EXPECT_EQ(Run(row.input, options), row.output) << row.name;
	}

	// Exactly one entry means two things: the chord ran its command once for a press and release,
	// and no button, key or clipboard command in the table was taken for a shell command.
	EXPECT_EQ(reported, std::vector<std::string>{ "beep" });
	// The reporter refers to the local vector, which is gone when the test returns, so it must not
	// stay set for later tests. The checks above are EXPECT_EQ, which do not return early; an
	// ASSERT_ among them could skip this line.
	CommandRunner::SetReporter(NULL);
}


// What keeps a button's click from coming, with the built-in settings but
// for what a case changes: the click of each button's chord from rest.
TEST_F(PipelineTest, KeptClickOnlyForAPressDroppedWithoutAction)
{
	// A single button pressed and released with nothing in between, under one combination of
	// swallowing, command and middle-click option.
	struct KeptCase {
		const char*	name;
		int32		chord;
		// Has to be the button whose press from rest makes the row's chord: BTN_LEFT for 0,
		// BTN_RIGHT for 3, BTN_MIDDLE for 6. Otherwise the settings of the row would never come
		// into play.
		const char*	button;
		// Bears on the middle button alone: the right button's row with this off still expects its
		// click.
		bool		middleClick;
		const char*	command;
		// When true the press is dropped and the button's own click may be made up at the release.
		// When false the chord's command acts, and no click is added to it.
		bool		swallow;
		// The separator tells the two kinds of click apart. " | " is a press and release sent as
		// they happened, " ~ " a click made at the release, with a gap between its two halves.
		const char*	output;
	};
	const KeptCase cases[] = {
		{ "--middle-click off: the middle button only scrolls", 6,
			"BTN_MIDDLE", false, "TERTIARY_MOUSE_BUTTON", true, "" },
		{ "the chord's own click when the press is not swallowed", 6,
			"BTN_MIDDLE", true, "TERTIARY_MOUSE_BUTTON", false,
			"BTN_MIDDLE 1 | BTN_MIDDLE 0" },
		{ "a shell command in its place runs, and no click comes", 6,
			"BTN_MIDDLE", true, "echo", false, "" },
		{ "a chord that sends another button: that one alone", 6,
			"BTN_MIDDLE", true, "PRIMARY_MOUSE_BUTTON", false,
			"BTN_LEFT 1 | BTN_LEFT 0" },
		{ "the right button swallowed keeps its click, at the release", 3,
			"BTN_RIGHT", true, "SECONDARY_MOUSE_BUTTON", true,
			"BTN_RIGHT 1 ~ BTN_RIGHT 0" },
		{ "... also with --middle-click off", 3, "BTN_RIGHT", false,
			"SECONDARY_MOUSE_BUTTON", true, "BTN_RIGHT 1 ~ BTN_RIGHT 0" },
		{ "the left button swallowed, the same", 0, "BTN_LEFT", true,
			"PRIMARY_MOUSE_BUTTON", true, "BTN_LEFT 1 ~ BTN_LEFT 0" },
		{ "a swallowed chord's command never runs, the click comes", 0,
			"BTN_LEFT", true, "echo", true, "BTN_LEFT 1 ~ BTN_LEFT 0" },
	};

	std::vector<std::string> reported;
	CommandRunner::SetReporter([&reported](const std::string& command) {
		reported.push_back(command);
	});
	for (const KeptCase& row : cases) {
		// Starts each row from a new object, so that the command and swallow flag given to chord 6
		// do not last into the rows for chords 3 and 0.
		gSettings = FilterSettings();
		SetCommand(row.chord, row.command);
		gSettings.swallowclick[row.chord] = row.swallow;
		TranslatorOptions options;
		options.middleClick = row.middleClick;
		std::string button = row.button;
		EXPECT_EQ(Run(button + " 1 | " + button + " 0", options), row.output)
			<< row.name;
	}
	// Two rows have "echo" as their command, but only the one that is not swallowed may report it.
	// A second entry would mean that a swallowed chord ran its command.
	EXPECT_EQ(reported, std::vector<std::string>{ "echo" });
	CommandRunner::SetReporter(NULL);
}


// Anything done while a button whose click is kept is held cancels the
// click: here the right button's, with the right drag scrolling and the
// rocker chord (right held, left added) typing End.
TEST_F(PipelineTest, AnythingDoneWhileHeldCancelsTheKeptClick)
{
	// The expected outputs hold whether or not a right drag scrolls, except in the row with
	// motion, so the loop below can use the same table for both settings.
	const StreamCase cases[] = {
		{ "a click", "BTN_RIGHT 1 | BTN_RIGHT 0", "BTN_RIGHT 1 ~ BTN_RIGHT 0" },
		{ "motion the settings do not scroll with moves the pointer and "
				"keeps the click, where the pointer is then",
			"BTN_RIGHT 1 | REL_X 4 | BTN_RIGHT 0",
			"REL_X 4 | BTN_RIGHT 1 ~ BTN_RIGHT 0" },
		{ "the rocker chord types its stroke alone",
			"BTN_RIGHT 1 | BTN_LEFT 1 | BTN_LEFT 0 | BTN_RIGHT 0",
			"KEY_END 1 ~ KEY_END 0" },
		{ "the wheel turned meanwhile", "BTN_RIGHT 1 | REL_WHEEL -1 | "
			"BTN_RIGHT 0", "REL_WHEEL_HI_RES -60" },
		{ "Option pressed meanwhile: neither the click nor the release under "
				"Option", "BTN_RIGHT 1 | KEY_LEFTMETA 1 | BTN_RIGHT 0 | "
			"KEY_LEFTMETA 0", "KEY_LEFTMETA 1 | KEY_LEFTMETA 0" },
		{ "a press from rest of two buttons at once is no chord and no click",
			"BTN_RIGHT 1, BTN_MIDDLE 1 | BTN_RIGHT 0, BTN_MIDDLE 0", "" },
	};
	// The first pass has the right drag moving the pointer, the second has it scrolling. A kept
	// click must behave alike in both as long as nothing moves.
	for (int32 scrolls = 0; scrolls < 2; scrolls++) {
		gSettings = kBuiltinSettings;
		// Swallowing the right button's own chord is what makes its click a kept one: the press is
		// dropped, and the click is sent at the release unless something cancelled it.
		gSettings.swallowclick[3] = true;
		// The rocker chord must not be swallowed, or its stroke would not be typed and the row
		// could not show that a chord that acts cancels the click.
		gSettings.swallowclick[4] = false;
		SetCommand(4, "KEY__53_4_1_4_\x04");
		for (const StreamCase& row : cases) {
			// With the right drag scrolling, REL_X 4 would scroll instead of moving the pointer
			// and so cancel the click; this row's output is right for the first pass only.
			if (scrolls == 1 && strncmp(row.name, "motion", 6) == 0)
				continue;
			gSettings.scrollmousedown[2] = scrolls == 1;
			EXPECT_EQ(Run(row.input), row.output) << row.name;
		}
	}
	// Builds on what the last pass left in gSettings: the right button swallowed and the rocker
	// chord typing End. Setting the flag here keeps the check below from depending on the loop's
	// last value.
	gSettings.scrollmousedown[2] = true;
	// Ten counts down at 0.1 are a whole notch, -120. Five counts up are exactly half a notch, 60,
	// so nothing is sent ahead. The scrolling cancels the kept click, and the swallowed press was
	// never sent, so no BTN_RIGHT appears.
	EXPECT_EQ(Run("BTN_RIGHT 1 | REL_Y 10 | REL_Y -5 | BTN_RIGHT 0"),
		"REL_WHEEL -1, REL_WHEEL_HI_RES -120 | REL_WHEEL_HI_RES 60")
		<< "a right drag scrolls, and never shows the right button";
}


// A stroke of a key Linux does not have types nothing, not even its
// modifiers, and is said once.
TEST_F(PipelineTest, KeyWithoutLinuxCodeTypesNothingAndIsReportedOnce)
{
	// The second command asks for modifiers as well. It would catch a stroke that presses Shift,
	// Option and Control before finding out that the key itself cannot be typed.
	const char* const commands[] = { "KEY__127_0_0_",
		"KEY_SHIFT_OPTION_CONTROL__127_0_0_" };
	for (const char* command : commands) {
		SetCommand(1, command);
		// RunRecords() only appends to fWarnings, so the warning from the first command would make
		// the count for the second come to two.
		fWarnings.clear();
		// Alt is held around the chord because a stroke normally lets go of held modifiers and
		// presses them again afterwards. The expected output has no such release in the middle, so
		// the stroke is given up before it touches them.
		EXPECT_EQ(Run("KEY_LEFTALT 1 | BTN_LEFT 1 | BTN_RIGHT 1 | "
			"BTN_RIGHT 0 | BTN_LEFT 0 | KEY_LEFTALT 0"),
			"KEY_LEFTALT 1 | BTN_LEFT 1 | BTN_LEFT 0 | KEY_LEFTALT 0")
			<< command;
		// An assertion that ends the test, since the next check reads fWarnings[0], which does not
		// exist if no warning came.
		ASSERT_EQ(fWarnings.size(), 1u) << command;
		EXPECT_EQ(fWarnings[0], "Haiku key code 127 (0x7f) has no Linux "
			"key; not typed");
	}
}


// A thousand steps of a tenth of a notch sum to exactly 100 notches, however
// the float deltas round: nothing is lost or made up along the way.
TEST_F(PipelineTest, WheelRemaindersAddUpExactly)
{
	// A thousand equal steps of a hi-res wheel and the two totals they must come to.
	struct WheelCase {
		const char*	name;
		// Units in each input step, 120 to a notch; 15 is an eighth of a notch, and the sign gives
		// the direction.
		int32		hiRes;
		float		factor;
		// Steps times hiRes times factor. In the last row a step is worth 15 * 0.3 = 4.5 units, so
		// the halves have to be carried over: cutting each step to 4 would give 4000 instead of
		// 4500.
		int64		units;
		// Whole notches within the units, the rest left out: 4500 / 120 is 37.5, so 37 are
		// expected.
		int64		notches;
	};
	const WheelCase cases[] = {
		{ "0.1 of a notch a step", 120, 0.1f, 12000, 100 },
		{ "the other way", -120, 0.1f, -12000, -100 },
		{ "0.7 of a notch a step", 120, 0.7f, 84000, 700 },
		{ "a hi-res wheel's 1/8 notch at 0.3", 15, 0.3f, 4500, 37 },
	};

	for (const WheelCase& row : cases) {
		gSettings = kBuiltinSettings;
		// The vertical factor used while Control is up, the one these steps are scaled by since
		// the stream presses no key.
		gSettings.factorY[0] = row.factor;
		std::vector<InputRecord> input;
		for (int32 i = 0; i < 1000; i++) {
			// Microseconds: the steps start at one second and follow 10 ms apart, a wheel turning
			// steadily without a rest.
			bigtime_t time = 1000000 + i * 10000;
			input.push_back(MakeRecord(time, EV_REL, REL_WHEEL_HI_RES,
				row.hiRes));
			// Closes the frame, so that each step reaches the filter as a report of its own and is
			// rounded by itself.
			input.push_back(MakeRecord(time, EV_SYN, SYN_REPORT, 0));
		}
		std::vector<size_t> gaps;
		// Takes the records rather than Run()'s text, since the values have to be summed.
		// RunRecords() wants somewhere to put the gaps, which play no part here.
		std::vector<InputRecord> output = RunRecords(input,
			TranslatorOptions(), &gaps);

		int64 units = 0;
		int64 notches = 0;
		for (const InputRecord& record : output) {
			// The two codes are summed apart because they tell of the same movement twice: a frame
			// that completes a notch carries REL_WHEEL beside its hi-res units.
			if (record.type == EV_REL && record.code == REL_WHEEL_HI_RES)
				units += record.value;
			if (record.type == EV_REL && record.code == REL_WHEEL)
				notches += record.value;
		}
		// Units sent ahead do not upset the total. At 0.1 the first step goes out as 60 instead of
		// 12, but the following steps pay the 48 back long before the thousandth.
		EXPECT_EQ(units, row.units) << row.name;
		EXPECT_EQ(notches, row.notches) << row.name;
	}
}
