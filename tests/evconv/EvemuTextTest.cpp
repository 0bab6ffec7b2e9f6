/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EvemuText.h"
#include "EventsEqual.h"


namespace {

std::string
ReadFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	EXPECT_TRUE(file.good()) << path;
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}


const char* const kStream =
	"# EVEMU 1.3\n"
	"N: Test Mouse\n"
	"I: 0003 046d c52b 0111\n"
	"\n"
	"E: 0.000000 0002 0000 0008\t# EV_REL / REL_X                8\n"
	"E: 0.000000 0000 0000 0000\t# ------------ SYN_REPORT (0) ---------- "
		"+0ms\n"
	"E: 0.011366 0001 0110 0001\r\n"
	"E: 0.011366 0000 0000 0000";


const input_event kStreamEvents[] = {
	MakeEvent(0, 0, EV_REL, REL_X, 8),
	MakeEvent(0, 0, EV_SYN, SYN_REPORT, 0),
	MakeEvent(0, 11366, EV_KEY, BTN_LEFT, 1),
	MakeEvent(0, 11366, EV_SYN, SYN_REPORT, 0),
};


TEST(EvemuTextTest, ReadsAWholeRecording)
{
	std::vector<input_event> events;
	std::vector<std::string> errors;
	ASSERT_TRUE(ParseEvemuText(kStream, "test", &events, &errors));
	EXPECT_EQ(std::vector<input_event>(std::begin(kStreamEvents),
		std::end(kStreamEvents)), events);
	EXPECT_TRUE(errors.empty());
}


// A pipe may hand over the text in pieces that split a line anywhere.
TEST(EvemuTextTest, CarriesLinesSplitBetweenPieces)
{
	std::string text = kStream;
	std::vector<input_event> expected(std::begin(kStreamEvents),
		std::end(kStreamEvents));
	for (size_t split = 0; split <= text.size(); split++) {
		SCOPED_TRACE(split);
		EvemuTextParser parser("test");
		std::vector<input_event> events;
		parser.Feed(std::string_view(text).substr(0, split), &events);
		parser.Feed(std::string_view(text).substr(split), &events);
		parser.Finish(&events);
		EXPECT_EQ(expected, events);
		EXPECT_FALSE(parser.Failed());
	}

	EvemuTextParser parser("test");
	std::vector<input_event> events;
	for (char c : text)
		parser.Feed(std::string_view(&c, 1), &events);
	parser.Finish(&events);
	EXPECT_EQ(expected, events);
}


// Every malformed line is reported with its line number, counting header
// and blank lines; no event after the first one is handed out, so that
// nobody reads a stream with a hole in it.
TEST(EvemuTextTest, ReportsEveryMalformedLineAndStopsTheEventsAtTheFirst)
{
	const char* const kText =
		"# EVEMU 1.3\n"
		"E: 0.000000 0002 0000 1\n"
		"\n"
		"E: 0.000000 0002 0000\n"
		"E: 0.000000 0002 0000 2\n"
		"E: 0.000000 0002 0000 2 2\n"
		"E: 0.000000 0000 0000 0\n";
	std::vector<input_event> events;
	std::vector<std::string> errors;
	EXPECT_FALSE(ParseEvemuText(kText, "mouse.events", &events, &errors));
	EXPECT_EQ(std::vector<input_event>({ MakeEvent(0, 0, EV_REL, REL_X, 1) }),
		events);
	EXPECT_EQ(std::vector<std::string>({
			"mouse.events:4: the line ends before the value",
			"mouse.events:6: unexpected '2' after the value (a comment "
				"starts with #)" }),
		errors);
}


// The forms of evemu-record's comments: names of types and codes, padded
// to 20 characters; SYN_REPORT and SYN_DROPPED with the milliseconds since
// the previous EV_SYN, going backwards too; SYN_MT_REPORT without; names
// libevdev does not know. names.expected is what libevemu's own writer
// makes of names.events.
TEST(EvemuTextTest, WritesWhatEvemuRecordWrites)
{
	std::vector<input_event> events;
	std::vector<std::string> errors;
	ASSERT_TRUE(ParseEvemuText(ReadFile(EVEMU_TEST_DATA "/names.events"),
		"names.events", &events, &errors));
	ASSERT_FALSE(events.empty());
	EXPECT_EQ(ReadFile(EVEMU_TEST_DATA "/names.expected"),
		FormatEvemuText(events.data(), events.size()));
}


