/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "SettingsJson.h"

#include <string.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "EditDistance.h"
#include "JsonValues.h"
#include "SettingsFile.h"
#include "SettingsWarnings.h"
#include "StrictJson.h"


namespace {

// What is wrong with a field's value: the message, naming the field, and the
// entry of an array field it is about, when it is about one.
struct Fault {
	std::string	what;
	// Stays -1 when the fault is in the value as a whole, such as a wrong type or length;
	// EntryOffset then falls back to where the value starts.
	int32		entry = -1;
};


std::string
Indexed(const std::string& name, size_t index)
{
	return name + "[" + std::to_string(index) + "]";
}


// The false it returns lets a reader end with return Fail(...), so a failure and its message are
// set in one step.
bool
Fail(const std::string& field, const std::string& what, Fault* fault)
{
	fault->what = field + ": " + what;
	return false;
}


// The signature is the one ReadArray wants for readEntry, as with ReadInt32 and ReadBool, so a
// reader serves both a single value and an array entry. For an entry, field arrives with its
// index, as in "factorX[1]".
bool
ReadFloat(const Json& value, const std::string& field, float* result,
	Fault* fault)
{
	std::string what;
	if (!JsonToFloat(value, result, &what))
		return Fail(field, what, fault);
	return true;
}


bool
ReadInt32(const Json& value, const std::string& field, int32* result,
	Fault* fault)
{
	// The number is held in 64 bits until it has passed the int32 limits: 2147483648 is refused
	// here, where a cast made first would lose the true value.
	int64 number;
	std::string what;
	if (!JsonToInteger(value, INT32_MIN, INT32_MAX, "int32", &number, &what))
		return Fail(field, what, fault);
	*result = (int32)number;
	return true;
}


bool
ReadBool(const Json& value, const std::string& field, bool* result,
	Fault* fault)
{
	// Numbers do not stand in for booleans, so 0 and 1 are refused too.
	if (!value.is_boolean()) {
		return Fail(field, "expected true or false, got "
			+ JsonTypeName(value), fault);
	}
	*result = value.get<bool>();
	return true;
}


size_t
CountCharacters(const std::string& text)
{
	size_t count = 0;
	for (char c : text) {
		// UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a character counts
		// once, by its first byte. The bytes c3 a9 give 1: c3 & c0 is c0, but a9 & c0 is 80.
		if (((unsigned char)c & 0xc0) != 0x80)
			count++;
	}
	return count;
}


// result must have room for kCommandSize bytes. It is written only after all checks have passed.
bool
ReadCommand(const Json& value, const std::string& field, char* result,
	Fault* fault)
{
	if (!value.is_string())
		return Fail(field, "expected a string, got " + JsonTypeName(value),
			fault);

	const std::string& command = value.get_ref<const std::string&>();
	if (command.find('\0') != std::string::npos) {
		return Fail(field, "the command holds a NUL character, which would "
			"cut it short", fault);
	}
	if (command.size() > (size_t)kCommandSize - 1) {
		// The limit is in bytes; a command with characters beyond ASCII
		// takes more bytes than characters.
		size_t characters = CountCharacters(command);
		return Fail(field, "the command is " + std::to_string(command.size())
			+ " bytes long" + (characters != command.size()
				? " (" + std::to_string(characters) + " characters)"
				: std::string()) + "; at most "
			+ std::to_string(kCommandSize - 1) + " fit", fault);
	}
	// Clearing the whole buffer wipes the tail of a longer command that was there before, and
	// leaves the NUL that ends the new one, since at most kCommandSize - 1 bytes are copied.
	memset(result, 0, kCommandSize);
	memcpy(result, command.data(), command.size());
	return true;
}


// An array field: exactly count entries, each read by readEntry.
template<typename Entry>
bool
ReadArray(const Json& value, const std::string& field, size_t count,
	const char* entryKind, Entry* entries,
	bool (*readEntry)(const Json&, const std::string&, Entry*, Fault*),
	Fault* fault)
{
	std::string expected = "expected an array of " + std::to_string(count)
		+ " " + entryKind;
	if (!value.is_array())
		return Fail(field, expected + ", got " + JsonTypeName(value), fault);
	if (value.size() != count) {
		return Fail(field, expected + ", got " + std::to_string(value.size()),
			fault);
	}
	// A bad entry leaves the ones before it already stored, so entries has to belong to a record
	// that is thrown away on failure, as result is in ParseSettingsJson.
	for (size_t i = 0; i < count; i++) {
		if (!readEntry(value[i], Indexed(field, i), &entries[i], fault)) {
			// The entry's reader knows its index only as part of a name; the number is kept here
			// so that the error can give the line of that entry.
			fault->entry = (int32)i;
			return false;
		}
	}
	return true;
}


// ReadArray cannot serve here: an entry of cmd is itself a char array, while ReadCommand takes a
// plain char pointer. The order of the checks is the same.
bool
ReadCommands(const Json& value, const std::string& field,
	FilterSettings* settings, Fault* fault)
{
	std::string expected = "expected an array of "
		+ std::to_string(kChordCount) + " strings, one per chord";
	if (!value.is_array())
		return Fail(field, expected + ", got " + JsonTypeName(value), fault);
	if (value.size() != (size_t)kChordCount) {
		return Fail(field, expected + ", got " + std::to_string(value.size()),
			fault);
	}
	for (int32 i = 0; i < kChordCount; i++) {
		if (!ReadCommand(value[i], Indexed(field, i), settings->cmd[i],
				fault)) {
			fault->entry = i;
			return false;
		}
	}
	return true;
}


struct Field {
	const char*	name;
	std::function<bool(const Json&, FilterSettings*, Fault*)> read;
};


const std::vector<Field>&
Fields()
{
	// Built on the first call and kept for the rest of the run, so pointers to its entries and
	// their names stay valid. A field added to FilterSettings needs an entry here to be read and a
	// line in SettingsToJson to be written.
	static const std::vector<Field> fields = {
		{ "factorX", [](const Json& v, FilterSettings* s, Fault* f) {
			return ReadArray(v, "factorX", 2, "numbers", s->factorX,
				&ReadFloat, f); } },
		{ "factorY", [](const Json& v, FilterSettings* s, Fault* f) {
			return ReadArray(v, "factorY", 2, "numbers", s->factorY,
				&ReadFloat, f); } },
		{ "minscroll", [](const Json& v, FilterSettings* s, Fault* f) {
			return ReadInt32(v, "minscroll", &s->minscroll, f); } },
		{ "double_click_speed",
			[](const Json& v, FilterSettings* s, Fault* f) {
			return ReadArray(v, "double_click_speed", kVirtualButtonCount,
				"whole numbers", s->double_click_speed, &ReadInt32, f); } },
		{ "cmd", [](const Json& v, FilterSettings* s, Fault* f) {
			return ReadCommands(v, "cmd", s, f); } },
		{ "factorsforwheel",
			[](const Json& v, FilterSettings* s, Fault* f) {
			return ReadBool(v, "factorsforwheel", &s->factorsforwheel, f); } },
		{ "scrollmousedown",
			[](const Json& v, FilterSettings* s, Fault* f) {
			return ReadArray(v, "scrollmousedown", kScrollMaskCount,
				"true/false values", s->scrollmousedown, &ReadBool, f); } },
		{ "swallowclick", [](const Json& v, FilterSettings* s, Fault* f) {
			return ReadArray(v, "swallowclick", kChordCount,
				"true/false values", s->swallowclick, &ReadBool, f); } },
	};
	return fields;
}


std::string
UnknownField(const std::string& name)
{
	std::string message = "unknown field \"" + TextExcerpt(name) + "\"";
	size_t longest = 0;
	for (const Field& field : Fields())
		longest = std::max(longest, strlen(field.name));
	// Only a name of about a field's length can be a misspelling of one.
	if (name.size() <= longest + 2) {
		for (const Field& field : Fields()) {
			// The first field in table order that is near enough is suggested, not the nearest:
			// "factorz" is as close to factorX as to factorY and gets factorX. The longest name,
			// double_click_speed, has 18 bytes, so names over 20 bytes are not compared at all.
			if (EditDistanceIgnoringCase(name, field.name) <= 2)
				return message + " (did you mean \"" + field.name + "\"?)";
		}
	}
	std::string known;
	for (const Field& field : Fields())
		known += std::string(known.empty() ? "" : ", ") + field.name;
	return message + "; the fields are " + known;
}


std::string
Located(const std::string& name, const std::string& text, size_t offset,
	const std::string& what)
{
	int line;
	int column;
	LocateOffset(text, offset, &line, &column);
	return name + ":" + std::to_string(line) + ": " + what;
}


// Where an entry of a field starts, or the field's value when the entry is
// not known.
size_t
EntryOffset(const JsonSpan& span, int32 entry)
{
	if (entry >= 0 && (size_t)entry < span.members.size())
		return span.members[entry].offset;
	return span.offset;
}


}	// namespace


