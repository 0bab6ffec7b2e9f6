/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "SettingsJson.h"
#include "StrictJson.h"


// Checks how settings text becomes a FilterSettings block and how that block becomes text again.
// The tests copy kBuiltinSettings, change a few fields so that leftovers can be told from parsed
// values, run ParseSettingsJson or LoadSettingsFile over the copy, and then compare fields, the
// error and the warnings. Rejected texts, warnings and key strokes are driven by tables, with one
// loop per table; small helpers build command arrays and deep nesting and compare messages. The
// last test closes the circle by parsing what SettingsToJson wrote. No state passes from one test
// to another.
static std::string
Commands(const std::string& third)
{
	// The argument lands at index 2 of nine entries, hence the "cmd[2]" in the expected messages.
	// It is pasted in as raw JSON, so a caller passes the quotes too: "\"x\"" for the string x.
	return "[\"a\", \"b\", " + third + ", \"d\", \"e\", \"f\", \"g\", \"h\", "
		"\"i\"]";
}


TEST(SettingsJson, MissingFieldsKeepTheBuiltInValues)
{
	FilterSettings settings = kBuiltinSettings;
	// 77 is neither the 9 of the text nor a value the test expects later, so finding 9 shows that
	// the field was overwritten.
	settings.minscroll = 77;
	std::string error;
	ASSERT_TRUE(ParseSettingsJson("{\"minscroll\": 9, \"factorY\": [2, -0.5]}",
		"s.json", &settings, &error)) << error;

	// A fresh copy to compare with, since the block above has been changed by hand and by the
	// parse.
	FilterSettings builtIn = kBuiltinSettings;
	EXPECT_EQ(settings.minscroll, 9);
	// 2 and -0.5 are exact in binary, so comparing floats for equality is sound here.
	EXPECT_EQ(settings.factorY[0], 2.0f);
	EXPECT_EQ(settings.factorY[1], -0.5f);
	EXPECT_EQ(settings.factorX[0], builtIn.factorX[0]);
	EXPECT_EQ(settings.double_click_speed[2], builtIn.double_click_speed[2]);
	for (int32 i = 0; i < kChordCount; i++) {
		EXPECT_STREQ(settings.cmd[i], builtIn.cmd[i]);
		EXPECT_EQ(settings.swallowclick[i], builtIn.swallowclick[i]);
	}
}


// A file is read over the settings it is given, not over the built-in
// block: a field it leaves out keeps the caller's value, and a file that is
// rejected leaves every field as it was.
TEST(SettingsJson, ReadsOverTheSettingsItIsGiven)
{
	// The fields set here differ in kind (a number, one element of an array, a string, a flag), so
	// a reader that reset just one kind to the built-in block would be noticed.
	FilterSettings given = kBuiltinSettings;
	given.minscroll = 77;
	given.factorX[1] = 4.5f;
	strcpy(given.cmd[8], "echo given");
	given.swallowclick[8] = true;

	FilterSettings settings = given;
	std::string error;
	ASSERT_TRUE(ParseSettingsJson("{\"factorX\": [0.5, 2]}", "s.json",
		&settings, &error)) << error;
	EXPECT_EQ(settings.factorX[0], 0.5f);
	EXPECT_EQ(settings.factorX[1], 2.0f);
	EXPECT_EQ(settings.minscroll, 77);
	EXPECT_STREQ(settings.cmd[8], "echo given");
	EXPECT_TRUE(settings.swallowclick[8]);

	// The first parse changed factorX, so the block is set back before the failing one.
	settings = given;
	// minscroll is valid and comes before the faulty factorY, which has one number instead of two.
	// A reader that stored fields as it met them would leave minscroll at 1 when it fails.
	EXPECT_FALSE(ParseSettingsJson("{\"minscroll\": 1, \"factorY\": [1]}",
		"s.json", &settings, &error));
	// Comparing the written text covers the fields SettingsToJson writes in one step, without
	// naming them here.
	EXPECT_EQ(SettingsToJson(settings), SettingsToJson(given));
}