TEST(EvemuTextTest, ReadsBackWhatItWrites)
{
	std::vector<input_event> events;
	std::vector<std::string> errors;
	ASSERT_TRUE(ParseEvemuText(ReadFile(EVEMU_TEST_DATA "/names.events"),
		"names.events", &events, &errors));
	std::vector<input_event> again;
	ASSERT_TRUE(ParseEvemuText(FormatEvemuText(events.data(), events.size()),
		"written", &again, &errors));
	EXPECT_EQ(events, again);
}


// Every record reads back the same, fields no kernel sends too: seconds
// beyond the signed range, microseconds out of range and negative, types
// and codes libevdev has no name for.
TEST(EvemuTextTest, EveryRecordReadsBackTheSame)
{
	const long kSeconds[] = { 0, 1, 1329846856, INT64_MAX, INT64_MIN, -1,
		-1000 };
	const long kMicroseconds[] = { 0, 999999, 1000000, INT32_MAX, INT32_MIN,
		-1, -999999, 4294967295L, 4294967296L, (long)INT32_MIN - 1, INT64_MAX,
		INT64_MIN, 1L << 40 };
	const int kTypes[][2] = { { EV_SYN, SYN_REPORT }, { EV_SYN, SYN_MT_REPORT },
		{ EV_SYN, 7 }, { EV_KEY, KEY_MAX }, { 0x1f, 0x1234 },
		{ 0xffff, 0xffff } };
	const int kValues[] = { 0, 1, -5, INT32_MAX, INT32_MIN };
	std::vector<input_event> events;
	for (long seconds : kSeconds) {
		for (long microseconds : kMicroseconds) {
			for (const int* typeAndCode : kTypes) {
				for (int value : kValues) {
					events.push_back(MakeEvent(seconds, microseconds,
						typeAndCode[0], typeAndCode[1], value));
				}
			}
		}
	}

	std::string text = FormatEvemuText(events.data(), events.size());
	std::vector<input_event> again;
	std::vector<std::string> errors;
	EXPECT_TRUE(ParseEvemuText(text, "written", &again, &errors));
	EXPECT_EQ(std::vector<std::string>(), errors);
	EXPECT_EQ(events, again);
}


// A line longer than the longest is reported and skipped, however it is
// split, without holding more than the longest; the lines after it are
// read on.
TEST(EvemuTextTest, ALineTooLongIsReportedAndSkipped)
{
	const std::string text = "E: 0.000000 0002 0000 1\n"
		+ std::string(kMaxEvemuLineLength, '#') + "\n"
		"E: 0.000000 0002 0000 1" + std::string(kMaxEvemuLineLength, ' ')
		+ "\nE: 0.000000 0002 0000\n" + std::string(3 * kMaxEvemuLineLength,
			'x');
	const std::vector<std::string> expected = {
		"t:3: the line is longer than 65536 bytes",
		"t:4: the line ends before the value",
		"t:5: the line is longer than 65536 bytes",
	};
	for (size_t piece : { (size_t)1000, (size_t)65536, text.size() }) {
		SCOPED_TRACE(piece);
		EvemuTextParser parser("t");
		std::vector<input_event> events;
		for (size_t start = 0; start < text.size(); start += piece)
			parser.Feed(std::string_view(text).substr(start, piece), &events);
		parser.Finish(&events);
		EXPECT_EQ(std::vector<input_event>({ MakeEvent(0, 0, EV_REL, REL_X,
			1) }), events);
		EXPECT_EQ(expected, parser.Errors());
		EXPECT_EQ(3u, parser.ErrorCount());
	}
}


// Only the first messages are kept, as asked; the rest are counted.
TEST(EvemuTextTest, KeepsTheFirstErrorsAndCountsTheRest)
{
	std::string text;
	for (int i = 0; i < 1000; i++)
		text += "E: 0.000000 0002\n";
	EvemuTextParser parser("t", 3);
	std::vector<input_event> events;
	parser.Feed(text, &events);
	parser.Finish(&events);
	EXPECT_TRUE(parser.Failed());
	EXPECT_EQ(1000u, parser.ErrorCount());
	EXPECT_EQ(std::vector<std::string>({
			"t:1: the line ends before the code",
			"t:2: the line ends before the code",
			"t:3: the line ends before the code" }),
		parser.Errors());
}


}	// namespace
