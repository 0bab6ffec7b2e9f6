/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <string.h>

#include "Explain.h"


// Checks the texts that CommandWarning, DescribeCommand and ExplainSettings produce for people
// reading their settings. The first two are given one command string per table row and compared by
// the start of the answer, so wording after the listed prefix may change freely. ExplainSettings
// is given a whole FilterSettings, and its long text is searched for passages. The tests that need
// settings change a local copy of kBuiltinSettings, so they share no state and can run in any
// order. What they leave unchanged comes from the built-in defaults, so editing those defaults can
// break expectations here.
TEST(Explain, FlagsCommandsThatLookLikeMistypedKeywords)
{
	struct Case {
		const char*	command;
		// Only a prefix of the warning. An empty string would match whatever warning came back, so
		// a row that expects silence has to use NULL.
		const char*	warningStart;
			// NULL: no warning
	};
	// Many rows are near misses of each other, to pin where a warning starts. KEY_OPTION_SHIFT__
	// is warned about while KEY_SHIFT_OPTION__ is not, so the order of modifier words counts;
	// "sysmsg_copy" is fine in lower case, but one blank after SYSMSG_COPY is not.
	const Case cases[] = {
		{ "PRIMARY_MOUSE_BUTON", "looks like a misspelt PRIMARY_MOUSE_BUTTON" },
		{ "SECONDRY_MOUSE_BUTTON 3", "looks like a misspelt "
			"SECONDARY_MOUSE_BUTTON" },
		{ "TERTIARY_MOUSE_BUTTON_DUBLE", "looks like a misspelt "
			"TERTIARY_MOUSE_BUTTON_DOUBLE; as written it is "
			"TERTIARY_MOUSE_BUTTON with no click" },
		{ "SYSMSG_COPY ", "blanks around the keyword \"SYSMSG_COPY\"" },
		{ " sysmsg_paste", "blanks around the keyword \"sysmsg_paste\"" },
		{ "sysmsg-copy", "looks like the keyword \"sysmsg_copy\"" },
		{ "SYSMSG COPY", "looks like the keyword \"SYSMSG_COPY\"" },
		{ "SYSMSG_SELECT_ALL", "no such clipboard command" },
		{ "KEY-SHIFT__38_65_1_65_A", "looks like the keyword "
			"\"KEY_SHIFT__38_65_1_65_A\"" },
		{ "KEYSHIFT__38_65_1_65_A", "starts like a key stroke" },
		{ "KEY_shift__38_65_1_65_A", "the modifier word shift_ is not read" },
		{ "KEY_OPTION_SHIFT__38_65_1_65_A", "the modifier word SHIFT_ is not "
			"read" },
		{ "KEY_SHIFT_OPTION__38_65_1_65_A", NULL },
		{ "PRIMARY_MOUSE_BUTTON_3", "the text after PRIMARY_MOUSE_BUTTON is no "
			"click count" },
		{ "PRIMARY_MOUSE_BUTTON 3", NULL },
		{ "MIDDLE_MOUSE_BUTTON", "names a mouse button" },
		// Shortcuts as people write them run as shell commands.
		{ "ctrl+w", "looks like the shortcut Control+W, but as written it "
			"runs as a shell command line; to type it, write {\"key\": "
			"\"KEY_W\", \"modifiers\": [\"control\"]} in place of the "
			"string" },
		{ "Ctrl+Shift+T", "looks like the shortcut Control+Shift+T, but as "
			"written it runs as a shell command line; to type it, write "
			"{\"key\": \"KEY_T\", \"modifiers\": [\"shift\", "
			"\"control\"]} in place of the string" },
		{ " super + l ", "looks like the shortcut Super+L," },
		{ "ctrl-shift-pgdn", "looks like the shortcut Control+Shift+PageDown," },
		{ "Shift+F10", "looks like the shortcut Shift+F10," },
		{ "Ctrl+Alt+Del", "looks like the shortcut Control+Alt+Delete, but as "
			"written it runs as a shell command line; a key stroke cannot "
			"hold Alt, there is no modifier word for it" },
		{ "xdotool key ctrl+w", NULL },
		{ "notify-send hello", NULL },
		{ "shift-happens", NULL },
		{ "ctrl+", NULL },
		{ "g++ -o a a.c", NULL },
		// A Linux key name where Haiku's key code goes.
		{ "KEY_END", "it types key code 0, which is no key, so it types "
			"nothing; to type KEY_END, write {\"key\": \"KEY_END\"} in place "
			"of the string" },
		{ "KEY_SHIFT_CONTROL_HOME", "it types key code 0, which is no key, so "
			"it types nothing; to type KEY_HOME, write {\"key\": "
			"\"KEY_HOME\", \"modifiers\": [\"shift\", \"control\"]} in "
			"place of the string" },
		{ "KEY_NOSUCH", "it types key code 0, which is no key, so it types "
			"nothing; name a key as Linux does" },
		{ "beep", NULL },
		{ "open /boot/home", NULL },
		{ "sysmsg_copy", NULL },
		{ "", NULL },
	};
	for (const Case& test : cases) {
		std::string warning = CommandWarning(test.command);
		// NULL has to be sorted out before strlen sees it. In the other branch a warning shorter
		// than the prefix is no special case: substr returns what there is and the comparison
		// fails.
		if (test.warningStart == NULL)
			EXPECT_EQ(warning, "") << test.command;
		else {
			EXPECT_EQ(warning.substr(0, strlen(test.warningStart)),
				test.warningStart) << test.command;
		}
	}
}