TEST(SettingsJson, ReadsEveryField)
{
	// The flags are lopsided on purpose of the check: scrollmousedown is true at both ends of its
	// eight values, swallowclick just at the last of its nine. A shift by one or a mix-up of the
	// two arrays would change what is read below. 2147483647 is the largest int32, which must pass
	// without being taken for an overflow.
	std::string text = "{\"factorX\": [0.25, 3], \"factorY\": [1, 1],"
		" \"minscroll\": -1, \"double_click_speed\": [1, 2, 2147483647],"
		" \"cmd\": " + Commands("\"KEY__38_97_1_97_a\"") + ","
		" \"factorsforwheel\": false,"
		" \"scrollmousedown\": [true, false, false, false, false, false, false,"
		" true],"
		" \"swallowclick\": [false, false, false, false, false, false, false,"
		" false, true]}";
	FilterSettings settings = kBuiltinSettings;
	std::string error;
	ASSERT_TRUE(ParseSettingsJson(text, "s.json", &settings, &error)) << error;

	EXPECT_EQ(settings.factorX[0], 0.25f);
	EXPECT_EQ(settings.factorX[1], 3.0f);
	EXPECT_EQ(settings.minscroll, -1);
	EXPECT_EQ(settings.double_click_speed[2], 2147483647);
	EXPECT_STREQ(settings.cmd[2], "KEY__38_97_1_97_a");
	// The ninth and last entry from Commands(), so the array was read to its end.
	EXPECT_STREQ(settings.cmd[8], "i");
	EXPECT_FALSE(settings.factorsforwheel);
	EXPECT_TRUE(settings.scrollmousedown[0]);
	EXPECT_FALSE(settings.scrollmousedown[4]);
	EXPECT_TRUE(settings.swallowclick[8]);
	EXPECT_FALSE(settings.swallowclick[7]);
}


TEST(SettingsJson, TheLongestCommandFitsWithItsTerminator)
{
	// kCommandSize counts the terminator. It is 255, as the messages for rejected commands show,
	// so the longest command is 254 bytes.
	std::string longest(kCommandSize - 1, 'x');
	FilterSettings settings = kBuiltinSettings;
	std::string error;
	ASSERT_TRUE(ParseSettingsJson("{\"cmd\": " + Commands("\"" + longest
		+ "\"") + "}", "s.json", &settings, &error)) << error;
	EXPECT_EQ(std::string(settings.cmd[2]), longest);
	// Index 254, the last byte of the field, has to be the terminator; a limit one too high would
	// put a character there.
	EXPECT_EQ(settings.cmd[2][kCommandSize - 1], '\0');
}


// Both members are std::string because some texts hold NUL bytes and some messages are built at
// run time.
struct BadSettings {
	std::string	text;
	std::string	message;
		// the whole message, or its start when it ends in "..."
};


// Puts depth copies of open before a 1 and as many of close after it: "[", "]" and 2 give "[[1]]".
// The object the callers wrap around it adds one level, so a depth of 63 makes 64 levels and 64
// makes 65.
static std::string
Nested(const char* open, const char* close, int32 depth)
{
	std::string text;
	for (int32 i = 0; i < depth; i++)
		text += open;
	text += "1";
	for (int32 i = 0; i < depth; i++)
		text += close;
	return text;
}


static void
ExpectMessage(const std::string& actual, const std::string& expected,
	const std::string& context)
{
	// The length check keeps a bare "..." from counting as an empty start, which would match any
	// message. Dots in the middle of an expected message are compared literally.
	if (expected.size() > 3
		&& expected.compare(expected.size() - 3, 3, "...") == 0) {
		std::string start = expected.substr(0, expected.size() - 3);
		// When actual is shorter than the start, substr() returns all of it, so the comparison
		// fails instead of reading past the end.
		EXPECT_EQ(actual.substr(0, start.size()), start) << context;
	} else
		EXPECT_EQ(actual, expected) << context;
}


