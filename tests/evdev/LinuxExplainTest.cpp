/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <string.h>

#include "LinuxExplain.h"


namespace {


// The settings the udevmon jobs pass, chord 2 typing Control+End and chord
// 5 a key no PC keyboard has.
FilterSettings
JobSettings()
{
	// Starting from the built-in settings gives every field not set below a usable value, so the
	// tests change only what they look at.
	FilterSettings settings = kBuiltinSettings;
	const char* const commands[kChordCount] = { "PRIMARY_MOUSE_BUTTON",
		"notify-send hi", "KEY_CONTROL__53_4_1_4_\x04",
		"SECONDARY_MOUSE_BUTTON_DOUBLE", "", "KEY__127_0_0_",
		"TERTIARY_MOUSE_BUTTON", "SYSMSG_COPY", "SYSMSG_PASTE" };
	// strcpy checks no bounds: a command added to the table must fit its cmd entry, terminating
	// null included.
	for (int32 i = 0; i < kChordCount; i++)
		strcpy(settings.cmd[i], commands[i]);
	// Chords 4, 6 and 7 are swallowed, and the first test expects a different text for each: a
	// plain drop, a kept middle click, and a drop with the hint that the command never runs.
	const bool swallowed[kChordCount] = { false, false, false, false, true,
		false, true, true, false };
	memcpy(settings.swallowclick, swallowed, sizeof(swallowed));
	settings.factorsforwheel = false;
	return settings;
}


// Looks for each entry as a plain substring, so an entry may be part of a line or span several.
// Neither their order nor what stands between them is checked. A missing entry doesn't end the
// test: each one is reported with the whole text.
void
ExpectLines(const std::string& text, const std::vector<std::string>& lines)
{
	for (const std::string& line : lines)
		EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}	// namespace


// What tandemix-evdev makes of each chord with its default options: the
// buttons as evdev has them, key strokes as the keys they press, the middle
// click kept, shell commands only reported.
TEST(LinuxExplain, SpeaksLinuxWithTheDefaultOptions)
{
	TranslatorOptions options;
	// The chords come from the settings, the wording from the options, so a change to either needs
	// a new call to show.
	std::string text = ExplainSettings(JobSettings(),
		LinuxExplainWords(options, ""));
	// Entries that stop in mid-sentence, as those of chords 2 and 5 do, leave the rest of the
	// sentence unchecked.
	ExpectLines(text, {
		"Drag scrolling while holding: BTN_MIDDLE, BTN_LEFT+BTN_MIDDLE, ",
		"tandemix-evdev sends the wheel in hi-res units with whole notches "
			"alongside (--hires on); the clicks of a multi-click and the "
			"steps of a key stroke go out 30 ms apart (--click-gap); cut, "
			"copy and paste are Control+X, C and V (--clipboard ctrl); the "
			"middle click is kept (--middle-click on); shell commands are "
			"only reported (no --commands-as).\n",
		"  chord 0: BTN_LEFT alone\n    command \"PRIMARY_MOUSE_BUTTON\"\n"
			"    presses BTN_LEFT, which stays down until the chord's buttons "
			"are let go\n",
		"  chord 1: BTN_LEFT held, BTN_RIGHT added\n    command \"notify-send "
			"hi\"\n    shell command: notify-send hi; not run: without "
			"--commands-as USER the log only says what would have run\n",
		"  chord 2: BTN_LEFT held, BTN_MIDDLE added\n"
			"    command \"KEY_CONTROL__53_4_1_4_\\u0004\"\n"
			"    types Control+End (KEY_LEFTCTRL, KEY_END), 30 ms a step, then "
			"the modifiers held before come back;",
		"  chord 3: BTN_RIGHT alone\n"
			"    command \"SECONDARY_MOUSE_BUTTON_DOUBLE\"\n"
			"    a double click of BTN_RIGHT, 30 ms apart; the last press "
			"stays down until the chord's buttons are let go\n",
		"  chord 4: BTN_RIGHT held, BTN_LEFT added\n    command \"\"\n"
			"    swallowed (swallowclick[4]): the press is dropped\n",
		"    command \"KEY__127_0_0_\"\n    types nothing: Haiku's key code 127 "
			"has no key on a PC keyboard",
		"  chord 6: BTN_MIDDLE alone\n    command \"TERTIARY_MOUSE_BUTTON\"\n"
			"    swallowed (swallowclick[6]), and the middle click is kept: a "
			"press and release with nothing scrolled, no other button pressed "
			"and Option (the Windows key) not held is a middle click "
			"(BTN_MIDDLE pressed and released at the release, 30 ms apart); a "
			"drag scrolls and sends no button (with --middle-click off, "
			"no click)\n",
		"  chord 7: BTN_MIDDLE held, BTN_LEFT added\n    command "
			"\"SYSMSG_COPY\"\n    swallowed (swallowclick[7]): the press is "
			"dropped and the command never runs; set swallowclick[7] to false "
			"to run it\n",
		"  chord 8: BTN_MIDDLE held, BTN_RIGHT added\n    command "
			"\"SYSMSG_PASTE\"\n    paste: types Control+V (KEY_LEFTCTRL, "
			"KEY_V), 30 ms a step\n",
	});
	// Nothing of Haiku's words.
	EXPECT_EQ(text.find("tertiary"), std::string::npos) << text;
	// The search is case-sensitive and exact, so the quoted SYSMSG_PASTE doesn't match: a G comes
	// before its underscore, not a B.
	EXPECT_EQ(text.find("B_PASTE"), std::string::npos) << text;
	EXPECT_EQ(text.find("virtual"), std::string::npos) << text;
}


// What the options change.
TEST(LinuxExplain, SaysWhatTheOptionsChange)
{
	TranslatorOptions options;
	options.hiRes = false;
	// In microseconds: 50000 has to read as 50 ms, both in the introduction and at the double
	// click of chord 3.
	options.gap = 50000;
	// Only the paste of chord 8 shows this in a chord's own text, as the copy of chord 7 is
	// swallowed.
	options.clipboardKeys = true;
	options.middleClick = false;
	FilterSettings settings = JobSettings();
	// Chord 6 is still swallowed, so this command isn't described as typed until the flag is
	// cleared at the end.
	strcpy(settings.cmd[6], "KEY_SHIFT_OPTION__60_97_1_65_A");
	std::string text = ExplainSettings(settings,
		LinuxExplainWords(options, "alice"));
	ExpectLines(text, {
		"tandemix-evdev sends the wheel in whole notches only (--hires off); "
			"the clicks of a multi-click and the steps of a key stroke go out "
			"50 ms apart (--click-gap); cut, copy and paste are KEY_CUT, "
			"KEY_COPY and KEY_PASTE (--clipboard keys); the middle click is "
			"not kept (--middle-click off); shell commands run as alice "
			"(--commands-as).\n",
		"    shell command: notify-send hi; runs as alice through /bin/sh -c, "
			"in the user's session (with systemd-run --user while the user's "
			"manager runs), at most four at once\n",
		"    a double click of BTN_RIGHT, 50 ms apart;",
		"    swallowed (swallowclick[6]): the press is dropped and the command "
			"never runs; set swallowclick[6] to false to run it\n",
		"    paste: presses KEY_PASTE (--clipboard keys)\n",
	});

	// A command of its own for the middle button, kept click and all: it
	// runs only in place of the click.
	options.middleClick = true;
	// Options and settings carry over from step to step: the gap is still 50 ms here, the wheel
	// still in whole notches.
	text = ExplainSettings(settings, LinuxExplainWords(options, ""));
	// The leading semicolon ties this to the sentence about the kept click. In the first test,
	// where chord 6 has TERTIARY_MOUSE_BUTTON, that sentence ends after "no click)".
	ExpectLines(text, { "; a drag scrolls and sends no button (with "
		"--middle-click off, no click); the command never runs: set "
		"swallowclick[6] to false to run it at the press, in place of the "
		"kept click\n" });

	// The right button's click is kept where its chord alone is
	// swallowed, whatever --middle-click says.
	settings.swallowclick[3] = true;
	// With the middle click off, a right click still described as kept shows that it depends on
	// swallowclick[3] alone.
	options.middleClick = false;
	text = ExplainSettings(settings, LinuxExplainWords(options, ""));
	ExpectLines(text, { "  chord 3: BTN_RIGHT alone\n"
		"    command \"SECONDARY_MOUSE_BUTTON_DOUBLE\"\n"
		"    swallowed (swallowclick[3]), and the right click is kept: a press "
		"and release with nothing scrolled, no other button pressed and "
		"Option (the Windows key) not held is a right click (BTN_RIGHT "
		"pressed and released at the release, 50 ms apart); a drag scrolls "
		"and sends no button; the command never runs: set swallowclick[3] to "
		"false to run it at the press, in place of the kept click\n" });
	// Back on for the last step, so that only the cleared flag can account for chord 6 running its
	// command.
	options.middleClick = true;

	settings.swallowclick[6] = false;
	text = ExplainSettings(settings, LinuxExplainWords(options, ""));
	// No longer swallowed, chord 6 types its keys although the middle click option is on. Option
	// appears as Super, pressed as KEY_LEFTMETA.
	ExpectLines(text, { "  chord 6: BTN_MIDDLE alone\n    command "
		"\"KEY_SHIFT_OPTION__60_97_1_65_A\"\n    types Shift+Super+A "
		"(KEY_LEFTSHIFT, KEY_LEFTMETA, KEY_A), 50 ms a step" });
}
