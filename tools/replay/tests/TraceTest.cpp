/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <AppDefs.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <string.h>

#include <sstream>

#include "EventJson.h"
#include "Trace.h"


// Checks how JSON lines become BMessage events, how events are written back as JSON, and which
// faults are reported in what words. Single events go to ParseTraceEvent, through this helper when
// they must parse and directly when they must fail; rules that span several lines, such as the
// kind of a trace and the order of times, feed a whole text to ReadTrace. A failed parse here is
// recorded without ending the test, and the caller then gets an entry with its default values, so
// further checks may fail after it.
static TraceEntry
Parse(const std::string& line, bigtime_t previousTime = 0)
{
	TraceEntry entry;
	std::string error;
	EXPECT_TRUE(ParseTraceEvent(line, previousTime, &entry, &error))
		<< line << ": " << error;
	return entry;
}


TEST(Trace, KnownFieldsTakeTheirPlatformTypes)
{
	// The values are bare JSON, so the types come from the field names alone: the whole number 1
	// has to become a float in "be:wheel_delta_x", and 9 an int64 in "when". "t" sets the entry's
	// time instead, and "_MDN" is the four-character spelling of B_MOUSE_DOWN.
	TraceEntry entry = Parse("{\"t\": 5, \"what\": \"_MDN\", \"where\": [1.5, -2],"
		" \"buttons\": 4, \"when\": 9, \"be:wheel_delta_x\": 1, \"byte\": 97,"
		" \"bytes\": \"a\", \"states\": 0}");
	const BMessage& event = entry.event;
	EXPECT_EQ(entry.time, 5);
	EXPECT_EQ(event.what, (uint32)B_MOUSE_DOWN);

	struct Expected {
		const char*	name;
		type_code	type;
	};
	const Expected fields[] = {
		{ "where", B_POINT_TYPE }, { "buttons", B_INT32_TYPE },
		{ "when", B_INT64_TYPE }, { "be:wheel_delta_x", B_FLOAT_TYPE },
		{ "byte", B_INT8_TYPE }, { "bytes", B_STRING_TYPE },
		{ "states", B_INT8_TYPE },
	};
	for (const Expected& field : fields) {
		// Starting from 0 makes a field that is missing fail the type and count checks as well.
		type_code type = 0;
		int32 count = 0;
		EXPECT_EQ(event.GetInfo(field.name, &type, &count), B_OK) << field.name;
		EXPECT_EQ(type, field.type) << field.name;
		EXPECT_EQ(count, 1) << field.name;
	}
	EXPECT_EQ(event.GetPoint("where", BPoint()), BPoint(1.5f, -2));
	EXPECT_EQ(event.GetInt64("when", 0), 9);
}


// Goes from message to JSON to text and back, with values that are easily damaged on the way:
// negative numbers, repeated names, a quote inside a string and floats without an exact binary
// form.
TEST(Trace, EventsWrittenOutReadBackTheSame)
{
	BMessage event(B_KEY_DOWN);
	event.AddInt64("when", -3);
	event.AddInt32("modifiers", 5);
	// The two bytes of the UTF-8 character in "bytes", as signed values: 0xc3 is 195 - 256 = -61
	// and 0xa9 is 169 - 256 = -87. Adding a name twice gives it two values, which come out as one
	// array in the order they were added.
	event.AddInt8("byte", -61);
	event.AddInt8("byte", -87);
	event.AddString("bytes", "\xc3\xa9\"");
	event.AddPoint("where", BPoint(0.1f, 3));
	// 16777216 is 2^24, the end of the range in which a float holds every whole number.
	event.AddPoint("where", BPoint(-1, 16777216));
	event.AddInt16("custom", -2);
	event.AddDouble("ratio", 0.1);
	event.AddBool("flag", true);
	event.AddFloat("clicks", 2.5f);
		// a known name with another type keeps its own type
	event.AddFloat("be:wheel_delta_y", 0.3f);

	Json json = EventToJson(event);
	EXPECT_EQ(json["byte"], Json::array({ -61, -87 }));
	// A name without a known type has to carry its type in the JSON, or reading it back could not
	// tell an int16 from another integer.
	EXPECT_EQ(json["custom"]["type"], "int16");
	EXPECT_EQ(json["clicks"]["type"], "float");
	// 0.3f widened to a double is about 0.3000000119; the text must be the short form, which still
	// reads back as the same float.
	EXPECT_EQ(json["be:wheel_delta_y"].dump(), "0.3");

	TraceEntry entry = Parse(json.dump());
	// Compares the JSON of both messages, so a value that changed its type, order or number on the
	// way shows up here.
	EXPECT_EQ(EventToJson(entry.event), json);
	EXPECT_EQ(DescribeFields(entry.event, true), DescribeFields(event, true));
}


