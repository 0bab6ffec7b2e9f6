/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 *
 * The pieces commands are read with: numbers, button keywords, clipboard
 * names and the key-stroke prefix.
 */


#include "CommandParsing.h"

#include <AppDefs.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>


namespace {


TEST(ParseNumber, ReadsLikeAtoiButSaturates)
{
	// SIZE_MAX can't be a real offset into these texts, so it marks the rows without digits. For
	// those only the value 0 is checked, not where the end pointer lands.
	const size_t kNoDigits = SIZE_MAX;
	const struct {
		const char*	text;
		// Out-of-range input must clamp, not wrap: 4294967338 is 2^32 + 42, so keeping the low 32
		// bits would give 42 where INT32_MAX is expected. Length alone must not clamp, as the
		// 33-character text ending in 7 shows.
		int32		value;
		// Counted from the start of the text, with white space, sign and leading zeros included:
		// six blanks and "42" make 8. Digits past the limit count too, so a clamped number is
		// still consumed whole.
		size_t		consumed;
	} cases[] = {
		{ "", 0, kNoDigits },
		{ "abc", 0, kNoDigits },
		{ "_3", 0, kNoDigits },
		{ "42", 42, 2 },
		{ "42abc", 42, 2 },
		{ "  42", 42, 4 },
		{ " \t\n\v\f\r42", 42, 8 },
		{ "+42", 42, 3 },
		{ "-42", -42, 3 },
		{ "-", 0, kNoDigits },
		{ "- 4", 0, kNoDigits },
		{ "+-4", 0, kNoDigits },
		{ "4 2", 4, 1 },
		{ "0042", 42, 4 },
		{ "-0", 0, 2 },
		{ "2147483647", INT32_MAX, 10 },
		{ "2147483648", INT32_MAX, 10 },
		{ "-2147483648", INT32_MIN, 11 },
		{ "-2147483649", INT32_MIN, 11 },
		{ "4294967338", INT32_MAX, 10 },
		{ "99999999999999999999999999999999", INT32_MAX, 32 },
		{ "-99999999999999999999999999999999", INT32_MIN, 33 },
		{ "000000000000000000000000000000007", 7, 33 },
	};
	for (const auto& entry : cases) {
		SCOPED_TRACE(std::string("\"") + entry.text + "\"");
		const char* end = NULL;
		EXPECT_EQ(ParseNumber(entry.text, &end), entry.value);
		if (entry.consumed != kNoDigits) {
			EXPECT_EQ(end, entry.text + entry.consumed);
		}
		// The end pointer is optional, and leaving it out must not change the value.
		EXPECT_EQ(ParseNumber(entry.text), entry.value);
	}
}


// Inside the int32 range the result is what atoi() gives.
TEST(ParseNumber, AgreesWithAtoiInsideTheRange)
{
	// Both int32 limits are included, but nothing beyond them, because atoi() is undefined for
	// values it can't represent.
	const char* texts[] = { "0", "7", "-7", " 1234x", "\t-2147483647",
		"2147483647", "-2147483648", "+99_", "12 34" };
	for (const char* text : texts)
		EXPECT_EQ(ParseNumber(text), atoi(text)) << text;
}


TEST(ParseButtonCommand, KeywordsAsPrefixesTheLastMatchWinning)
{
	const struct {
		const char*	command;
		int32		button;
		// The count as parsed, with no bound applied: 1000 and -3 come back as they are. "_DOUBLE"
		// also matches the plain keyword, which alone would read 0 clicks from "_DOUBLE"; the
		// later match makes it 2, and a number after it is ignored.
		int32		clicks;
	} cases[] = {
		{ "PRIMARY_MOUSE_BUTTON", 0, 1 },
		{ "SECONDARY_MOUSE_BUTTON", 1, 1 },
		{ "TERTIARY_MOUSE_BUTTON", 2, 1 },
		{ "pRiMaRy_MoUsE_bUtToN", 0, 1 },
		{ "PRIMARY_MOUSE_BUTTON4", 0, 4 },
		{ "SECONDARY_MOUSE_BUTTONa", 1, 0 },
		{ "PRIMARY_MOUSE_BUTTON_3", 0, 0 },
		{ "PRIMARY_MOUSE_BUTTON 3", 0, 3 },
		{ "PRIMARY_MOUSE_BUTTON-3", 0, -3 },
		{ "PRIMARY_MOUSE_BUTTON1000", 0, 1000 },
		{ "PRIMARY_MOUSE_BUTTON99999999999", 0, INT32_MAX },
		{ "PRIMARY_MOUSE_BUTTON_DOUBLE", 0, 2 },
		{ "SECONDARY_MOUSE_BUTTON_DOUBLE", 1, 2 },
		{ "tertiary_mouse_button_double", 2, 2 },
		{ "PRIMARY_MOUSE_BUTTON_DOUBLE5", 0, 2 },
		{ "PRIMARY_MOUSE_BUTTON_DOUBLE_7", 0, 2 },
		{ "PRIMARY_MOUSE_BUTTON_DOUBL", 0, 0 },
		{ "PRIMARY_MOUSE_BUTTO", -1, -99 },
		{ " PRIMARY_MOUSE_BUTTON", -1, -99 },
		{ "MOUSE_BUTTON", -1, -99 },
		{ "", -1, -99 },
	};
	for (const auto& entry : cases) {
		SCOPED_TRACE(entry.command);
		// Set anew for each row to a value no matching row expects, so the -99 rows prove that a
		// failed match leaves the count untouched.
		int32 clicks = -99;
		EXPECT_EQ(ParseButtonCommand(entry.command, &clicks), entry.button);
		EXPECT_EQ(clicks, entry.clicks);
	}
}


TEST(ParseClipboardCommand, NamesMatchedWholeIgnoringCase)
{
	const struct {
		const char*	command;
		// 0 means that the command is no clipboard name; a single extra blank is enough for that.
		uint32		what;
	} cases[] = {
		{ "SYSMSG_CUT", B_CUT },
		{ "SYSMSG_COPY", B_COPY },
		{ "SYSMSG_PASTE", B_PASTE },
		{ "sysmsg_cut", B_CUT },
		{ "SysMsg_Copy", B_COPY },
		{ "sysmsg_PASTE", B_PASTE },
		{ "SYSMSG_COPY ", 0 },
		{ " SYSMSG_COPY", 0 },
		{ "SYSMSG_COP", 0 },
		{ "SYSMSG_COPYX", 0 },
		{ "SYSMSG_", 0 },
		{ "", 0 },
	};
	for (const auto& entry : cases)
		EXPECT_EQ(ParseClipboardCommand(entry.command), entry.what)
			<< "\"" << entry.command << "\"";
}


TEST(IsKeyStrokeCommand, PrefixOfFourCharactersIgnoringCase)
{
	const struct {
		const char*	command;
		// Only the prefix decides: a bare "KEY_" with no fields after it still counts as a key
		// stroke.
		bool		keyStroke;
	} cases[] = {
		{ "KEY_", true },
		{ "key_", true },
		{ "Key_SHIFT__38_65_1_65_A", true },
		{ "KEY__38_97_1_97_a", true },
		{ "KEY", false },
		{ "KEY-", false },
		{ "KEYS_", false },
		{ " KEY_", false },
		{ "", false },
	};
	for (const auto& entry : cases)
		EXPECT_EQ(IsKeyStrokeCommand(entry.command), entry.keyStroke)
			<< "\"" << entry.command << "\"";
}


}	// namespace
