/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include <AppDefs.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <math.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "EventJson.h"
#include "Trace.h"


// Far beyond the sizes at which a message changes how it keeps its fields and
// values. Haiku's own BMessage takes time in proportion to its size for each
// value added, so built with it the tests use a size that ends in seconds.
#ifdef TANDEMIX_HAIKU_MESSAGE
const int32 kLargeCount = 20000;
#else
const int32 kLargeCount = 100000;
#endif


// EXPECT_TRUE records a failure but doesn't stop the test, so a line that cannot be parsed still
// returns an entry here, and the checks that follow in the caller fail as well. The message shows
// the line together with the parser's own error.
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
	// The fields carry plain JSON values with no types, so the type of each has to come from its
	// name. Here "what" is given as the four characters of B_MOUSE_DOWN instead of its name, and
	// "t" becomes the time of the entry.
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
	// A count of 1 matters most for "where": the array [1.5, -2] has to be read as one point, not
	// as two values of the field.
	for (const Expected& field : fields) {
		type_code type = 0;
		int32 count = 0;
		EXPECT_EQ(event.GetInfo(field.name, &type, &count), B_OK) << field.name;
		EXPECT_EQ(type, field.type) << field.name;
		EXPECT_EQ(count, 1) << field.name;
	}
	EXPECT_EQ(event.GetPoint("where", BPoint()), BPoint(1.5f, -2));
	EXPECT_EQ(event.GetInt64("when", 0), 9);
}


// Takes an event through EventToJson, text and ParseTraceEvent, then compares the result with the
// original. The fields cover what could get lost on the way: repeated values, negative numbers,
// names without a known type, known names with another type, and numbers that JSON cannot write.
TEST(Trace, EventsWrittenOutReadBackTheSame)
{
	BMessage event(B_KEY_DOWN);
	event.AddInt64("when", -3);
	event.AddInt32("modifiers", 5);
	event.AddInt8("byte", -61);
	event.AddInt8("byte", -87);
	// The two bytes before the quote are one UTF-8 character, and the quote has to be escaped in
	// JSON, so both ways of handling string contents are used.
	event.AddString("bytes", "\xc3\xa9\"");
	event.AddPoint("where", BPoint(0.1f, 3));
	// A second value under the same name turns the field into an array of points. 16777216 is 2 to
	// the power of 24, the end of the range in which a float holds every whole number.
	event.AddPoint("where", BPoint(-1, 16777216));
	event.AddInt16("custom", -2);
	event.AddDouble("ratio", 0.1);
	event.AddBool("flag", true);
	event.AddFloat("clicks", 2.5f);
		// a known name with another type keeps its own type
	event.AddFloat("be:wheel_delta_y", 0.3f);

	event.AddFloat("be:wheel_delta_x", INFINITY);
	event.AddPoint("point", BPoint(-INFINITY, NAN));
	event.AddDouble("big", -HUGE_VAL);

	Json json = EventToJson(event);
	EXPECT_EQ(json["byte"], Json::array({ -61, -87 }));
	EXPECT_EQ(json["custom"]["type"], "int16");
	EXPECT_EQ(json["clicks"]["type"], "float");
	// A float widened to a double would print as 0.30000001192092896. The short form is expected
	// because it still reads back as the same float.
	EXPECT_EQ(json["be:wheel_delta_y"].dump(), "0.3");
	// JSON has no infinities: they are written as words.
	EXPECT_EQ(json["be:wheel_delta_x"], "inf");
	EXPECT_EQ(json["point"]["value"], Json::array({ "-inf", "nan" }));

	TraceEntry entry = Parse(json.dump());
	// The event holds a NaN, which is not equal to itself under ==, so SameEvents has to accept
	// two NaN values as the same for this to pass.
	EXPECT_TRUE(SameEvents(entry.event, event)) << json.dump();
	EXPECT_EQ(EventToJson(entry.event), json);
	EXPECT_EQ(DescribeFields(entry.event, true), DescribeFields(event, true));
	EXPECT_NE(DescribeFields(event, false).find("be:wheel_delta_x inf"),
		std::string::npos) << DescribeFields(event, false);
}


