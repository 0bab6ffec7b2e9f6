/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "SettingsJson.h"


// Builds a cmd array of nine entries in which only index 2 varies. third goes in as raw JSON, so a
// string must bring its own quotes and escapes.
static std::string
Commands(const std::string& third)
{
	return "[\"a\", \"b\", " + third + ", \"d\", \"e\", \"f\", \"g\", \"h\", "
		"\"i\"]";
}


TEST(SettingsJson, MissingFieldsKeepTheBuiltInValues)
{
	FilterSettings settings;
	settings.minscroll = 77;
	std::string error;
	// 2 and -0.5 have exact float values, so the checks below can compare with plain equality.
	ASSERT_TRUE(ParseSettingsJson("{\"minscroll\": 9, \"factorY\": [2, -0.5]}",
		&settings, &error)) << error;

	// A fresh record holds the built-in values, which serve as the reference for the fields that
	// the text leaves out.
	FilterSettings builtIn;
	EXPECT_EQ(settings.minscroll, 9);
	EXPECT_EQ(settings.factorY[0], 2.0f);
	EXPECT_EQ(settings.factorY[1], -0.5f);
	EXPECT_EQ(settings.factorX[0], builtIn.factorX[0]);
	EXPECT_EQ(settings.double_click_speed[2], builtIn.double_click_speed[2]);
	for (int32 i = 0; i < kChordCount; i++) {
		EXPECT_STREQ(settings.cmd[i], builtIn.cmd[i]);
		EXPECT_EQ(settings.swallowclick[i], builtIn.swallowclick[i]);
	}
}


TEST(SettingsJson, ReadsEveryField)
{
	// The values sit at edges and ends: a negative minscroll, the largest int32 as the last
	// window, and true only in the first and last scrollmousedown entries and the last
	// swallowclick entry, so that a shifted or shortened array would show.
	std::string text = "{\"factorX\": [0.25, 3], \"factorY\": [1, 1],"
		" \"minscroll\": -1, \"double_click_speed\": [1, 2, 2147483647],"
		" \"cmd\": " + Commands("\"KEY__38_97_1_97_a\"") + ","
		" \"factorsforwheel\": false,"
		" \"scrollmousedown\": [true, false, false, false, false, false, false,"
		" true],"
		" \"swallowclick\": [false, false, false, false, false, false, false,"
		" false, true]}";
	FilterSettings settings;
	std::string error;
	ASSERT_TRUE(ParseSettingsJson(text, &settings, &error)) << error;

	EXPECT_EQ(settings.factorX[0], 0.25f);
	EXPECT_EQ(settings.factorX[1], 3.0f);
	EXPECT_EQ(settings.minscroll, -1);
	EXPECT_EQ(settings.double_click_speed[2], 2147483647);
	EXPECT_STREQ(settings.cmd[2], "KEY__38_97_1_97_a");
	EXPECT_STREQ(settings.cmd[8], "i");
	EXPECT_FALSE(settings.factorsforwheel);
	EXPECT_TRUE(settings.scrollmousedown[0]);
	EXPECT_FALSE(settings.scrollmousedown[4]);
	EXPECT_TRUE(settings.swallowclick[8]);
	EXPECT_FALSE(settings.swallowclick[7]);
}


TEST(SettingsJson, TheLongestCommandFitsWithItsTerminator)
{
	// One byte less than the buffer, which leaves room for just the terminator.
	std::string longest(kCommandSize - 1, 'x');
	FilterSettings settings;
	std::string error;
	ASSERT_TRUE(ParseSettingsJson("{\"cmd\": " + Commands("\"" + longest
		+ "\"") + "}", &settings, &error)) << error;
	EXPECT_EQ(std::string(settings.cmd[2]), longest);
	// The last byte of the buffer is checked by itself, since a command this long leaves no other
	// place for the NUL.
	EXPECT_EQ(settings.cmd[2][kCommandSize - 1], '\0');
}