// The expected text begins with the file name and the line of the fault, then gives either the
// field, with its index where one element is wrong, or the column for faults in the JSON itself.
// Columns count from 1: in "{\"factorX\": [1, 2 , " the opening takes 13, and the last comma is
// character 19.
TEST(SettingsJson, RejectsBadFieldsNamingLineFieldAndFault)
{
	// 255 bytes, one more than fits beside the terminator.
	std::string tooLong = "{\"cmd\": " + Commands("\""
		+ std::string(kCommandSize, 'x') + "\"") + "}";
	// An accented letter of two bytes in UTF-8, 128 times: 256 bytes but 128 characters. Counting
	// characters would let it through, so the limit has to be in bytes.
	std::string accents;
	for (int32 i = 0; i < 128; i++)
		accents += "\xc3\xa9";
	std::string tooLongAccents = "{\"cmd\": " + Commands("\"" + accents
		+ "\"") + "}";
	std::string nul = "{\"cmd\": " + Commands("\"a\\u0000b\"") + "}";
	std::string longName(100000, 'q');

	// Texts with a raw NUL are given with their length, as the plain constructor would stop at the
	// NUL. The nesting columns follow from the prefix: "{\"factorX\": " is 12 characters, so the
	// 64th bracket, which opens level 65, is at 12 + 64 = 76. In the cmd case the prefix is 8 and
	// one level takes 6, so the 64th brace is at 8 + 63 * 6 + 1 = 387.
	const BadSettings cases[] = {
		{ tooLong, "s.json:1: cmd[2]: the command is 255 bytes long; at most "
			"254 fit" },
		{ tooLongAccents, "s.json:1: cmd[2]: the command is 256 bytes long "
			"(128 characters); at most 254 fit" },
		{ nul, "s.json:1: cmd[2]: the command holds a NUL character..." },
		{ "{\"cmd\": [\"a\"]}", "s.json:1: cmd: expected an array of 9 "
			"commands, one per chord (strings, or key strokes such as "
			"{\"key\": \"KEY_END\"}), got 1" },
		{ "{\"cmd\": \"beep\"}", "s.json:1: cmd: expected an array of 9 "
			"commands, one per chord (strings, or key strokes such as "
			"{\"key\": \"KEY_END\"}), got a string" },
		{ "{\"double_click_speed\": [1, 2, 2147483648]}",
			"s.json:1: double_click_speed[2]: 2147483648 is out of the int32 "
			"range (-2147483648 to 2147483647)" },
		{ "{\"double_click_speed\": [1, 2, -2147483649]}",
			"s.json:1: double_click_speed[2]: -2147483649 is out of the int32 "
			"range..." },
		{ "{\"minscroll\": 2.5}", "s.json:1: minscroll: expected a whole "
			"number, got the number 2.5" },
		{ "{\"factorX\": [1, \"2\"]}", "s.json:1: factorX[1]: expected a "
			"number, got a string" },
		{ "{\"factorY\": [1, 2, 3]}", "s.json:1: factorY: expected an array "
			"of 2 numbers, got 3" },
		{ "{\"factorsforwheel\": 1}", "s.json:1: factorsforwheel: expected "
			"true or false, got the whole number 1" },
		{ "{\"swallowclick\": [false, false, false, false, true, true, true, "
			"true]}", "s.json:1: swallowclick: expected an array of 9 "
			"true/false values, got 8" },
		{ "{\"scrollmousedown\": [0, 0, 0, 0, 1, 1, 1, 1]}",
			"s.json:1: scrollmousedown[0]: expected true or false, got the "
			"whole number 0" },
		{ "{\"factorx\": [1, 1]}", "s.json:1: unknown field \"factorx\" (did "
			"you mean \"factorX\"?)" },
		{ "{\"colour\": 1}", "s.json:1: unknown field \"colour\"; the fields "
			"are..." },
		{ "[1]", "s.json:1: expected a JSON object of settings, got an array" },
		{ "", "s.json:1: JSON error at column 1: syntax error while parsing "
			"value - unexpected end of input..." },

		// Each fault on its own line is located there.
		{ "{\n\"minscroll\": 1,\n\"factorX\": [1,\n \"2\"]}",
			"s.json:4: factorX[1]: expected a number, got a string" },
		{ "{\n\"minscroll\": 1,\n\"cmd\":\n7}", "s.json:4: cmd: expected an "
			"array of 9 commands..." },
		{ "{\n\"minscroll\": 1,\n  \"colour\": 1}", "s.json:3: unknown field "
			"\"colour\"..." },

		// A comma after the last entry, which JSON does not allow, at the
		// comma.
		{ "{\n\"minscroll\": 1,\n}", "s.json:2: JSON error at column 15: a "
			"comma after the last entry of an object, which JSON does not "
			"allow: remove it" },
		{ "{\"factorX\": [1, 2 , \n\t]}", "s.json:1: JSON error at column 19: "
			"a comma after the last entry of an array, which JSON does not "
			"allow: remove it" },
		{ "{\"factorX\": [1, 2], ,}", "s.json:1: JSON error at column 21: "
			"syntax error while parsing object key..." },
		{ "{\"factorX\": [,]}", "s.json:1: JSON error at column 14: syntax "
			"error while parsing value..." },

		// Comments, which people write into JSON, and a lone slash.
		{ "{\n  // the wheel\n  \"minscroll\": 1\n}", "s.json:2: JSON error at "
			"column 3: a comment (//), but JSON has no comments: remove it" },
		{ "{\n\"minscroll\": 1 /* zone */\n}", "s.json:2: JSON error at "
			"column 16: a comment (/*), but JSON has no comments: remove it" },
		{ "{\"minscroll\": /}", "s.json:1: JSON error at column 15: syntax "
			"error while parsing value - invalid literal..." },

		// Repeated keys, at the second one, even where the same text came
		// before as a value.
		{ "{\"minscroll\": 1, \"minscroll\": 2}", "s.json:1: JSON error at "
			"column 18: the key \"minscroll\" is given twice" },
		{ "{\"x\": \"minscroll\", \"minscroll\": 1, \"minscroll\": 2}",
			"s.json:1: JSON error at column 36: the key \"minscroll\" is given "
			"twice" },

		// Numbers beyond a double, and floats that are not finite as floats.
		{ "{\"factorX\": [1e400, 1]}", "s.json:1: JSON error at column 14: "
			"1e400 is beyond the range of a double" },
		{ "{\n\"factorY\": [1,\n -1e999999]}", "s.json:3: JSON error at "
			"column 2: -1e999999 is beyond the range of a double" },
		{ "{\"factorX\": [1, 1e39]}", "s.json:1: factorX[1]: 1e+39 is out of "
			"the float range" },
		{ "{\"factorX\": [\"inf\", 1]}", "s.json:1: factorX[0]: expected a "
			"number, got a string" },

		// Nesting: 64 levels are read (and rejected as the wrong type), 65
		// are not, however deep the text goes.
		{ "{\"factorX\": " + Nested("[", "]", 63) + "}", "s.json:1: factorX: "
			"expected an array of 2 numbers, got 1" },
		{ "{\"factorX\": " + Nested("[", "]", 64) + "}", "s.json:1: JSON error "
			"at column 76: arrays and objects are nested deeper than 64 "
			"levels" },
		{ "{\"factorX\": " + Nested("[", "]", 100000) + ", \"factorY\": [1, 1]}",
			"s.json:1: JSON error at column 76: arrays and objects are "
			"nested..." },
		{ "{\"cmd\": " + Nested("{\"a\": ", "}", 100000) + "}", "s.json:1: "
			"JSON error at column 387: arrays and objects are nested..." },

		// A NUL byte ends nothing: the text after it is not ignored.
		{ std::string("{\"minscroll\":3}\0{\"minscroll\":\"x\"", 33),
			"s.json:1: JSON error at column 16: a NUL byte, which JSON text "
			"cannot hold..." },
		{ std::string("{\"minscroll\": 3\0}", 17), "s.json:1: JSON error at "
			"column 16: a NUL byte..." },
		{ std::string("{\"cmd\": \"a\0b\"}", 14), "s.json:1: JSON error at "
			"column 11: a NUL byte..." },
		{ std::string("{\n\"minscroll\": x\0}", 18), "s.json:2: JSON error at "
			"column 14: syntax error while parsing value - invalid literal..." },

		// Values and names in messages are cut short.
		{ "{\"" + longName + "\": 1}", "s.json:1: unknown field \""
			+ std::string(kExcerptLength, 'q') + "...\"; the fields are..." },
		{ "{\"factorX\": [1, " + std::string(100000, '7') + "1e999]}",
			"s.json:1: JSON error at column 17: "
			+ std::string(kExcerptLength, '7') + "... is beyond the range of "
			"a double" },
	};

	for (const BadSettings& bad : cases) {
		// Some texts are longer than 100000 bytes, so failures print an excerpt instead of the
		// text.
		std::string context = TextExcerpt(bad.text, 200);
		FilterSettings settings = kBuiltinSettings;
		// No text in the table contains 1234, so finding it after the call means that minscroll
		// was not touched.
		settings.minscroll = 1234;
		std::string error;
		std::vector<std::string> warnings;
		EXPECT_FALSE(ParseSettingsJson(bad.text, "s.json", &settings, &error,
			&warnings)) << context;
		ExpectMessage(error, bad.message, context);
		// The bound also holds for the texts with a name or number of 100000 characters, so input
		// cannot swell the message.
		EXPECT_LT(error.size(), 300u) << context;
		// A failed read changes nothing.
		EXPECT_EQ(settings.minscroll, 1234) << context;
	}
}