// EventToJson can write a code as a name, as four characters or as a number, and the parser must
// take back whichever it chose. Every code therefore goes through both.
TEST(Trace, EveryEventCodeReadsBack)
{
	// Named codes, four printable characters, and codes that are neither.
	const uint32 codes[] = { B_MOUSE_DOWN, B_PASTE, 'abcd', '"\\ ~', 0, 1,
		'_MD\n', 0xffffffff, 0x80414243 };
	for (uint32 code : codes) {
		BMessage event(code);
		Json json = EventToJson(event);
		TraceEntry entry = Parse(json.dump());
		EXPECT_EQ(entry.event.what, code) << json.dump();
	}
	// Reading back would also succeed if every code were written as a number, so these three lines
	// pin the form: a number only where there is no name and no printable text.
	EXPECT_EQ(EventToJson(BMessage(1))["what"], 1);
	EXPECT_EQ(EventToJson(BMessage(B_PASTE))["what"], "B_PASTE");
	EXPECT_EQ(EventToJson(BMessage('abcd'))["what"], "abcd");
}


TEST(Trace, LargeEventsReadBackTheSame)
{
	// Many values of one field, and many fields.
	BMessage values(B_KEY_DOWN);
	// The cast wraps round, so the values run through the whole int8 range again and again: 127 is
	// followed by -128.
	for (int32 i = 0; i < kLargeCount; i++)
		values.AddInt8("byte", (int8)i);
	BMessage fields(B_KEY_DOWN);
	for (int32 i = 0; i < kLargeCount; i++)
		fields.AddInt32(("f" + std::to_string(i)).c_str(), i);

	for (const BMessage* event : { &values, &fields }) {
		TraceEntry entry = Parse(EventToJson(*event).dump());
		EXPECT_TRUE(SameEvents(entry.event, *event));
	}
	// Both events have the same code, so SameEvents can tell them apart only by their fields. This
	// also shows that the comparisons above do not pass for just any two large events.
	EXPECT_FALSE(SameEvents(values, fields));
}


// The key states the input server adds to a key press are one uint8 value
// of 16 bytes, which no typed value can hold.
TEST(Trace, ValuesOfAnotherSizeAreWrittenAsTheirBytes)
{
	// The elements that are not listed are zero. 0x20 is the 32 in the expected text below.
	const uint8 states[16] = { 0, 0, 0, 0x20 };
	BMessage event(B_KEY_DOWN);
	// AddData takes the size from the caller, so a field of type uint8 can hold one value of 16
	// bytes. EventToJson writes it under "data" as bytes, while "level", whose size fits its type,
	// is written under "value".
	event.AddData("states", B_UINT8_TYPE, states, sizeof(states));
	event.AddUInt8("level", 7);

	Json json = EventToJson(event);
	EXPECT_EQ(json["states"].dump(), "{\"type\":\"uint8\",\"data\":"
		"[0,0,0,32,0,0,0,0,0,0,0,0,0,0,0,0]}");
	EXPECT_EQ(json["level"].dump(), "{\"type\":\"uint8\",\"value\":7}");

	TraceEntry entry = Parse(json.dump());
	const void* data;
	ssize_t size;
	// These two checks have to be ASSERTs: after a failure data and size may be unset, and memcmp
	// would read from a wild pointer or past the end of a shorter value.
	ASSERT_EQ(entry.event.FindData("states", B_UINT8_TYPE, &data, &size),
		B_OK);
	ASSERT_EQ(size, 16);
	EXPECT_EQ(memcmp(data, states, sizeof(states)), 0);
	EXPECT_EQ(EventToJson(entry.event), json);
	// The fields are described in the order in which they were added, "states" before "level", so
	// the trip through JSON has to keep their order too.
	EXPECT_EQ(DescribeFields(entry.event, true),
		"states: uint8 data [0,0,0,32,0,0,0,0,0,0,0,0,0,0,0,0], level: uint8 7");
}


// What ReadTrace hands on.
struct TraceCollector : public TraceHandler {
	virtual void HandleEntry(const TraceEntry& entry, TraceKind kind)
	{
		entries.push_back(entry);
		kinds.push_back(kind);
	}

	virtual void HandleError(const std::string& message)
	{
		errors.push_back(message);
	}

	std::vector<TraceEntry> entries;
	std::vector<TraceKind> kinds;
	std::vector<std::string> errors;
};


// Reads text as a whole trace named "t", which is why expected messages begin with "t:" and a line
// number. Returns what ReadTrace returns: true only for a trace without errors.
static bool
Read(const std::string& text, TraceCollector* collector)
{
	LineReader input(text);
	return ReadTrace(input, "t", collector);
}


// Lines, each ending in "\n", count times.
static std::string
Repeat(const std::string& lines, int32 count)
{
	std::string text;
	for (int32 i = 0; i < count; i++)
		text += lines;
	return text;
}