TEST(Explain, DescribesCommandsAsTheFilterReadsThem)
{
	FilterSettings settings = kBuiltinSettings;
	// Differs from the 250000 expected for the primary button, so the tertiary row passes only if
	// the description takes the window of the button it names.
	settings.double_click_speed[2] = 400000;
	struct Case {
		const char*	command;
		const char*	descriptionStart;
	};
	// Numbers appear as the filter would use them, not as written: 99 clicks become 16, and the
	// bytes 195 and 169 are shown as signed 8-bit values, 195 - 256 = -61 and 169 - 256 = -87.
	// Fields left out, as in "KEY__38", read as 0 or empty.
	const Case cases[] = {
		{ "PRIMARY_MOUSE_BUTTON", "presses the virtual primary button, one "
			"click; clicks within 250000" },
		{ "tertiary_mouse_button_double", "presses the virtual tertiary "
			"button, a double click; clicks within 400000" },
		{ "SECONDARY_MOUSE_BUTTON 99", "presses the virtual secondary button, "
			"16 clicks (99 written, at most 16 are sent)" },
		{ "SECONDARY_MOUSE_BUTTONx", "virtual secondary button with no click" },
		{ "Sysmsg_Cut", "sends B_CUT" },
		{ "KEY_SHIFT_CONTROL__30_0_2_195_169_x", "types key code 30 with "
			"Shift+Control, raw_char 0, byte [-61, -87], bytes \"x\"" },
		{ "KEY__38", "types key code 38, raw_char 0, byte [], bytes \"\"" },
		{ "SYSMSG_COPY ", "shell command: SYSMSG_COPY " },
		{ "", "shell command: (an empty command line)" },
	};
	for (const Case& test : cases) {
		std::string description = DescribeCommand(test.command, settings);
		EXPECT_EQ(description.substr(0, strlen(test.descriptionStart)),
			test.descriptionStart) << test.command;
	}
}


TEST(Explain, TheChordTableNamesButtonsSwallowingAndWarnings)
{
	FilterSettings settings = kBuiltinSettings;
	// The blank at the end is the point: it turns the keyword into a shell command line, so chord
	// 1 must show both that reading and the warning. The text has to fit the command slot together
	// with its NUL.
	strcpy(settings.cmd[1], "SYSMSG_COPY ");
	std::string text = ExplainSettings(settings);

	EXPECT_NE(text.find("  chord 0: primary alone\n"
		"    command \"PRIMARY_MOUSE_BUTTON\"\n"
		"    presses the virtual primary button"), std::string::npos) << text;
	EXPECT_NE(text.find("  chord 1: primary held, secondary added\n"
		"    command \"SYSMSG_COPY \"\n"
		"    shell command: SYSMSG_COPY \n"
		"    warning: blanks around"), std::string::npos) << text;
	// Nothing in this test sets chord 7, so this holds only while the defaults give it SYSMSG_COPY
	// and swallow it.
	EXPECT_NE(text.find("  chord 7: tertiary held, primary added\n"
		"    command \"SYSMSG_COPY\"\n"
		"    swallowed (swallowclick[7]): the press is dropped and the "
		"command never runs; set swallowclick[7] to false to run it\n"),
		std::string::npos) << text;
	EXPECT_NE(text.find("  chord 8: tertiary held, secondary added\n"
		"    command \"SYSMSG_PASTE\"\n    sends B_PASTE (paste; on Linux "
		"tandemix-evdev types Control+V)"), std::string::npos)
		<< text;
	// The count is one because of the command changed above; it also requires that no default
	// command looks mistyped.
	EXPECT_NE(text.find("1 command looks mistyped."), std::string::npos);
}