TEST(SettingsJson, WarnsAboutLikelyMistakesWithoutStopping)
{
	// The warnings are compared as a whole list, so their number, order and wording all count, and
	// an empty list means that none may be given.
	struct Case {
		std::string	text;
		std::vector<std::string> warnings;
	};
	// The counts in the infinity warnings come from the largest float, about 3.40282e38. With a
	// factor of -1e34, a delta of 34028 still fits and 34029 does not. With 5e33 it would take
	// 68057, and that gives no warning. For double_click_speed the edge is between 9999, which
	// warns, and 10000, which does not; 0 passes without one. A warning names the line of the
	// value itself, not the line of its field.
	const Case cases[] = {
		{ "{\"factorX\": [0, -1]}", {
			"s.json:1: warning: factorX[0] is 0.0: horizontal wheel and drag "
				"deltas with Control up become 0, so they never scroll",
			"s.json:1: warning: factorX[1] is -1.0: horizontal wheel and drag "
				"deltas with Control down scroll the other way" } },
		{ "{\"factorY\": [\n3.4e38,\n-1e34]}", {
			"s.json:2: warning: factorY[0] is 3.4e+38: vertical wheel and "
				"drag deltas with Control up of 2 or more scale to infinity",
			"s.json:3: warning: factorY[1] is -1e+34: vertical wheel and drag "
				"deltas with Control down of 34029 or more scale to "
				"infinity" } },
		{ "{\"double_click_speed\": [0, -5, 1]}", {
			"s.json:1: warning: double_click_speed[1] is -5: no click comes "
				"within a negative window, so every secondary click counts as "
				"a first click",
			"s.json:1: warning: double_click_speed[2] is 1: the window is in "
				"microseconds, and that many are too short for any double "
				"click (1 ms would be 1000)" } },
		// Milliseconds where microseconds belong.
		{ "{\"double_click_speed\": [250, 10000, 9999]}", {
			"s.json:1: warning: double_click_speed[0] is 250: the window is "
				"in microseconds, and that many are too short for any double "
				"click (250 ms would be 250000)",
			"s.json:1: warning: double_click_speed[2] is 9999: the window is "
				"in microseconds, and that many are too short for any double "
				"click (9999 ms would be 9999000)" } },
		// Commands that do not do what they look like: a mistyped keyword
		// runs as a shell command, a Linux key name in a key stroke reads
		// as key code 0, a key code no PC keyboard has types nothing.
		{ "{\"cmd\": [\"PRIMARY_MOUSE_BUTTON\", \"SYSMSG_COPPY\",\n"
			"\"KEY_END\", \"SECONDARY_MOUSE_BUTTON\", \"beep\", \"\",\n"
			"\"TERTIARY_MOUSE_BUTTON\", \"KEY_CONTROL__53_4_1_4_x\",\n"
			"\"KEY__127_0_0_\"]}", {
			"s.json:1: warning: cmd[1] is \"SYSMSG_COPPY\": looks like a "
				"misspelt SYSMSG_COPY; as written it runs as a shell command "
				"line",
			"s.json:2: warning: cmd[2] is \"KEY_END\": it types key code 0, "
				"which is no key, so it types nothing; to type KEY_END, write "
				"{\"key\": \"KEY_END\"} in place of the string",
			"s.json:3: warning: cmd[7] is \"KEY_CONTROL__53_4_1_4_x\": "
				"swallowclick[7] is true, so chord 7 is dropped and this "
				"command never runs; set swallowclick[7] to false to run it",
			"s.json:4: warning: cmd[8] is \"KEY__127_0_0_\": Haiku's key code "
				"127 is no key of a PC keyboard, so on Linux it types "
				"nothing" } },
		// A shortcut written as text runs as a shell command; a command of
		// a swallowed chord never runs, unless it is the chord's built-in
		// one (chords 4, 5 and 7 swallow theirs) or, for one button, that
		// button's own click.
		{ "{\"cmd\": [\"PRIMARY_MOUSE_BUTTON\", \"ctrl+w\",\n"
			"\"KEY_CONTROL__53_4_1_4_x\", \"secondary_mouse_button\",\n"
			"\"beep\", \"beep\", \"TERTIARY_MOUSE_BUTTON\", \"SYSMSG_COPY\", "
			"\"SYSMSG_PASTE\"],\n\"swallowclick\": [false, false, true, true, "
			"true, true, true, true, false]}", {
			"s.json:1: warning: cmd[1] is \"ctrl+w\": looks like the shortcut "
				"Control+W, but as written it runs as a shell command line; to "
				"type it, write {\"key\": \"KEY_W\", \"modifiers\": "
				"[\"control\"]} in place of the string",
			"s.json:2: warning: cmd[2] is \"KEY_CONTROL__53_4_1_4_x\": "
				"swallowclick[2] is true, so chord 2 is dropped and this "
				"command never runs; set swallowclick[2] to false to run "
				"it" } },
		// The swallowed chord's command is about cmd: a file that only
		// swallows a chord meant it.
		{ "{\"swallowclick\": [false, true, true, false, true, true, true, "
			"true, true]}", {} },
		// Ordinary values, and fields the file leaves to the built-in
		// block, give none.
		{ "{\"factorX\": [1e30, 0.5e-30], \"minscroll\": -1}", {} },
		{ "{\"factorY\": [5e33, 1]}", {} },
		{ "{\"minscroll\": 1}", {} },
	};

	for (const Case& test : cases) {
		// The starting block matters to the warnings: a text that sets cmd[7] but no swallowclick
		// is warned about because the block already swallows chord 7.
		FilterSettings settings = kBuiltinSettings;
		std::string error;
		std::vector<std::string> warnings;
		// A warning must not turn into a failure, so the parse has to succeed even for the texts
		// that give several.
		ASSERT_TRUE(ParseSettingsJson(test.text, "s.json", &settings, &error,
			&warnings)) << test.text << ": " << error;
		EXPECT_EQ(warnings, test.warnings) << test.text;
	}

	// What was warned about is used all the same.
	FilterSettings settings = kBuiltinSettings;
	std::string error;
	// The list of warnings is left out here, so the call must also work for a caller that does not
	// want them.
	ASSERT_TRUE(ParseSettingsJson("{\"factorX\": [0, -1], \"double_click_speed\":"
		" [1, -5, 1]}", "s.json", &settings, &error));
	EXPECT_EQ(settings.factorX[0], 0.0f);
	EXPECT_EQ(settings.factorX[1], -1.0f);
	EXPECT_EQ(settings.double_click_speed[1], -5);
}