// Comment lines of size bytes in all, each as long as a line may be.
static std::string
Comments(size_t size)
{
	std::string text;
	// A comment line is at least "#\n".
	while (text.size() < size) {
		size_t left = size - text.size();
		// The limit applies to the text of a line without its line break, hence the one byte more.
		size_t length = std::min(left, kMaxLineLength + 1);
		// A single byte left over could not become a line. With kMaxLineLength + 2 bytes left, the
		// full length of kMaxLineLength + 1 would leave 1, so this line gives up a byte and the
		// last one is "#\n".
		if (left - length == 1)
			length--;
		text += "#" + std::string(length - 2, 'x') + "\n";
	}
	return text;
}


static size_t
CountLines(const std::string& text)
{
	return (size_t)std::count(text.begin(), text.end(), '\n');
}


// ReadTrace holds entries back until a mouse event shows whether the trace gives points or
// relative motion, then hands them on with that kind. Each case starts with a key event, so there
// is an entry that had to wait for the decision.
TEST(Trace, FirstMouseEventDecidesHowMouseEventsAreWritten)
{
	struct KindCase {
		const char*	name;
		std::string	lines;
		TraceKind	kind;
			// of every entry handed on
		std::string	error;
	};
	const std::string key = "{\"what\": \"B_KEY_DOWN\"}\n";
	const std::string relative
		= "{\"what\": \"B_MOUSE_MOVED\", \"x\": 1, \"y\": 0}\n";
	const std::string comment(200, '#');
	const KindCase cases[] = {
		{ "points", key + "{\"what\": \"B_MODIFIERS_CHANGED\", \"x\": 1}\n"
			"{\"what\": \"B_MOUSE_DOWN\", \"where\": [1, 2]}\n"
			"{\"what\": \"B_MOUSE_UP\"}\n", kFilterEventTrace, "" },
		{ "relative motion", key + "{\"what\": \"B_MOUSE_WHEEL_CHANGED\"}\n"
			"{\"what\": \"B_MOUSE_MOVED\", \"x\": 1, \"y\": 0}\n"
			"{\"what\": \"B_MOUSE_UP\", \"x\": 0, \"y\": 0}\n",
			kDeviceEventTrace, "" },
		{ "no mouse event", key + "{\"what\": \"B_MOUSE_WHEEL_CHANGED\"}\n",
			kFilterEventTrace, "" },
		{ "motion after points",
			key + "{\"what\": \"B_MOUSE_DOWN\", \"where\": [1, 2]}\n"
			"{\"what\": \"B_MOUSE_MOVED\", \"y\": 3}\n", kFilterEventTrace,
			"t:3: relative motion (\"x\", \"y\") in a trace whose mouse events "
			"give \"where\" (as the first mouse event, on line 2, does); write "
			"every mouse event one way" },
		{ "a point after motion",
			key + "{\"what\": \"B_MOUSE_DOWN\", \"x\": 0, \"y\": 0}\n"
			"{\"what\": \"B_MOUSE_UP\", \"where\": [1, 1]}\n",
			kDeviceEventTrace, "t:3: \"where\" in a trace of relative motion "
			"(as the first mouse event, on line 2, does); the pointer follows "
			"\"x\" and \"y\"" },
		{ "motion missing an axis",
			key + "{\"what\": \"B_MOUSE_DOWN\", \"x\": 0}\n", kDeviceEventTrace,
			"t:2: a mouse event in a trace of relative motion (as the first "
			"mouse event, on line 2, does) gives both \"x\" and \"y\" as whole "
			"numbers (0 for no motion), or both as floats for a position on "
			"the screen" },
		{ "motion of a whole x and a float y",
			key + "{\"what\": \"B_MOUSE_DOWN\", \"x\": 0, \"y\": {\"type\": "
			"\"float\", \"value\": 0.5}}\n", kDeviceEventTrace,
			"t:2: a mouse event in a trace of relative motion (as the first "
			"mouse event, on line 2, does) gives both \"x\" and \"y\" as whole "
			"numbers (0 for no motion), or both as floats for a position on "
			"the screen" },
		{ "a position on the screen",
			key + "{\"what\": \"B_MOUSE_MOVED\", \"x\": {\"type\": "
			"\"float\", \"value\": 0.5}, \"y\": {\"type\": \"float\", "
			"\"value\": 1}}\n", kDeviceEventTrace, "" },
		{ "the mouse event of a batch",
			key + "[{\"what\": \"B_MODIFIERS_CHANGED\"}, {\"what\": "
			"\"B_MOUSE_DOWN\", \"x\": 1, \"y\": 0}]\n", kDeviceEventTrace,
			"" },
		{ "a fault in a batch names the event",
			key + "[{\"what\": \"B_MOUSE_DOWN\", \"x\": 1, \"y\": 0}, "
			"{\"what\": \"B_MOUSE_MOVED\", \"where\": [1, 1]}]\n",
			kDeviceEventTrace, "t:2: event 2 of the batch: \"where\" in a "
			"trace of relative motion (as the first mouse event, on line 2, "
			"does); the pointer follows \"x\" and \"y\"" },

		// Events wait for the first mouse event only so long.
		{ "motion on the last line that waits",
			Repeat(key, kTraceKindLines - 1) + relative, kDeviceEventTrace,
			"" },
		{ "motion a line too late", Repeat(key, kTraceKindLines) + relative,
			kFilterEventTrace, "t:4097: relative motion (\"x\", \"y\") in a "
			"trace whose mouse events give \"where\", as they do in a trace "
			"without a mouse event within its first 4096 lines and 16 MB; give "
			"the first mouse event sooner" },
		// The line of motion starts at byte kTraceKindBytes - 1, then at
		// kTraceKindBytes, after comments of the longest lines read.
		{ "motion starting within the bytes that wait",
			key + Comments(kTraceKindBytes - key.size() - 1) + relative,
			kDeviceEventTrace, "" },
		{ "motion starting a byte too late",
			key + Comments(kTraceKindBytes - key.size()) + relative,
			kFilterEventTrace, "t:" + std::to_string(2 + CountLines(
				Comments(kTraceKindBytes - key.size()))) + ": relative motion "
			"(\"x\", \"y\") in a trace whose mouse events give \"where\", as "
			"they do in a trace without a mouse event within its first 4096 "
			"lines and 16 MB; give the first mouse event sooner" },
	};

	for (const KindCase& row : cases) {
		TraceCollector collector;
		EXPECT_EQ(Read(row.lines, &collector), row.error.empty())
			<< row.name;
		// Without this the loop over the kinds would pass for a trace that handed on nothing.
		ASSERT_FALSE(collector.kinds.empty()) << row.name;
		// ASSERT ends the test at the first wrong kind; some cases hand on thousands of entries,
		// and each would otherwise report its own failure.
		for (TraceKind kind : collector.kinds)
			ASSERT_EQ(kind, row.kind) << row.name;
		// An empty vector has no element 0, so a trace without errors is compared as an empty
		// text. The size check below then makes sure that a second error does not go unseen.
		EXPECT_EQ(collector.errors.empty() ? "" : collector.errors[0],
			row.error) << row.name;
		EXPECT_LE(collector.errors.size(), 1u) << row.name;
	}
}