// A command written for a chord that the settings swallow never runs; the
// explanation says which setting runs it.
TEST(Explain, SwallowedChordsSayWhichSettingRunsTheirCommand)
{
	FilterSettings settings = kBuiltinSettings;
	strcpy(settings.cmd[2], "KEY_CONTROL__53_4_1_4_\x04");
	settings.swallowclick[2] = true;
	// With no command there is nothing to run, so the swallowed line must end without advice on
	// the setting.
	strcpy(settings.cmd[4], "");
	std::string text = ExplainSettings(settings);

	// The match runs on into the heading of chord 3, which proves that no key stroke description
	// or warning follows the swallowed line.
	EXPECT_NE(text.find("  chord 2: primary held, tertiary added\n"
		"    command \"KEY_CONTROL__53_4_1_4_\\u0004\"\n"
		"    swallowed (swallowclick[2]): the press is dropped and the "
		"command never runs; set swallowclick[2] to false to run it\n"
		"  chord 3"), std::string::npos) << text;
	EXPECT_NE(text.find("  chord 4: secondary held, primary added\n"
		"    command \"\"\n"
		"    swallowed (swallowclick[4]): the press is dropped\n"
		"  chord 5"), std::string::npos) << text;

	// Only the flag changes, so the description that now appears was held back by swallowing
	// alone.
	settings.swallowclick[2] = false;
	EXPECT_NE(ExplainSettings(settings).find("  chord 2: primary held, "
		"tertiary added\n    command \"KEY_CONTROL__53_4_1_4_\\u0004\"\n"
		"    types key code 53 with Control,"), std::string::npos);
}


TEST(Explain, WarnsAboutSettingsThatLookLikeMistakes)
{
	struct Case {
		// A plain function pointer, so the lambdas in the table cannot capture anything.
		void		(*change)(FilterSettings* settings);
		const char*	warning;
			// NULL: no warning
	};
	// The quiet rows mark the limits: a factor of 1e6 and a window of 0 are accepted, while -1 is
	// not. For 3.4e38 a delta of 1 still fits a float, whose largest value is about 3.403e38, but
	// a delta of 2 gives 6.8e38 and overflows.
	const Case cases[] = {
		{ [](FilterSettings* s) { s->factorX[0] = 0; },
			"  warning: factorX[0] is 0.0: horizontal wheel and drag deltas "
			"with Control up become 0, so they never scroll\n" },
		{ [](FilterSettings* s) { s->factorY[1] = -1; },
			"  warning: factorY[1] is -1.0: vertical wheel and drag deltas "
			"with Control down scroll the other way\n" },
		{ [](FilterSettings* s) { s->factorY[0] = 3.4e38f; },
			"  warning: factorY[0] is 3.4e+38: vertical wheel and drag deltas "
			"with Control up of 2 or more scale to infinity\n" },
		{ [](FilterSettings* s) { s->double_click_speed[2] = -1; },
			"Double-click windows: primary 250000, secondary 250000, tertiary "
			"-1 microseconds.\n  warning: double_click_speed[2] is -1: no "
			"click comes within a negative window, so every tertiary click "
			"counts as a first click\n" },
		{ [](FilterSettings* s) { s->factorX[1] = 1e6f; }, NULL },
		{ [](FilterSettings* s) { s->double_click_speed[0] = 0; }, NULL },
	};
	for (const Case& test : cases) {
		// A fresh copy for each row; with a shared one the changes would add up and the count of
		// one below would fail from the second warning on.
		FilterSettings settings = kBuiltinSettings;
		test.change(&settings);
		std::string text = ExplainSettings(settings);
		if (test.warning == NULL) {
			// Looks for any warning at all, so the default commands and settings must cause none
			// either.
			EXPECT_EQ(text.find("warning:"), std::string::npos) << text;
			EXPECT_EQ(text.find("like a mistake"), std::string::npos) << text;
		} else {
			EXPECT_NE(text.find(test.warning), std::string::npos) << text;
			// The leading line break ties the count to the start of a line, so a larger number
			// ending in 1 cannot match.
			EXPECT_NE(text.find("\n1 setting looks like a mistake.\n"),
				std::string::npos) << text;
		}
	}
}