// A key stroke written with a Linux key name becomes the command string of
// the same stroke; a name or modifier that is none is an error.
TEST(SettingsJson, KeyStrokesByLinuxKeyName)
{
	// Either command or error is NULL, and which one it is decides whether the text must load.
	struct Case {
		// Any JSON value, pasted into the cmd array as it stands; the last case uses an array to
		// get the wrong type.
		const char*	stroke;
		const char*	command;
		// Without the "s.json:1: " in front, which the loop adds.
		const char*	error;
	};
	// In the command strings the first number is the key code, the second the plain character and
	// the fourth the character with the modifiers applied. KEY_A gives 97 and 97, and with shift
	// 97 and 65, which is "A". Control gives the control character: "w" is 119, and 119 - 96 = 23.
	// Control wins over shift, so KEY_C with both gives 3 and not a capital letter.
	const Case cases[] = {
		{ "{\"key\": \"KEY_END\"}", "KEY__53_4_1_4_\x04", NULL },
		{ "{\"key\": \"KEY_END\", \"modifiers\": [\"control\"]}",
			"KEY_CONTROL__53_4_1_4_\x04", NULL },
		{ "{\"key\": \"KEY_A\", \"modifiers\": []}", "KEY__60_97_1_97_a",
			NULL },
		{ "{\"key\": \"KEY_A\", \"modifiers\": [\"shift\"]}",
			"KEY_SHIFT__60_97_1_65_A", NULL },
		{ "{\"key\": \"KEY_C\", \"modifiers\": [\"control\", \"shift\"]}",
			"KEY_SHIFT_CONTROL__78_99_1_3_\x03", NULL },
		{ "{\"key\": \"KEY_1\", \"modifiers\": [\"shift\", \"option\"]}",
			"KEY_SHIFT_OPTION__18_49_1_33_!", NULL },
		{ "{\"key\": \"KEY_TAB\", \"modifiers\": [\"shift\"]}",
			"KEY_SHIFT__38_9_1_9_\t", NULL },
		{ "{\"key\": \"KEY_F5\"}", "KEY__6_16_1_16_\x10", NULL },
		// Keys that type no character: the key code alone.
		{ "{\"key\": \"KEY_KP5\"}", "KEY__73_0_0_", NULL },
		{ "{\"key\": \"KEY_ENDD\"}", NULL, "cmd[1]: no key is named "
			"\"KEY_ENDD\" (did you mean KEY_END?)" },
		// Names in any case, with or without KEY_.
		{ "{\"key\": \"end\"}", "KEY__53_4_1_4_\x04", NULL },
		{ "{\"key\": \"KEY_w\", \"modifiers\": [\"control\"]}",
			"KEY_CONTROL__40_119_1_23_\x17", NULL },
		{ "{\"key\": \"W\"}", "KEY__40_119_1_119_w", NULL },
		{ "{\"key\": \"Key_PageUp\"}", "KEY__33_11_1_11_\x0b", NULL },
		// The nearest name, compared so too; none for a name near nothing.
		{ "{\"key\": \"pgup\"}", NULL, "cmd[1]: no key is named \"pgup\" "
			"(did you mean KEY_PAGEUP?)" },
		{ "{\"key\": \"scrolllck\"}", NULL, "cmd[1]: no key is named "
			"\"scrolllck\" (did you mean KEY_SCROLLLOCK?)" },
		{ "{\"key\": \"KEY_\"}", NULL, "cmd[1]: no key is named \"KEY_\"; "
			"keys are named as Linux names them, from KEY_ESC and KEY_A to "
			"KEY_F12 and KEY_END (in any case, KEY_ may be left out)" },
		{ "{\"key\": \"\u00df\"}", NULL, "cmd[1]: no key is named "
			"\"\u00df\"; keys are named as Linux names them, from KEY_ESC and "
			"KEY_A to KEY_F12 and KEY_END (in any case, KEY_ may be left "
			"out)" },
		{ "{\"key\": \"KEY_END\", \"modifiers\": [\"alt\"]}", NULL,
			"cmd[1]: a modifier is \"shift\", \"option\" (the Windows key) "
			"or \"control\", not \"alt\"" },
		{ "{\"key\": \"KEY_END\", \"modifiers\": [\"shift\", \"shift\"]}",
			NULL, "cmd[1]: \"shift\" is named twice" },
		{ "{\"key\": \"KEY_END\", \"modifiers\": \"shift\"}", NULL,
			"cmd[1]: \"modifiers\" is a list of \"shift\", \"option\" and "
			"\"control\", not a string" },
		{ "{\"modifiers\": [\"shift\"]}", NULL, "cmd[1]: a key stroke needs "
			"\"key\", a key's name such as \"KEY_END\"" },
		{ "{\"key\": \"KEY_END\", \"repeat\": 2}", NULL, "cmd[1]: a key "
			"stroke has \"key\" and \"modifiers\", not \"repeat\"" },
		{ "[\"KEY_END\"]", NULL, "cmd[1]: expected a command string or a "
			"key stroke {\"key\": \"KEY_...\", \"modifiers\": [...]}, got "
			"an array" },
	};

	for (const Case& test : cases) {
		// One command, the stroke and seven empty strings make the nine entries cmd needs, with
		// the stroke at index 1. Chord 1 is not swallowed by the built-in block, so no warning
		// about a dropped command gets in the way.
		std::string text = std::string("{\"cmd\": [\"PRIMARY_MOUSE_BUTTON\", ")
			+ test.stroke + ", \"\", \"\", \"\", \"\", \"\", \"\", \"\"]}";
		FilterSettings settings = kBuiltinSettings;
		std::string error;
		std::vector<std::string> warnings;
		bool loaded = ParseSettingsJson(text, "s.json", &settings, &error,
			&warnings);
		if (test.command != NULL) {
			ASSERT_TRUE(loaded) << test.stroke << ": " << error;
			EXPECT_STREQ(settings.cmd[1], test.command) << test.stroke;
			// warnings[0] is evaluated just when the check fails, and then the list has an entry;
			// gtest skips the streamed part on success.
			EXPECT_TRUE(warnings.empty()) << test.stroke << ": "
				<< warnings[0];
		} else {
			EXPECT_FALSE(loaded) << test.stroke;
			EXPECT_EQ(error, std::string("s.json:1: ") + test.error)
				<< test.stroke;
		}
	}
}