TEST(Trace, ALineOfSeveralEventsIsOneBatch)
{
	TraceCollector collector;
	// The events without "t" check that time carries over: B_MOUSE_MOVED takes 7 from the event
	// before it in the batch, and B_MOUSE_UP takes 8 from the last event of the line before. An
	// array of one event gives index 0 and size 1, just like an event without an array.
	EXPECT_TRUE(Read(
		"{\"t\": 5, \"what\": \"B_MOUSE_DOWN\", \"x\": 0, \"y\": 0}\n"
		"[{\"t\": 7, \"what\": \"B_MOUSE_DOWN\", \"x\": 3, \"y\": 0}, "
		"{\"what\": \"B_MOUSE_MOVED\", \"x\": 3, \"y\": 0}, "
		"{\"t\": 8, \"what\": \"B_MOUSE_WHEEL_CHANGED\"}]\n"
		"[{\"what\": \"B_MOUSE_UP\", \"x\": 0, \"y\": 0}]\n", &collector));

	struct Expected {
		int32		line;
		uint32		what;
		bigtime_t	time;
		int32		batchIndex;
		int32		batchSize;
	};
	// The time goes on from event to event within a batch too.
	const Expected expected[] = {
		{ 1, B_MOUSE_DOWN, 5, 0, 1 },
		{ 2, B_MOUSE_DOWN, 7, 0, 3 },
		{ 2, B_MOUSE_MOVED, 7, 1, 3 },
		{ 2, B_MOUSE_WHEEL_CHANGED, 8, 2, 3 },
		{ 3, B_MOUSE_UP, 8, 0, 1 },
	};
	// The loop uses the same index for expected, so a longer list of entries would read past the
	// end of that array.
	ASSERT_EQ(collector.entries.size(), 5u);
	for (size_t i = 0; i < collector.entries.size(); i++) {
		const TraceEntry& entry = collector.entries[i];
		EXPECT_EQ(entry.line, expected[i].line) << i;
		EXPECT_EQ(entry.event.what, expected[i].what) << i;
		EXPECT_EQ(entry.time, expected[i].time) << i;
		EXPECT_EQ(entry.batchIndex, expected[i].batchIndex) << i;
		EXPECT_EQ(entry.batchSize, expected[i].batchSize) << i;
	}

	TraceCollector backwards;
	// The first event is good by itself, yet nothing is handed on: a fault in any event drops the
	// whole batch. Messages count the events of a batch from 1, whereas batchIndex counts from 0.
	EXPECT_FALSE(Read("[{\"t\": 7, \"what\": \"B_MOUSE_UP\"}, "
		"{\"t\": 6, \"what\": \"B_MOUSE_UP\"}]\n", &backwards));
	EXPECT_EQ(backwards.errors, (std::vector<std::string>{ "t:1: event 2 of "
		"the batch: \"t\" goes backwards: 6 comes after 7" }));
	EXPECT_TRUE(backwards.entries.empty());
}