bool
ParseSettingsJson(const std::string& text, const std::string& name,
	FilterSettings* settings, std::string* error,
	std::vector<std::string>* warnings)
{
	Json document;
	JsonSpan spans;
	JsonError jsonError;
	if (!ParseStrictJson(text, &document, &jsonError, &spans)) {
		*error = Located(name, text, jsonError.offset, "JSON error at column "
			+ std::to_string(jsonError.column) + ": " + jsonError.reason);
		return false;
	}
	if (!document.is_object()) {
		*error = Located(name, text, spans.offset, "expected a JSON object "
			"of settings, got " + JsonTypeName(document));
		return false;
	}

	// Values are gathered here and copied to settings only at the very end, so a fault in a late
	// field does not leave the earlier ones applied.
	FilterSettings result;
	std::vector<std::pair<const char*, const JsonSpan*> > given;
	size_t index = 0;
	for (const auto& item : document.items()) {
		// Spans are matched to items by position alone. That holds because Json keeps keys in the
		// order of the text and a repeated key has already been refused; a JSON type that sorts
		// its keys would give fields the positions of others.
		const JsonSpan& span = spans.members[index++];
		const Field* found = NULL;
		for (const Field& field : Fields()) {
			if (item.key() == field.name)
				found = &field;
		}
		// An unknown name is reported at its key, a bad value at the value or the entry in it.
		if (found == NULL) {
			*error = Located(name, text, span.keyOffset,
				UnknownField(item.key()));
			return false;
		}
		Fault fault;
		if (!found->read(item.value(), &result, &fault)) {
			*error = Located(name, text, EntryOffset(span, fault.entry),
				fault.what);
			return false;
		}
		// The span lives in spans, which outlasts given, so keeping its address is enough.
		given.push_back(std::make_pair(found->name, &span));
	}

	// Warnings are looked for in the finished record, once every field has been read. They are
	// added to what the list already holds and do not make the read fail; with NULL the search is
	// skipped.
	if (warnings != NULL) {
		for (const SettingsWarning& warning : FindSettingsWarnings(result)) {
			// Only what the text says is the text's author's doing.
			for (const auto& field : given) {
				// A warning about a field that the text leaves out matches nothing here and is
				// dropped. The names are compared by content because the two pointers come from
				// separate tables.
				if (strcmp(field.first, warning.field) == 0) {
					warnings->push_back(Located(name, text,
						EntryOffset(*field.second, warning.index),
						"warning: " + warning.text));
				}
			}
		}
	}

	*settings = result;
	return true;
}