struct BadSettings {
	// Only a pointer is kept, so strings built at run time, such as tooLong and nul, have to
	// outlive the table.
	const char*	text;
	const char*	message;
		// the whole message, or its start when it ends in "..."
};


TEST(SettingsJson, RejectsBadFieldsNamingFieldAndFault)
{
	// One character more than the longest command that fits.
	std::string tooLong = "{\"cmd\": " + Commands("\""
		+ std::string(kCommandSize, 'x') + "\"") + "}";
	std::string nul = "{\"cmd\": " + Commands("\"a\\u0000b\"") + "}";
	// The numbers lie just outside the limits: 2147483648 and -2147483649 are each one step beyond
	// int32, and 1e39 is beyond the largest float, about 3.4e38. The wrong arrays are one entry
	// out for factorY and swallowclick, and eight short for cmd.
	const BadSettings cases[] = {
		{ tooLong.c_str(), "cmd[2]: the command is 255 characters long; at "
			"most 254 fit" },
		{ nul.c_str(), "cmd[2]: the command holds a NUL character..." },
		{ "{\"cmd\": [\"a\"]}", "cmd: expected an array of 9 strings, one "
			"per chord, got 1" },
		{ "{\"cmd\": \"beep\"}", "cmd: expected an array of 9 strings, one "
			"per chord, got a string" },
		{ "{\"double_click_speed\": [1, 2, 2147483648]}",
			"double_click_speed[2]: 2147483648 is out of the int32 range "
			"(-2147483648 to 2147483647)" },
		{ "{\"double_click_speed\": [1, 2, -2147483649]}",
			"double_click_speed[2]: -2147483649 is out of the int32 range..." },
		{ "{\"minscroll\": 2.5}", "minscroll: expected a whole number, got "
			"the number 2.5" },
		{ "{\"factorX\": [1, \"2\"]}", "factorX[1]: expected a number, got a "
			"string" },
		{ "{\"factorX\": [1, 1e39]}", "factorX[1]: 1e+39 is out of the float "
			"range" },
		{ "{\"factorY\": [1, 2, 3]}", "factorY: expected an array of 2 "
			"numbers, got 3" },
		{ "{\"factorsforwheel\": 1}", "factorsforwheel: expected true or "
			"false, got the whole number 1" },
		{ "{\"swallowclick\": [false, false, false, false, true, true, true, "
			"true]}", "swallowclick: expected an array of 9 true/false values, "
			"got 8" },
		{ "{\"scrollmousedown\": [0, 0, 0, 0, 1, 1, 1, 1]}",
			"scrollmousedown[0]: expected true or false, got the whole "
			"number 0" },
		{ "{\"factorx\": [1, 1]}", "unknown field \"factorx\" (did you mean "
			"\"factorX\"?)" },
		{ "{\"colour\": 1}", "unknown field \"colour\"; the fields are..." },
		{ "{\"minscroll\": 1, \"minscroll\": 2}", "line 1, column 18: the key "
			"\"minscroll\" is given twice" },
		{ "{\n\"minscroll\": 1,\n}", "line 3, column 1: ..." },
		{ "[1]", "expected a JSON object of settings, got an array" },
	};

	for (const BadSettings& bad : cases) {
		FilterSettings settings;
		// A value that none of the texts gives to minscroll, so that both a partly applied read
		// and a reset to the built-in value would show.
		settings.minscroll = 1234;
		std::string error;
		EXPECT_FALSE(ParseSettingsJson(bad.text, &settings, &error))
			<< bad.text;
		std::string expected = bad.message;
		if (expected.size() > 3
			&& expected.compare(expected.size() - 3, 3, "...") == 0) {
			expected.resize(expected.size() - 3);
			EXPECT_EQ(error.substr(0, expected.size()), expected) << bad.text;
		} else
			EXPECT_EQ(error, expected) << bad.text;
		// A failed read changes nothing.
		EXPECT_EQ(settings.minscroll, 1234) << bad.text;
	}
}