TEST(Trace, TimeDefaultsToThePreviousAndNeverGoesBack)
{
	TraceCollector collector;
	// Besides the times, this covers the layout of lines: a blank line gives no entry but is
	// counted, leading spaces and "\r\n" are accepted, and the last line needs no line break. The
	// first event has no "t" and so gets time 0.
	EXPECT_FALSE(Read(
		"# a comment\n"
		"{\"what\": \"B_MOUSE_UP\"}\n"
		"\n"
		"  {\"t\": 10, \"what\": \"B_MOUSE_UP\"}\r\n"
		"{\"what\": \"B_MOUSE_UP\"}\n"
		"{\"t\": 10, \"what\": \"B_MOUSE_UP\"}\n"
		"{\"t\": 9, \"what\": \"B_MOUSE_UP\"}\n"
		"{\"t\": 12, \"what\": \"B_MOUSE_UP\"}\n"
		"{\"t\": 11, \"what\": \"B_MOUSE_UP\"}", &collector));

	// The lines after a bad one are still checked, each against the last
	// good time, but no longer handed on.
	EXPECT_EQ(collector.errors, std::vector<std::string>({
		"t:7: \"t\" goes backwards: 9 comes after 10",
		"t:9: \"t\" goes backwards: 11 comes after 12" }));

	const std::vector<TraceEntry>& entries = collector.entries;
	ASSERT_EQ(entries.size(), 5u);
	EXPECT_TRUE(entries[0].isComment);
	EXPECT_EQ(entries[0].comment, "a comment");
	const bigtime_t times[] = { 0, 10, 10, 10 };
	const int32 lines[] = { 2, 4, 5, 6 };
	// The event entries start at index 1, after the comment, hence the shift by one.
	for (size_t i = 0; i < 4; i++) {
		EXPECT_FALSE(entries[i + 1].isComment);
		EXPECT_EQ(entries[i + 1].time, times[i]) << i;
		EXPECT_EQ(entries[i + 1].line, lines[i]) << i;
	}
}