bool
LoadSettingsFile(const std::string& path, FilterSettings* settings,
	std::string* error, std::vector<std::string>* warnings)
{
	std::string text;
	if (!ReadSettingsFile(path, &text, error))
		return false;
	// The path doubles as the name that Located puts before the line number.
	return ParseSettingsJson(text, path, settings, error, warnings);
}


std::string
SettingsToJson(const FilterSettings& settings)
{
	Json document = Json::object();

	auto floats = [](const float* values, size_t count) {
		Json array = Json::array();
		for (size_t i = 0; i < count; i++)
			array.push_back(FloatToJson(values[i]));
		return array;
	};
	auto bools = [](const bool* values, size_t count) {
		Json array = Json::array();
		for (size_t i = 0; i < count; i++)
			array.push_back(values[i]);
		return array;
	};

	// Json keeps keys in the order they are added, so the order of these assignments is the order
	// in the file.
	document["factorX"] = floats(settings.factorX, 2);
	document["factorY"] = floats(settings.factorY, 2);
	document["minscroll"] = settings.minscroll;
	document["double_click_speed"] = Json::array();
	for (int32 i = 0; i < kVirtualButtonCount; i++)
		document["double_click_speed"].push_back(settings.double_click_speed[i]);
	document["cmd"] = Json::array();
	for (int32 i = 0; i < kChordCount; i++) {
		// The limit keeps a command without a terminator from being read past the end of its
		// array.
		document["cmd"].push_back(std::string(settings.cmd[i],
			strnlen(settings.cmd[i], kCommandSize)));
	}
	document["factorsforwheel"] = settings.factorsforwheel;
	document["scrollmousedown"] = bools(settings.scrollmousedown,
		kScrollMaskCount);
	document["swallowclick"] = bools(settings.swallowclick, kChordCount);

	return document.dump(1, '\t', false, Json::error_handler_t::replace)
		+ "\n";
}
