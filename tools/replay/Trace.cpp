/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Trace.h"

#include <stdint.h>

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


/*!	Checks a mouse event against the kind of trace its first mouse event
	made, or makes the kind. Relative motion comes as int32 "x" and "y",
	both, and then without a "where".
*/
static bool
CheckTraceKind(const BMessage& event, int32 line, TraceKind* kind,
	int32* kindLine, std::string* error)
{
	if (!IsMouseEvent(event.what))
		return true;

	bool hasX = event.HasData("x", B_ANY_TYPE);
	bool hasY = event.HasData("y", B_ANY_TYPE);
	bool relative = hasX || hasY;
	if (*kindLine == 0) {
		*kind = relative ? kDeviceEventTrace : kFilterEventTrace;
		*kindLine = line;
	}

	std::string first = " (as the first mouse event, on line "
		+ std::to_string(*kindLine) + ", does)";
	if (*kind == kFilterEventTrace) {
		if (!relative)
			return true;
		*error = "relative motion (\"x\", \"y\") in a trace whose mouse "
			"events give \"where\"" + first + "; write every mouse event "
			"one way";
		return false;
	}

	if (event.HasData("where", B_ANY_TYPE)) {
		*error = "\"where\" in a trace of relative motion" + first
			+ "; the pointer follows \"x\" and \"y\"";
		return false;
	}
	if (!event.HasInt32("x") || !event.HasInt32("y")) {
		*error = "a mouse event in a trace of relative motion" + first
			+ " gives both \"x\" and \"y\" as whole numbers (0 for no "
			"motion)";
		return false;
	}
	return true;
}


bool
ParseTraceEvent(const std::string& text, bigtime_t previousTime,
	TraceEntry* entry, std::string* error)
{
	Json object;
	JsonError jsonError;
	if (!ParseStrictJson(text, &object, &jsonError)) {
		*error = "JSON error at column " + std::to_string(jsonError.column)
			+ ": " + jsonError.reason;
		return false;
	}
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
	return true;
}


void
ReadTrace(std::istream& input, const std::string& name,
	std::vector<TraceEntry>* entries, std::vector<std::string>* errors,
	TraceKind* _kind)
{
	std::string text;
	bigtime_t previousTime = 0;
	int32 line = 0;
	TraceKind kind = kFilterEventTrace;
	int32 kindLine = 0;

	while (std::getline(input, text)) {
		line++;
		if (!text.empty() && text.back() == '\r')
			text.pop_back();

		size_t start = text.find_first_not_of(" \t");
		if (start == std::string::npos)
			continue;

		TraceEntry entry;
		entry.line = line;
		if (text[start] == '#') {
			entry.isComment = true;
			size_t comment = text.find_first_not_of(" \t", start + 1);
			if (comment != std::string::npos)
				entry.comment = text.substr(comment);
			entries->push_back(entry);
			continue;
		}

		std::string error;
		if (!ParseTraceEvent(text, previousTime, &entry, &error)
			|| !CheckTraceKind(entry.event, line, &kind, &kindLine, &error)) {
			errors->push_back(name + ":" + std::to_string(line) + ": "
				+ error);
			continue;
		}
		previousTime = entry.time;
		entries->push_back(entry);
	}

	if (_kind != NULL)
		*_kind = kind;
}