TEST(SettingsJson, FileErrorsNameTheFile)
{
	// mkstemp writes the name it chose over the X characters, so this must be a writable array and
	// not a pointer to a literal.
	char path[] = "/tmp/tandemix-settings-XXXXXX";
	int descriptor = mkstemp(path);
	ASSERT_GE(descriptor, 0);
	// Well-formed JSON with a wrong value, so the failure comes from the field check and not from
	// the parser.
	const char* text = "{\"cmd\": 3}";
	ASSERT_EQ(write(descriptor, text, strlen(text)), (ssize_t)strlen(text));
	close(descriptor);

	FilterSettings settings;
	std::string error;
	EXPECT_FALSE(LoadSettingsFile(path, &settings, &error));
	EXPECT_EQ(error, std::string(path) + ": cmd: expected an array of 9 "
		"strings, one per chord, got the whole number 3");
	// Removing the file makes the second load fail at reading, with the same path.
	unlink(path);

	EXPECT_FALSE(LoadSettingsFile(path, &settings, &error));
	// 16 is the length of ": cannot be read"; the reason after it depends on the system and is not
	// compared.
	EXPECT_EQ(error.substr(0, strlen(path) + 16),
		std::string(path) + ": cannot be read");
}


TEST(SettingsJson, WrittenSettingsReadBackTheSame)
{
	FilterSettings original;
	// 0.1f and -1e-7f have no exact binary value and test the choice of digits. 16777217 is 2^24 +
	// 1, which a float cannot hold, so the field really starts out as 16777216. The last factor is
	// the largest finite float.
	original.factorX[0] = 0.1f;
	original.factorX[1] = -1e-7f;
	original.factorY[0] = 16777217.0f;
	original.factorY[1] = 3.4028235e38f;
	original.minscroll = INT32_MIN;
	original.double_click_speed[1] = INT32_MAX;
	// A quote, a backslash and a tab have to be escaped in JSON, and the last two bytes are one
	// character in UTF-8.
	strcpy(original.cmd[4], "KEY_SHIFT__38_65_1_65_\"A\"\\ \t\xc3\xa9");
	// Fills all bytes but the last, so that the longest command makes the round trip too.
	memset(original.cmd[5], 'y', kCommandSize - 1);
	original.cmd[5][kCommandSize - 1] = '\0';
	// Only the first byte is cleared; whatever follows it must not reach the JSON text.
	original.cmd[6][0] = '\0';
	original.factorsforwheel = false;
	original.scrollmousedown[3] = true;
	original.swallowclick[8] = true;

	std::string text = SettingsToJson(original);
	FilterSettings read;
	// Fills the target with bytes other than NUL, so a command copied without its terminator would
	// run on into them and fail the comparison.
	memset(read.cmd, 'z', sizeof(read.cmd));
	std::string error;
	ASSERT_TRUE(ParseSettingsJson(text, &read, &error)) << error << text;

	// The bytes are compared, not the numbers, so even a lost sign of zero would count as a
	// difference.
	EXPECT_EQ(memcmp(read.factorX, original.factorX, sizeof(read.factorX)), 0);
	EXPECT_EQ(memcmp(read.factorY, original.factorY, sizeof(read.factorY)), 0);
	EXPECT_EQ(read.minscroll, original.minscroll);
	EXPECT_EQ(read.double_click_speed[1], original.double_click_speed[1]);
	for (int32 i = 0; i < kChordCount; i++) {
		// Compared as strings, since the bytes behind a terminator may differ: cmd[6] in original
		// still has its old tail.
		EXPECT_STREQ(read.cmd[i], original.cmd[i]) << i;
		EXPECT_EQ(read.swallowclick[i], original.swallowclick[i]) << i;
	}
	EXPECT_EQ(read.factorsforwheel, original.factorsforwheel);
	EXPECT_EQ(memcmp(read.scrollmousedown, original.scrollmousedown,
		sizeof(read.scrollmousedown)), 0);
	// Short floats stay short for the reader of the file.
	EXPECT_NE(text.find("0.1,"), std::string::npos) << text;
}