TEST(SettingsJson, FileErrorsNameTheFile)
{
	// An array and not a pointer to a literal, because mkstemp() writes the name it chose over the
	// X's.
	char path[] = "/tmp/tandemix-settings-XXXXXX";
	int descriptor = mkstemp(path);
	ASSERT_GE(descriptor, 0);
	const char* text = "{\"cmd\": 3}";
	// A short write would leave a different text, and the message checked below would then be
	// about the wrong fault.
	ASSERT_EQ(write(descriptor, text, strlen(text)), (ssize_t)strlen(text));
	close(descriptor);

	FilterSettings settings = kBuiltinSettings;
	std::string error;
	EXPECT_FALSE(LoadSettingsFile(path, &settings, &error));
	// The path stands where the other tests have "s.json", and the line number follows it.
	EXPECT_EQ(error, std::string(path) + ":1: cmd: expected an array of 9 "
		"commands, one per chord (strings, or key strokes such as {\"key\": "
		"\"KEY_END\"}), got the whole number 3");
	// Removes the temporary file and also sets up the next check, which loads the same path and
	// must find it missing.
	unlink(path);

	EXPECT_FALSE(LoadSettingsFile(path, &settings, &error));
	// No line number here, as there was no text to count lines in. The string error still held the
	// previous message, so equality also shows that it is replaced and not added to.
	EXPECT_EQ(error, std::string(path) + ": cannot be read: No such file or "
		"directory");

	// A directory opens, but reads as nothing rather than as an empty text.
	EXPECT_FALSE(LoadSettingsFile("/tmp", &settings, &error));
	EXPECT_EQ(error, "/tmp: cannot be read: Is a directory");
}