// The key states the input server adds to a key press are one uint8 value
// of 16 bytes, which no typed value can hold.
TEST(Trace, ValuesOfAnotherSizeAreWrittenAsTheirBytes)
{
	// The bytes not listed are zero; 0x20 at index 3 is the 32 in the expected text.
	const uint8 states[16] = { 0, 0, 0, 0x20 };
	BMessage event(B_KEY_DOWN);
	event.AddData("states", B_UINT8_TYPE, states, sizeof(states));
	// One byte is the normal size of a uint8, so this field takes the "value" form while "states"
	// needs "data".
	event.AddUInt8("level", 7);

	Json json = EventToJson(event);
	EXPECT_EQ(json["states"].dump(), "{\"type\":\"uint8\",\"data\":"
		"[0,0,0,32,0,0,0,0,0,0,0,0,0,0,0,0]}");
	EXPECT_EQ(json["level"].dump(), "{\"type\":\"uint8\",\"value\":7}");

	TraceEntry entry = Parse(json.dump());
	const void* data;
	ssize_t size;
	// Has to stop the test on failure, because data and size are not set then and the comparison
	// below would read through a stray pointer.
	ASSERT_EQ(entry.event.FindData("states", B_UINT8_TYPE, &data, &size),
		B_OK);
	ASSERT_EQ(size, 16);
	EXPECT_EQ(memcmp(data, states, sizeof(states)), 0);
	EXPECT_EQ(EventToJson(entry.event), json);
	EXPECT_EQ(DescribeFields(entry.event, true),
		"states: uint8 data [0,0,0,32,0,0,0,0,0,0,0,0,0,0,0,0], level: uint8 7");
}


TEST(Trace, FirstMouseEventDecidesHowMouseEventsAreWritten)
{
	struct KindCase {
		const char*	name;
		const char*	lines;
		TraceKind	kind;
		const char*	error;
	};
	// In "points" the "x" of the modifier change does not count, as only mouse events decide the
	// kind, and a later release without "where" is accepted. In "motion after points" a lone "y"
	// is already enough to count as relative motion. An empty error means that the text has no
	// fault.
	const KindCase cases[] = {
		{ "points", "{\"what\": \"B_MODIFIERS_CHANGED\", \"x\": 1}\n"
			"{\"what\": \"B_MOUSE_DOWN\", \"where\": [1, 2]}\n"
			"{\"what\": \"B_MOUSE_UP\"}\n", kFilterEventTrace, "" },
		{ "relative motion", "{\"what\": \"B_MOUSE_WHEEL_CHANGED\"}\n"
			"{\"what\": \"B_MOUSE_MOVED\", \"x\": 1, \"y\": 0}\n"
			"{\"what\": \"B_MOUSE_UP\", \"x\": 0, \"y\": 0}\n",
			kDeviceEventTrace, "" },
		{ "no mouse event", "{\"what\": \"B_MOUSE_WHEEL_CHANGED\"}\n",
			kFilterEventTrace, "" },
		{ "motion after points",
			"{\"what\": \"B_MOUSE_DOWN\", \"where\": [1, 2]}\n"
			"{\"what\": \"B_MOUSE_MOVED\", \"y\": 3}\n", kFilterEventTrace,
			"t:2: relative motion (\"x\", \"y\") in a trace whose mouse events "
			"give \"where\" (as the first mouse event, on line 1, does); write "
			"every mouse event one way" },
		{ "a point after motion",
			"{\"what\": \"B_MOUSE_DOWN\", \"x\": 0, \"y\": 0}\n"
			"{\"what\": \"B_MOUSE_UP\", \"where\": [1, 1]}\n",
			kDeviceEventTrace, "t:2: \"where\" in a trace of relative motion "
			"(as the first mouse event, on line 1, does); the pointer follows "
			"\"x\" and \"y\"" },
		{ "motion missing an axis",
			"{\"what\": \"B_MOUSE_DOWN\", \"x\": 0}\n", kDeviceEventTrace,
			"t:1: a mouse event in a trace of relative motion (as the first "
			"mouse event, on line 1, does) gives both \"x\" and \"y\" as whole "
			"numbers (0 for no motion)" },
		{ "motion that is not whole",
			"{\"what\": \"B_MOUSE_DOWN\", \"x\": 0, \"y\": {\"type\": "
			"\"float\", \"value\": 0.5}}\n", kDeviceEventTrace,
			"t:1: a mouse event in a trace of relative motion (as the first "
			"mouse event, on line 1, does) gives both \"x\" and \"y\" as whole "
			"numbers (0 for no motion)" },
	};

	for (const KindCase& row : cases) {
		std::istringstream input(row.lines);
		std::vector<TraceEntry> entries;
		std::vector<std::string> errors;
		// Starts as the kind that is not expected, so a result that was never written cannot pass.
		TraceKind kind = row.kind == kFilterEventTrace
			? kDeviceEventTrace : kFilterEventTrace;
		ReadTrace(input, "t", &entries, &errors, &kind);
		EXPECT_EQ(kind, row.kind) << row.name;
		EXPECT_EQ(errors.empty() ? "" : errors[0], row.error) << row.name;
		EXPECT_LE(errors.size(), 1u) << row.name;
	}
}