TEST(Trace, EntriesBeforeTheFirstFaultAreHandedOnInOrder)
{
	struct FaultCase {
		const char*	name;
		std::string	lines;
		std::vector<int32> handed;
			// the lines handed on, in order
		TraceKind	kind;
		std::vector<std::string> errors;
	};
	const FaultCase cases[] = {
		{ "a good trace, events held for the first mouse event",
			"{\"what\": \"B_MODIFIERS_CHANGED\"}\n# c\n\n"
			"{\"what\": \"B_KEY_DOWN\"}\n"
			"{\"what\": \"B_MOUSE_MOVED\", \"x\": 1, \"y\": 0}\n"
			"{\"what\": \"B_KEY_UP\"}\n", { 1, 2, 4, 5, 6 },
			kDeviceEventTrace, {} },
		{ "a fault while events are held",
			"{\"what\": \"B_KEY_DOWN\"}\n{\"what\": 1.5}\n"
			"{\"what\": \"B_MOUSE_MOVED\", \"x\": 1, \"y\": 0}\n",
			{ 1 }, kDeviceEventTrace, { "t:2: \"what\" must be an event code "
			"name, got the number 1.5" } },
		{ "a fault at the end",
			"{\"what\": \"B_MOUSE_DOWN\", \"where\": [1, 2]}\n"
			"{\"what\": \"B_MOUSE_UP\", \"where\": [1, 2]}\n{", { 1, 2 },
			kFilterEventTrace, { "t:3: JSON error at column 2: syntax error "
			"while parsing object key - unexpected end of input; expected "
			"string literal" } },
		{ "good lines between faults",
			"{\"what\": \"B_MOUSE_DOWN\", \"where\": [1, 2]}\n[]\n"
			"{\"what\": \"B_MOUSE_UP\", \"where\": [1, 2]}\n# c\n"
			"{\"what\": \"B_MOUSE_UP\", \"x\": 0, \"y\": 0}\n", { 1 },
			kFilterEventTrace, { "t:2: a batch (a JSON array) needs at least "
			"one event", "t:5: relative motion (\"x\", \"y\") in a trace "
			"whose mouse events give \"where\" (as the first mouse event, on "
			"line 1, does); write every mouse event one way" } },
		{ "a line too long ends the reading, with events held",
			"{\"what\": \"B_KEY_DOWN\"}\n" + std::string(kMaxLineLength + 1, 'x')
			+ "\n[]\n{\"what\": \"B_MOUSE_UP\", \"x\": 0, \"y\": 0}\n", { 1 },
			kFilterEventTrace, { "t:2: the line is longer than 1048576 bytes; "
			"the rest of the trace is not read" } },
		{ "a line too long after a fault",
			"{\"what\": \"B_MOUSE_UP\", \"where\": [1, 2]}\n{\"what\": 1.5}\n"
			+ std::string(kMaxLineLength, ' ') + "\n"
			+ std::string(2 * kMaxLineLength, 'x'), { 1 },
			kFilterEventTrace, { "t:2: \"what\" must be an event code name, "
			"got the number 1.5", "t:4: the line is longer than 1048576 "
			"bytes; the rest of the trace is not read" } },
	};

	for (const FaultCase& row : cases) {
		TraceCollector collector;
		EXPECT_EQ(Read(row.lines, &collector), row.errors.empty())
			<< row.name;
		std::vector<int32> handed;
		// Comparing line numbers checks at once which entries came, in what order, and that blank
		// lines gave none.
		for (const TraceEntry& entry : collector.entries)
			handed.push_back(entry.line);
		EXPECT_EQ(handed, row.handed) << row.name;
		for (TraceKind kind : collector.kinds)
			EXPECT_EQ(kind, row.kind) << row.name;
		EXPECT_EQ(collector.errors, row.errors) << row.name;
	}
}


// The reader hands on every entry before it reads the next line once the
// kind is known: here the next line is written only when the entry before it
// has come, and a read that finds nothing to read fails the trace.
TEST(Trace, EntriesAreHandedOnBeforeTheNextLineIsRead)
{
	const std::vector<std::string> lines = {
		"# before the first mouse event",
		"{\"t\": 1, \"what\": \"B_MODIFIERS_CHANGED\", \"modifiers\": 4}",
		"{\"t\": 2, \"what\": \"B_MOUSE_DOWN\", \"x\": 0, \"y\": 0, "
			"\"buttons\": 1}",
		"{\"t\": 3, \"what\": \"B_MOUSE_UP\", \"x\": 0, \"y\": 0}",
		"# a comment",
		"{\"t\": 4, \"what\": \"B_KEY_DOWN\", \"byte\": 97}",
	};
	// An index into lines, counted from 0: the third line is the first to show the kind.
	const size_t firstMouseEvent = 2;

	int pipeEnds[2];
	ASSERT_EQ(pipe(pipeEnds), 0);
	// With a blocking pipe, a reader that asked for a line too early would wait forever, because
	// the same thread does the writing. Without blocking, that read fails at once and the test
	// reports it.
	ASSERT_EQ(fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK), 0);
	size_t written = 0;
	// Writes the next line, or closes the writing end once no line is left, which is how the
	// reader gets to the end of the trace. ASSERT may be used here because the lambda returns
	// nothing.
	auto writeLine = [&]() {
		if (written == lines.size()) {
			close(pipeEnds[1]);
			return;
		}
		std::string text = lines[written++] + "\n";
		ASSERT_EQ(write(pipeEnds[1], text.data(), text.size()),
			(ssize_t)text.size());
	};
	while (written <= firstMouseEvent)
		writeLine();

	// A class inside a function cannot use the function's ordinary local variables, so writeLine
	// is passed in through next. firstMouseEvent can be used directly only because it is a
	// constant with a constant value.
	struct Feeder : public TraceCollector {
		std::function<void()> next;
		virtual void HandleEntry(const TraceEntry& entry, TraceKind kind)
		{
			TraceCollector::HandleEntry(entry, kind);
			if (entries.size() > firstMouseEvent)
				next();
		}
	} feeder;
	feeder.next = writeLine;

	LineReader input(pipeEnds[0]);
	EXPECT_TRUE(ReadTrace(input, "t", &feeder));
	// Only the reading end is left to close here, as writeLine closed the other after the last
	// entry.
	close(pipeEnds[0]);
	EXPECT_EQ(feeder.errors, std::vector<std::string>());
	// Comments are entries too, and there are no blank lines, so the number of entries equals the
	// number of lines and entry i is on line i + 1.
	ASSERT_EQ(feeder.entries.size(), lines.size());
	for (size_t i = 0; i < lines.size(); i++) {
		EXPECT_EQ(feeder.entries[i].line, (int32)i + 1);
		EXPECT_EQ(feeder.kinds[i], kDeviceEventTrace);
	}
}