TEST(SettingsJson, WrittenSettingsReadBackTheSame)
{
	FilterSettings original = kBuiltinSettings;
	// 0.1 has no exact binary form, so the writer must give enough digits for the same float to
	// come back.
	original.factorX[0] = 0.1f;
	original.factorX[1] = -1e-7f;
	// 2^24 + 1 does not fit a float, so the field holds 16777216.
	original.factorY[0] = 16777217.0f;
	// The largest float. Rounded up while being written, it would be rejected as out of the float
	// range when read.
	original.factorY[1] = 3.4028235e38f;
	original.minscroll = INT32_MIN;
	original.double_click_speed[1] = INT32_MAX;
	// The quote, the backslash and the tab must be escaped in JSON, and the last two bytes are one
	// UTF-8 letter that has to survive whole.
	strcpy(original.cmd[4], "KEY_SHIFT__38_65_1_65_\"A\"\\ \t\xc3\xa9");
	// memset() adds no terminator, so the next line sets it: 254 characters and the NUL fill the
	// field exactly.
	memset(original.cmd[5], 'y', kCommandSize - 1);
	original.cmd[5][kCommandSize - 1] = '\0';
	// An empty command has to be written and read as a command, not skipped.
	original.cmd[6][0] = '\0';
	original.factorsforwheel = false;
	original.scrollmousedown[3] = true;
	original.swallowclick[8] = true;

	// As a double, 0.1f is about 0.1000000015. The check at the end looks for "0.1," with its
	// comma, so the number must stop after one digit.
	std::string text = SettingsToJson(original);
	FilterSettings read = kBuiltinSettings;
	// Fills the commands with text that has no terminator. A reader that forgot to end a string,
	// or that passed over the empty cmd[6], would leave z's to be seen.
	memset(read.cmd, 'z', sizeof(read.cmd));
	std::string error;
	// Must stop the test on failure: the commands would still lack terminators, and the string
	// comparisons below would run past them.
	ASSERT_TRUE(ParseSettingsJson(text, "s.json", &read, &error)) << error
		<< text;

	// Compares the bytes, so the floats must be identical and not just close.
	EXPECT_EQ(memcmp(read.factorX, original.factorX, sizeof(read.factorX)), 0);
	EXPECT_EQ(memcmp(read.factorY, original.factorY, sizeof(read.factorY)), 0);
	EXPECT_EQ(read.minscroll, original.minscroll);
	EXPECT_EQ(read.double_click_speed[1], original.double_click_speed[1]);
	for (int32 i = 0; i < kChordCount; i++) {
		EXPECT_STREQ(read.cmd[i], original.cmd[i]) << i;
		EXPECT_EQ(read.swallowclick[i], original.swallowclick[i]) << i;
	}
	EXPECT_EQ(read.factorsforwheel, original.factorsforwheel);
	EXPECT_EQ(memcmp(read.scrollmousedown, original.scrollmousedown,
		sizeof(read.scrollmousedown)), 0);
	// Short floats stay short for the reader of the file.
	EXPECT_NE(text.find("0.1,"), std::string::npos) << text;
}
