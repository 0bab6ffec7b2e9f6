/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Trace.h"

#include <stdint.h>
#include <string.h>

#include <deque>
#include <vector>

#include <AppDefs.h>
#include <TypeConstants.h>

#include "EventCodes.h"
#include "EventJson.h"
#include "JsonValues.h"
#include "StrictJson.h"


static bool
ParseWhat(const Json& value, uint32* code, std::string* error)
{
	if (value.is_string()) {
		if (ParseEventCode(value.get<std::string>(), code))
			return true;
		*error = "unknown event code " + JsonExcerpt(value) + " in \"what\"; "
			"write a name such as \"B_MOUSE_DOWN\" or four characters such "
			"as \"_MDN\"";
		return false;
	}
	if (value.is_number_integer()) {
		int64 number;
		if (!JsonToInteger(value, 0, UINT32_MAX, "uint32", &number, error)) {
			*error = "\"what\": " + *error;
			return false;
		}
		*code = (uint32)number;
		return true;
	}
	*error = "\"what\" must be an event code name, got "
		+ JsonTypeName(value);
	return false;
}


static bool
IsMouseEvent(uint32 what)
{
	return what == B_MOUSE_DOWN || what == B_MOUSE_UP
		|| what == B_MOUSE_MOVED;
}


// How the kind of a trace was decided: by its first mouse event, on line
// "line", or by the lack of one within the lines held back.
struct KindDecision {
	TraceKind	kind = kFilterEventTrace;
	bool		decided = false;
	int32		line = 0;
		// of the first mouse event; 0 when there was none in time
};


/*!	Checks a mouse event against the kind of trace its first mouse event
	made, or makes the kind. Relative motion comes as int32 "x" and "y",
	both, and then without a "where"; so does a position on the screen from
	0 to 1, as float "x" and "y", which also needs the input server.
*/
static bool
CheckTraceKind(const BMessage& event, int32 line, KindDecision* decision,
	std::string* error)
{
	if (!IsMouseEvent(event.what))
		return true;

	bool hasX = event.HasData("x", B_ANY_TYPE);
	bool hasY = event.HasData("y", B_ANY_TYPE);
	bool relative = hasX || hasY;
	if (!decision->decided) {
		decision->kind = relative ? kDeviceEventTrace : kFilterEventTrace;
		decision->decided = true;
		decision->line = line;
	}

	auto first = [decision]() {
		return " (as the first mouse event, on line "
			+ std::to_string(decision->line) + ", does)";
	};
	if (decision->kind == kFilterEventTrace) {
		if (!relative)
			return true;
		if (decision->line == 0) {
			*error = "relative motion (\"x\", \"y\") in a trace whose mouse "
				"events give \"where\", as they do in a trace without a mouse "
				"event within its first " + std::to_string(kTraceKindLines)
				+ " lines and " + std::to_string(kTraceKindBytes >> 20)
				+ " MB; give the first mouse event sooner";
			return false;
		}
		*error = "relative motion (\"x\", \"y\") in a trace whose mouse "
			"events give \"where\"" + first() + "; write every mouse event "
			"one way";
		return false;
	}

	if (event.HasData("where", B_ANY_TYPE)) {
		*error = "\"where\" in a trace of relative motion" + first()
			+ "; the pointer follows \"x\" and \"y\"";
		return false;
	}
	if ((!event.HasInt32("x") || !event.HasInt32("y"))
		&& (!event.HasFloat("x") || !event.HasFloat("y"))) {
		*error = "a mouse event in a trace of relative motion" + first()
			+ " gives both \"x\" and \"y\" as whole numbers (0 for no "
			"motion), or both as floats for a position on the screen";
		return false;
	}
	return true;
}


static bool ParseTraceObject(const Json& object, bigtime_t previousTime,
	TraceEntry* entry, std::string* error);


/*!	Reads one line into entries: a comment, an event, or the events of one
	batch (a JSON array of events), each checked against the kind of the
	trace. False for a blank line, and for a bad one, with error set.
*/
static bool
ParseTraceLine(std::string& text, bigtime_t previousTime,
	KindDecision* decision, int32 line, std::vector<TraceEntry>* entries,
	std::string* error)
{
	entries->clear();
	if (!text.empty() && text.back() == '\r')
		text.pop_back();

	size_t start = text.find_first_not_of(" \t");
	if (start == std::string::npos)
		return false;

	TraceEntry entry;
	entry.line = line;
	if (text[start] == '#') {
		entry.isComment = true;
		size_t comment = text.find_first_not_of(" \t", start + 1);
		if (comment != std::string::npos)
			entry.comment = text.substr(comment);
		entries->push_back(entry);
		return true;
	}

	Json value;
	JsonError jsonError;
	if (!ParseStrictJson(text, &value, &jsonError)) {
		*error = "JSON error at column " + std::to_string(jsonError.column)
			+ ": " + jsonError.reason;
		return false;
	}

	if (!value.is_array()) {
		if (!ParseTraceObject(value, previousTime, &entry, error)
			|| !CheckTraceKind(entry.event, line, decision, error))
			return false;
		entries->push_back(entry);
		return true;
	}

	if (value.empty()) {
		*error = "a batch (a JSON array) needs at least one event";
		return false;
	}
	int32 count = (int32)value.size();
	for (int32 i = 0; i < count; i++) {
		if (!ParseTraceObject(value[i], previousTime, &entry, error)
			|| !CheckTraceKind(entry.event, line, decision, error)) {
			*error = "event " + std::to_string(i + 1) + " of the batch: "
				+ *error;
			return false;
		}
		entry.batchIndex = i;
		entry.batchSize = count;
		previousTime = entry.time;
		entries->push_back(entry);
	}
	return true;
}