TEST(Trace, MalformedLinesSayWhatIsWrong)
{
	struct Bad {
		std::string	line;
		std::string	error;
	};
	// Continues the array "[1, 2, 3" in one of the cases below up to 99999, to make a value far
	// longer than a message may show.
	std::string numbers;
	for (int32 i = 4; i < 100000; i++)
		numbers += ", " + std::to_string(i);
	// Columns count bytes from 1: in the line with "B_MOUSE_\xff" the text starts at column 11 and
	// the bad byte is at 19. For the nested arrays, the object is the first level and its arrays
	// start at column 32, so the 64th array, at column 95, is one too many. "value 1" is the
	// second value of a field, counted from 0. The line with a NUL byte gives its length, 31,
	// since the string would otherwise end at that byte. Excerpts count their opening characters,
	// hence kExcerptLength - 1 after a quote and - 6 after {"t":".
	const Bad cases[] = {
		{ "{\"what\": \"B_MOUSE_UP\", \"buttons\": []}",
			"field \"buttons\": an empty array gives the field no value" },
		{ "{\"what\": \"B_MOUSE_UP\", \"x\": {\"type\": \"int8\"}}",
			"field \"x\": a typed field is written {\"type\": ..., \"value\": "
			"...} or {\"type\": ..., \"data\": [bytes]} and nothing else" },
		{ "{\"what\": \"B_KEY_DOWN\", \"states\": {\"type\": \"uint8\", "
			"\"data\": [1, 256]}}", "field \"states\" (uint8): 256 is out of "
			"the byte range (0 to 255)" },
		{ "{\"what\": \"B_KEY_DOWN\", \"states\": {\"type\": \"uint8\", "
			"\"data\": []}}", "field \"states\" (uint8): a value has at least "
			"one byte, got []" },
		{ "{\"what\": \"B_MOUSE_UP\", \"x\": {\"type\": \"int8\", \"value\": "
			"-129}}", "field \"x\" (int8): -129 is out of the int8 range (-128 "
			"to 127)" },
		{ "{\"what\": \"B_MOUSE_UP\", \"bytes\": \"a\\u0000\"}",
			"field \"bytes\" (string): a string cannot hold a NUL character" },
		{ "{\"what\": \"B_MOUSE_UP\", \"where\": [1e39, -1e39]}",
			"field \"where\" (point): x: 1e+39 is out of the float range" },
		{ "{\"what\": \"B_MOUSE_UP\", \"where\": [[1, 2], [3, -1e39]]}",
			"field \"where\" value 1 (point): y: -1e+39 is out of the float "
			"range" },
		{ "{\"what\": \"B_MOUSE_UP\", \"where\": [1, true]}",
			"field \"where\" (point): expected a point [x, y], got [1,true]" },
		{ "{\"what\": \"B_MOUSE_\xff\"}", "JSON error at column 19: syntax "
			"error while parsing value - invalid string: ill-formed UTF-8 "
			"byte; last read: '\"B_MOUSE_\\xff'" },
		{ "{\"what\": \"'; expected X\xcb\"}", "JSON error at column 25: syntax "
			"error while parsing value - invalid string: ill-formed UTF-8 "
			"byte; last read: '\"'; expected X\\xcb\"'" },
		{ "{\"what\": \"B_MOUSE_UP\", \"where\": [[1, 2], [3]]}",
			"field \"where\" value 1 (point): expected a point [x, y], got [3]" },
		{ "{\"what\": 4294967296}", "\"what\": 4294967296 is out of the uint32 "
			"range (0 to 4294967295)" },
		{ "{\"what\": \"MOUSE\"}", "unknown event code \"MOUSE\" in \"what\"; "
			"write a name such as \"B_MOUSE_DOWN\" or four characters such as "
			"\"_MDN\"" },
		{ "{\"what\": null}", "\"what\" must be an event code name, got null" },
		{ "\"B_MOUSE_UP\"", "expected an event as a JSON object, got a string" },
		{ "{\"what\": \"B_MOUSE_UP\", \"a\\u0000b\": 1}", "field \"a\\u0000b\": a "
			"field name cannot hold a NUL character" },
		{ "{\"what\": \"B_MOUSE_UP\", \"where\": [\"inf\", \"-inf\"], "
			"\"be:wheel_delta_x\": \"infinity\"}", "field \"be:wheel_delta_x\" "
			"(float): expected a number, got a string" },

		// A recording of a Linux mouse is for tandemix-evconv.
		{ "E: 0.008012 0002 0000 0002	# EV_REL / REL_X                2",
			"a line of an evemu recording, not a trace: this tool replays "
			"Haiku events written as JSON; a recording goes through Tandemix "
			"as tandemix-evconv to-raw FILE | tandemix-evdev | tandemix-evconv "
			"to-text" },
		{ "N: Tandemix demo mouse", "a line of an evemu recording, not a "
			"trace: this tool replays Haiku events written as JSON; a "
			"recording goes through Tandemix as tandemix-evconv to-raw FILE | "
			"tandemix-evdev | tandemix-evconv to-text" },

		// Numbers beyond a double, deep nesting and NUL bytes.
		{ "{\"what\":\"B_MOUSE_WHEEL_CHANGED\",\"be:wheel_delta_y\":1e400}",
			"JSON error at column 52: 1e400 is beyond the range of a double" },
		{ "{\"what\":\"B_MOUSE_DOWN\",\"where\":" + std::string(80000, '[')
			+ std::string(80000, ']') + "}", "JSON error at column 95: arrays "
			"and objects are nested deeper than 64 levels" },
		{ std::string("{\"what\":\"B_MOUSE_UP\"}\0{\"what\":1", 31),
			"JSON error at column 22: a NUL byte, which JSON text cannot hold "
			"(in a string, write \\u0000)" },

		// Values and names are cut short in messages.
		{ "{\"what\": \"" + std::string(100000, 'W') + "\"}",
			"unknown event code \"" + std::string(kExcerptLength - 1, 'W')
			+ "... in \"what\"; write a name such as \"B_MOUSE_DOWN\" or four "
			"characters such as \"_MDN\"" },
		{ "{\"what\": \"B_MOUSE_UP\", \"where\": [1, 2, 3" + numbers + "]}",
			"field \"where\" (point): expected a point [x, y], got "
			"[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,..." },
		{ "{\"what\": \"B_MOUSE_UP\", \"x\": {\"type\": {\"t\": \""
			+ std::string(100000, 't') + "\"}, \"value\": 1}}", "field \"x\": "
			"unknown type {\"t\":\"" + std::string(kExcerptLength - 6, 't')
			+ "...; the types are int8, uint8, int16, int32, int64, float, double, "
			"bool, string, point" },
		{ "{\"what\": \"B_MOUSE_UP\", \"" + std::string(100000, 'n')
			+ "\": 1}", "field \"" + std::string(kExcerptLength, 'n')
			+ "...\" has no known type; write it as {\"type\": \"int32\", "
			"\"value\": ...} (types: int8, uint8, int16, int32, int64, float, double, "
			"bool, string, point)" },
	};
	for (const Bad& bad : cases) {
		// Some of these lines are 100000 characters or longer, so a failure shows only their
		// beginning.
		std::string context = TextExcerpt(bad.line, 200);
		TraceEntry entry;
		std::string error;
		// The lines go straight to ParseTraceEvent, without ReadTrace, so the expected errors have
		// no trace name or line number in front.
		EXPECT_FALSE(ParseTraceEvent(bad.line, 0, &entry, &error)) << context;
		EXPECT_EQ(error, bad.error) << context;
	}
}