TEST(Trace, TimeDefaultsToThePreviousAndNeverGoesBack)
{
	std::istringstream input(
		"# a comment\n"
		"{\"what\": \"B_MOUSE_UP\"}\n"
		"\n"
		"  {\"t\": 10, \"what\": \"B_MOUSE_UP\"}\r\n"
		"{\"what\": \"B_MOUSE_UP\"}\n"
		"{\"t\": 10, \"what\": \"B_MOUSE_UP\"}\n"
		"{\"t\": 9, \"what\": \"B_MOUSE_UP\"}\n"
		"{\"t\": 12, \"what\": \"B_MOUSE_UP\"}\n");
	std::vector<TraceEntry> entries;
	std::vector<std::string> errors;
	ReadTrace(input, "x.jsonl", &entries, &errors);

	// Ends the test unless there is exactly one error, so that errors[0] exists.
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0], "x.jsonl:7: \"t\" goes backwards: 9 comes after 10");

	ASSERT_EQ(entries.size(), 6u);
	EXPECT_TRUE(entries[0].isComment);
	EXPECT_EQ(entries[0].comment, "a comment");
	const bigtime_t times[] = { 0, 10, 10, 10, 12 };
	const int32 lines[] = { 2, 4, 5, 6, 8 };
	for (size_t i = 0; i < 5; i++) {
		EXPECT_FALSE(entries[i + 1].isComment);
		EXPECT_EQ(entries[i + 1].time, times[i]) << i;
		EXPECT_EQ(entries[i + 1].line, lines[i]) << i;
	}
}


// Compares whole messages, so rewording one in the parser means changing it here too. They carry
// no name or line number, because ReadTrace adds those and is not involved.
TEST(Trace, MalformedLinesSayWhatIsWrong)
{
	struct Bad {
		const char*	line;
		const char*	error;
	};
	const Bad cases[] = {
		{ "{\"what\": \"B_MOUSE_UP\", \"buttons\": []}",
			"field \"buttons\": an empty array gives the field no value" },
		{ "{\"what\": \"B_MOUSE_UP\", \"x\": {\"type\": \"int8\"}}",
			"field \"x\": a typed field is written {\"type\": ..., \"value\": "
			"...} or {\"type\": ..., \"data\": [bytes]} and nothing else" },
		{ "{\"what\": \"B_KEY_DOWN\", \"states\": {\"type\": \"uint8\", "
			"\"data\": [1, 256]}}", "field \"states\" (uint8): 256 is out of "
			"the byte range (0 to 255)" },
		{ "{\"what\": \"B_MOUSE_UP\", \"x\": {\"type\": \"int8\", \"value\": "
			"-129}}", "field \"x\" (int8): -129 is out of the int8 range (-128 "
			"to 127)" },
		{ "{\"what\": \"B_MOUSE_UP\", \"bytes\": \"a\\u0000\"}",
			"field \"bytes\" (string): a string cannot hold a NUL character" },
		{ "{\"what\": \"B_MOUSE_UP\", \"where\": [[1, 2], [3]]}",
			"field \"where\" value 1 (point): expected a point [x, y], got [3]" },
		{ "{\"what\": 4294967296}", "\"what\": 4294967296 is out of the uint32 "
			"range (0 to 4294967295)" },
		{ "{\"what\": \"MOUSE\"}", "unknown event code \"MOUSE\" in \"what\"; "
			"write a name such as \"B_MOUSE_DOWN\" or four characters such as "
			"\"_MDN\"" },
		{ "{\"what\": null}", "\"what\" must be an event code name, got null" },
		{ "\"B_MOUSE_UP\"", "expected an event as a JSON object, got a string" },
	};
	for (const Bad& bad : cases) {
		// Fresh for each case, so a message left from the case before cannot match.
		TraceEntry entry;
		std::string error;
		EXPECT_FALSE(ParseTraceEvent(bad.line, 0, &entry, &error)) << bad.line;
		EXPECT_EQ(error, bad.error) << bad.line;
	}
}
