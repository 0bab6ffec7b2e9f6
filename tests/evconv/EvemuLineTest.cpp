/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <string>

#include "EvemuLine.h"


namespace {

// Tables of evemu text lines are run through ParseEvemuLine, and its return value, the event it
// fills and its error text are compared with what the table or the test expects. Lines fall into
// three outcomes: an event, a line to skip, or a malformed line. An entry of this type pairs a
// line of the first kind with the fields it must yield. Each test starts every line with a fresh
// event and error string, so no result carries over to the next.
struct EventLine {
	const char*	line;
	// Signed, so seconds from 2^63 up are expected wrapped: 18446744073709551615 is 2^64 - 1 and
	// reads as -1.
	long		seconds;
	// Without a sign in the text, the digits are taken as 32 bits and then read as signed, so
	// 4294967295 becomes -1. With a sign the number is kept whole, so +4294967295 stays
	// 4294967295.
	long		microseconds;
	// Type and code are hexadecimal in the text with or without 0x, so "0110" is 0x110, while the
	// value is decimal.
	uint16_t	type;
	uint16_t	code;
	int32_t		value;
};


// Lines as evemu-record writes them, in both of its comment styles, with
// and without zero padding, and the liberties a hand-written line takes.
const EventLine kEventLines[] = {
	{ "E: 0.000000 0002 0000 0008\t# EV_REL / REL_X                8",
		0, 0, 2, 0, 8 },
	{ "E: 0.000000 0002 0001 -013\t# EV_REL / REL_Y                -13",
		0, 0, 2, 1, -13 },
	{ "E: 0.011366 0000 0000 0000\t# ------------ SYN_REPORT (0) ---------- "
		"+11ms", 0, 11366, 0, 0, 0 },
	{ "E: 1329846856.201613 0002 0001 -1", 1329846856, 201613, 2, 1, -1 },
	{ "E: 2.733791 0004 0004 589825\t# EV_MSC / MSC_SCAN             589825",
		2, 733791, 4, 4, 589825 },
	{ "E: 7.999999 ffff FFFF 2147483647", 7, 999999, 0xffff, 0xffff,
		2147483647 },
	{ "E: 7.000000 0000 0000 -2147483648", 7, 0, 0, 0, INT32_MIN },
	{ "E: 9223372036854775807.000000 0001 0110 1", 9223372036854775807L, 0,
		1, 0x110, 1 },
	{ "E: 3.000001 0x0001 0X0110 +1", 3, 1, 1, 0x110, 1 },

	// What evemu-record writes of times no kernel sends: seconds as
	// unsigned, microseconds as 32 bits; and microseconds that do not fit
	// in 32 signed bits, written whole with their sign.
	{ "E: 9223372036854775808.000000 0001 0110 1", INT64_MIN, 0, 1, 0x110,
		1 },
	{ "E: 18446744073709551615.000000 0001 0110 1", -1, 0, 1, 0x110, 1 },
	{ "E: 1.1000000 0002 0000 1", 1, 1000000, 2, 0, 1 },
	{ "E: 1.2147483647 0002 0000 1", 1, INT32_MAX, 2, 0, 1 },
	{ "E: 1.2147483648 0002 0000 1", 1, INT32_MIN, 2, 0, 1 },
	{ "E: 1.4294967295 0002 0000 1", 1, -1, 2, 0, 1 },
	{ "E: 1.+4294967295 0002 0000 1", 1, 4294967295L, 2, 0, 1 },
	{ "E: 1.+2147483648 0002 0000 1", 1, 2147483648L, 2, 0, 1 },
	{ "E: 1.-2147483649 0002 0000 1", 1, (long)INT32_MIN - 1, 2, 0, 1 },
	{ "E: 1.+9223372036854775807 0002 0000 1", 1, INT64_MAX, 2, 0, 1 },
	{ "E: 1.-9223372036854775808 0002 0000 1", 1, INT64_MIN, 2, 0, 1 },
	{ "E: 1.-1 0002 0000 1", 1, -1, 2, 0, 1 },
	{ "E:\t3.5   1 110 1   ", 3, 5, 1, 0x110, 1 },
	{ "E: 3.000000 0001 0110 0001 #no blank before the comment text", 3, 0,
		1, 0x110, 1 },
	{ "E: 3.000000 0001 0110 0001\r", 3, 0, 1, 0x110, 1 },
	{ "  E: 3.000000 0001 0110 0001", 3, 0, 1, 0x110, 1 },
};


// Checks the fields as well as the result, since a line can be accepted and still be read wrongly.
TEST(EvemuLineTest, ReadsEventLines)
{
	for (const EventLine& expected : kEventLines) {
		// All entries share the same assertions, so the trace is what tells which line failed.
		SCOPED_TRACE(expected.line);
		input_event event = {};
		std::string error;
		// A fatal check: if the line is refused, the event holds nothing worth comparing, and the
		// test ends here with the parser's message.
		ASSERT_EQ(kEvemuEvent, ParseEvemuLine(expected.line, &event, &error))
			<< error;
		// input_event_sec and input_event_usec are the kernel header's names for the time fields,
		// whatever their layout on the platform.
		EXPECT_EQ(expected.seconds, event.input_event_sec);
		EXPECT_EQ(expected.microseconds, event.input_event_usec);
		EXPECT_EQ(expected.type, event.type);
		EXPECT_EQ(expected.code, event.code);
		EXPECT_EQ(expected.value, event.value);
	}
}


TEST(EvemuLineTest, SkipsTheDeviceDescriptionCommentsAndBlankLines)
{
	// Blank lines include one that holds only blanks and a carriage return. A header is known by
	// its letter: "N:" is skipped, but "X:" is malformed in the table further down.
	const char* const kLines[] = {
		"",
		" \t \r",
		"# EVEMU 1.3",
		"#     Event code 0 (REL_X)",
		"   # an indented comment",
		"N: Logitech USB Receiver",
		"I: 0003 046d c52b 0111",
		"P: 00 00 00 00 00 00 00 00",
		"B: 02 43 01 00 00 00 00 00 00",
		"A: 28 0 100 0 0 0",
		"L: 00 0",
		"S: 00 0",
	};
	for (const char* line : kLines) {
		SCOPED_TRACE(line);
		input_event event = {};
		// A value other than zero, so that clearing the event shows up as well as filling it.
		event.value = 42;
		std::string error;
		EXPECT_EQ(kEvemuNoEvent, ParseEvemuLine(line, &event, &error));
		EXPECT_EQ(42, event.value);
		// Skipping a line is no error, so the message must stay empty.
		EXPECT_EQ("", error);
	}
}


// A line that must be refused, with the complete message expected for it.
struct MalformedLine {
	const char*	line;
	const char*	error;
};


// Several entries lie one step past a limit that kEventLines accepts, such as 4294967296
// microseconds against 4294967295. Long fields are quoted cut: of the 27 characters in
// 18446744073709551616.000000 the message shows 24 and then "...". A control byte appears as the
// four characters \x01.
const MalformedLine kMalformedLines[] = {
	{ "X: 1.000000 0002 0000 1", "not an event line (E: SECONDS.MICROSECONDS "
		"TYPE CODE VALUE) nor a header line: 'X:'" },
	{ "E1.000000 0002 0000 1", "not an event line (E: SECONDS.MICROSECONDS "
		"TYPE CODE VALUE) nor a header line: 'E1.000000'" },
	{ "E:", "the line ends before the time" },
	{ "E: # a comment", "the line ends before the time" },
	{ "E: 1.000000 0002", "the line ends before the code" },
	{ "E: 1.000000 0002 0000", "the line ends before the value" },
	{ "E: 1.000000 0002 0000 # REL_X", "the line ends before the value" },
	{ "E: 1 0002 0000 1", "the time '1' is not SECONDS.MICROSECONDS" },
	{ "E: 1. 0002 0000 1", "the time '1.' is not SECONDS.MICROSECONDS" },
	{ "E: .5 0002 0000 1", "the time '.5' is not SECONDS.MICROSECONDS" },
	{ "E: 1,5 0002 0000 1", "the time '1,5' is not SECONDS.MICROSECONDS" },
	{ "E: 1.5.0 0002 0000 1", "the time '1.5.0' is not SECONDS.MICROSECONDS" },
	{ "E: -1.000000 0002 0000 1", "the time '-1.000000' is negative" },
	{ "E: 18446744073709551616.000000 0002 0000 1",
		"the seconds in '18446744073709551616.000...' are too large" },
	{ "E: 1.4294967296 0002 0000 1", "the microseconds in '1.4294967296' "
		"are above 4294967295 (larger ones are written with their sign, as "
		"in 1.+4294967296)" },
	{ "E: 1.99999999999999999999999 0002 0000 1",
		"the microseconds in '1.9999999999999999999999...' are above "
		"4294967295 (larger ones are written with their sign, as in "
		"1.+4294967296)" },
	{ "E: 1.+9223372036854775808 0002 0000 1", "the microseconds in "
		"'1.+9223372036854775808' are outside the range of a 64-bit value" },
	{ "E: 1.-9223372036854775809 0002 0000 1", "the microseconds in "
		"'1.-9223372036854775809' are outside the range of a 64-bit value" },
	{ "E: 1.+ 0002 0000 1", "the time '1.+' is not SECONDS.MICROSECONDS" },
	{ "E: 1.+-5 0002 0000 1", "the time '1.+-5' is not SECONDS.MICROSECONDS" },
	{ "E: 1.000000 00g2 0000 1", "the type '00g2' is not hexadecimal" },
	{ "E: 1.000000 -2 0000 1", "the type '-2' is not hexadecimal" },
	{ "E: 1.000000 10000 0000 1", "the type 0x10000 is above 0xffff" },
	{ "E: 1.000000 0002 0x1ffff 1", "the code 0x1ffff is above 0xffff" },
	{ "E: 1.000000 0002 0x 1", "the code '0x' is not hexadecimal" },
	{ "E: 1.000000 0002 0000 1.5", "the value '1.5' is not a decimal number" },
	{ "E: 1.000000 0002 0000 -", "the value '-' is not a decimal number" },
	{ "E: 1.000000 0002 0000 0x10",
		"the value '0x10' is not a decimal number" },
	{ "E: 1.000000 0002 0000 1\x01",
		"the value '1\\x01' is not a decimal number" },
	{ "E: 1.000000 0002 0000 2147483648", "the value '2147483648' is outside "
		"the range of a 32-bit value (-2147483648 to 2147483647)" },
	{ "E: 1.000000 0002 0000 -2147483649", "the value '-2147483649' is "
		"outside the range of a 32-bit value (-2147483648 to 2147483647)" },
	{ "E: 1.000000 0002 0000 1 2",
		"unexpected '2' after the value (a comment starts with #)" },
};


TEST(EvemuLineTest, NamesWhatIsWrongWithAMalformedLine)
{
	for (const MalformedLine& malformed : kMalformedLines) {
		SCOPED_TRACE(malformed.line);
		input_event event = {};
		event.value = 42;
		std::string error;
		EXPECT_EQ(kEvemuMalformed,
			ParseEvemuLine(malformed.line, &event, &error));
		// Compares the text, not pointers, because one side is a std::string.
		EXPECT_EQ(malformed.error, error);
		// The event must stay untouched even when the fault comes last: in "1 2" at the end of a
		// line the value 1 is valid, yet 42 has to remain.
		EXPECT_EQ(42, event.value);
	}
}

}	// namespace