// A line evemu-record writes: "E: 0.000000 0002 0000 0001", "N: name", ...
static bool
IsEvemuLine(const std::string& text)
{
	static const char kEvemuLines[] = "EINPBAL";
	return text.size() >= 3 && strchr(kEvemuLines, text[0]) != NULL
		&& text[1] == ':' && text[2] == ' ';
}


bool
ParseTraceEvent(const std::string& text, bigtime_t previousTime,
	TraceEntry* entry, std::string* error)
{
	Json object;
	JsonError jsonError;
	if (!ParseStrictJson(text, &object, &jsonError)) {
		if (IsEvemuLine(text)) {
			*error = "a line of an evemu recording, not a trace: this tool "
				"replays Haiku events written as JSON; a recording goes "
				"through Tandemix as tandemix-evconv to-raw FILE | "
				"tandemix-evdev | tandemix-evconv to-text";
			return false;
		}
		*error = "JSON error at column " + std::to_string(jsonError.column)
			+ ": " + jsonError.reason;
		return false;
	}
	return ParseTraceObject(object, previousTime, entry, error);
}


static bool
ParseTraceObject(const Json& object, bigtime_t previousTime,
	TraceEntry* entry, std::string* error)
{
	if (!object.is_object()) {
		*error = "expected an event as a JSON object, got "
			+ JsonTypeName(object);
		return false;
	}
	if (!object.contains("what")) {
		*error = "the event has no \"what\"";
		return false;
	}

	BMessage event;
	if (!ParseWhat(object["what"], &event.what, error))
		return false;

	bigtime_t time = previousTime;
	if (object.contains("t")) {
		int64 number;
		if (!JsonToInteger(object["t"], INT64_MIN, INT64_MAX, "int64",
				&number, error)) {
			*error = "\"t\": " + *error;
			return false;
		}
		if (number < previousTime) {
			*error = "\"t\" goes backwards: " + std::to_string(number)
				+ " comes after " + std::to_string(previousTime);
			return false;
		}
		time = number;
	}

	for (const auto& item : object.items()) {
		if (item.key() == "what" || item.key() == "t")
			continue;
		if (!AddEventField(item.key(), item.value(), &event, error))
			return false;
	}

	entry->isComment = false;
	entry->comment.clear();
	entry->time = time;
	entry->event = event;
	entry->batchIndex = 0;
	entry->batchSize = 1;
	return true;
}


bool
ReadTrace(LineReader& input, const std::string& name, TraceHandler* handler)
{
	KindDecision decision;
	std::deque<TraceEntry> held;
		// the entries before the first mouse event, while it may come
	bool good = true;
	bigtime_t previousTime = 0;
	int32 line = 0;
	size_t offset = 0;
	std::string text;
	std::vector<TraceEntry> entries;

	auto release = [&]() {
		for (const TraceEntry& entry : held)
			handler->HandleEntry(entry, decision.kind);
		held.clear();
	};

	while (input.ReadLine(&text)) {
		line++;
		if (!decision.decided && (line > kTraceKindLines
				|| offset >= kTraceKindBytes)) {
			decision.decided = true;
			release();
		}
		offset += text.size() + 1;

		std::string error;
		if (!ParseTraceLine(text, previousTime, &decision, line, &entries,
				&error)) {
			if (!error.empty()) {
				handler->HandleError(name + ":" + std::to_string(line) + ": "
					+ error);
				good = false;
			}
			continue;
		}
		if (!entries.back().isComment)
			previousTime = entries.back().time;
		if (!good)
			continue;

		if (!decision.decided) {
			held.insert(held.end(), entries.begin(), entries.end());
			continue;
		}
		release();
		for (const TraceEntry& entry : entries)
			handler->HandleEntry(entry, decision.kind);
	}

	if (input.LineTooLong()) {
		handler->HandleError(name + ":" + std::to_string(line + 1)
			+ ": the line is longer than " + std::to_string(input.MaxLength())
			+ " bytes; the rest of the trace is not read");
		good = false;
	}
	if (input.Error() != 0) {
		handler->HandleError(name + ": cannot be read: "
			+ strerror(input.Error()));
		good = false;
	}
	release();
	return good;
}
