/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "SettingsJson.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "EditDistance.h"
#include "JsonValues.h"
#include "KeyStrokeJson.h"
#include "SettingsFields.h"
#include "SettingsFile.h"
#include "SettingsWarnings.h"
#include "StrictJson.h"


namespace {

// What is wrong with a field's value: the message, naming the field, and the
// entry of an array field it is about, when it is about one.
struct Fault {
	std::string	what;
	// -1 stands for the field as a whole; EntryOffset then points at the start of its value.
	int32		entry = -1;
};


std::string
Indexed(const std::string& name, size_t index)
{
	return name + "[" + std::to_string(index) + "]";
}


// Always returns false, so a reader can record the fault and give up in one return statement.
bool
Fail(const std::string& field, const std::string& what, Fault* fault)
{
	fault->what = field + ": " + what;
	return false;
}


bool
ReadFloat(const Json& value, const std::string& field, float* result,
	Fault* fault)
{
	std::string what;
	if (!JsonToFloat(value, result, &what))
		return Fail(field, what, fault);
	return true;
}


// The bounds come from the field's table row. They must lie within int32, or the narrowing cast
// below would change the number.
bool
ReadInt32(const Json& value, const std::string& field, int64 minimum,
	int64 maximum, int32* result, Fault* fault)
{
	int64 number;
	std::string what;
	if (!JsonToInteger(value, minimum, maximum, "int32", &number, &what))
		return Fail(field, what, fault);
	*result = (int32)number;
	return true;
}


bool
ReadBool(const Json& value, const std::string& field, bool* result,
	Fault* fault)
{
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
		// A UTF-8 continuation byte has the top bits 10 and is skipped, so a character counts
		// once, by its lead byte. "é" is 0xC3 0xA9: 0xC3 counts, 0xA9 does not, which gives 1.
		if (((unsigned char)c & 0xc0) != 0x80)
			count++;
	}
	return count;
}


bool
ReadCommand(const Json& value, const std::string& field, char* result,
	Fault* fault)
{
	// A key stroke may be written with a Linux key name, as an object.
	std::string stroke;
	// Whatever is not a string goes to KeyStrokeFromJson, so the message for a value of the wrong
	// type comes from there too.
	if (!value.is_string()) {
		std::string what;
		if (!KeyStrokeFromJson(value, &stroke, &what))
			return Fail(field, what, fault);
	}

	// Both branches are lvalues, so this binds without a copy; stroke is declared outside the if
	// above so that it lives as long as the reference.
	const std::string& command = value.is_string()
		? value.get_ref<const std::string&>() : stroke;
	if (command.find('\0') != std::string::npos) {
		return Fail(field, "the command holds a NUL character, which would "
			"cut it short", fault);
	}
	// One byte of the array stays reserved for the terminating NUL.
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
	// The array may hold a longer command from the settings read over. Clearing all of it removes
	// that tail and supplies the terminator, which memcpy does not copy.
	memset(result, 0, kCommandSize);
	memcpy(result, command.data(), command.size());
	return true;
}


// One entry of a field, or its single value; name is what messages call it.
bool
ReadEntry(const Json& value, const SettingField& field,
	const std::string& name, void* entry, Fault* fault)
{
	// The casts rely on entry coming from SettingAddress for this same field.
	switch (field.type) {
		case kFloatSetting:
			return ReadFloat(value, name, static_cast<float*>(entry), fault);
		case kInt32Setting:
			return ReadInt32(value, name, field.minimum, field.maximum,
				static_cast<int32*>(entry), fault);
		case kBoolSetting:
			return ReadBool(value, name, static_cast<bool*>(entry), fault);
		case kCommandSetting:
			return ReadCommand(value, name, static_cast<char*>(entry), fault);
	}
	return Fail(name, "a field of no known type", fault);
}


// A field: a single value, or an array of exactly its count entries.
bool
ReadField(const Json& value, const SettingField& field,
	FilterSettings* settings, Fault* fault)
{
	// A count of 0 marks a single value, whose messages carry the bare field name without an
	// index.
	if (field.count == 0)
		return ReadEntry(value, field, field.name,
			SettingAddress(settings, field), fault);

	std::string expected = "expected an array of "
		+ std::to_string(field.count) + " " + field.entries;
	if (!value.is_array()) {
		return Fail(field.name, expected + ", got " + JsonTypeName(value),
			fault);
	}
	if (value.size() != (size_t)field.count) {
		return Fail(field.name, expected + ", got "
			+ std::to_string(value.size()), fault);
	}
	// Entries are written as they are read, so a fault at entry 2 leaves entries 0 and 1 already
	// changed. The caller therefore has to pass settings it can throw away.
	for (int32 i = 0; i < field.count; i++) {
		if (!ReadEntry(value[i], field, Indexed(field.name, i),
				SettingAddress(settings, field, i), fault)) {
			fault->entry = i;
			return false;
		}
	}
	return true;
}


std::string
UnknownField(const std::string& name)
{
	std::string message = "unknown field \"" + TextExcerpt(name) + "\"";
	// The longest name, double_click_speed, has 18 characters, so a key of more than 20 bytes gets
	// the list of fields without a search.
	size_t longest = 0;
	for (int32 i = 0; i < kSettingFieldCount; i++)
		longest = std::max(longest, strlen(kSettingFields[i].name));
	// Only a name of about a field's length can be a misspelling of one.
	if (name.size() <= longest + 2) {
		// The first field within two edits wins, not the closest: "factorZ" is one edit from both
		// factorX and factorY, and factorX is suggested because its row comes first.
		for (int32 i = 0; i < kSettingFieldCount; i++) {
			const char* field = kSettingFields[i].name;
			if (IsWithinEditDistance(name, field, 2))
				return message + " (did you mean \"" + field + "\"?)";
		}
	}
	std::string known;
	for (int32 i = 0; i < kSettingFieldCount; i++)
		known += std::string(known.empty() ? "" : ", ") + kSettingFields[i].name;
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
	// The bounds check also covers the -1 of an unknown entry.
	if (entry >= 0 && (size_t)entry < span.members.size())
		return span.members[entry].offset;
	return span.offset;
}


}	// namespace


// Works in stages: parse the text, read each key into a copy, collect warnings from the merged
// result, and store the copy last. Each failure returns before that last step, which is what
// leaves *settings untouched.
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

	// Starting from the caller's values is what lets a field left out of the text keep its
	// setting.
	FilterSettings result = *settings;
	std::vector<std::pair<const char*, const JsonSpan*> > given;
	size_t index = 0;
	for (const auto& item : document.items()) {
		// Pairs each key with its position by count alone, so spans.members has to be in the order
		// in which items() yields the keys, and the index must advance once per key.
		const JsonSpan& span = spans.members[index++];
		const SettingField* found = FindSettingField(item.key().c_str());
		if (found == NULL || item.key().size() != strlen(found->name)) {
			*error = Located(name, text, span.keyOffset,
				UnknownField(item.key()));
			return false;
		}
		Fault fault;
		if (!ReadField(item.value(), *found, &result, &fault)) {
			*error = Located(name, text, EntryOffset(span, fault.entry),
				fault.what);
			return false;
		}
		// The pointer stays good because spans is not changed after the parse.
		given.push_back(std::make_pair(found->name, &span));
	}

	if (warnings != NULL) {
		// The check runs on the merged settings because a warning can depend on two fields, as a
		// command does on its swallowclick entry. It is reported under one of them: text that
		// gives only swallowclick gets no warning about a cmd entry it left alone.
		for (const SettingsWarning& warning : FindSettingsWarnings(result)) {
			// Only what the text says is the text's author's doing.
			for (const auto& field : given) {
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
	// The path doubles as the name, so parse errors and warnings start with it.
	return ParseSettingsJson(text, path, settings, error, warnings);
}


std::string
SettingsToJson(const FilterSettings& settings)
{
	Json document = Json::object();

	for (int32 i = 0; i < kSettingFieldCount; i++) {
		const SettingField& field = kSettingFields[i];
		// A single value is collected in an array as well, as its only entry, and unwrapped when
		// the field is stored below.
		Json values = Json::array();
		for (int32 entry = 0; entry < SettingEntries(field); entry++) {
			const void* address = SettingAddress(settings, field, entry);
			switch (field.type) {
				case kFloatSetting:
					values.push_back(
						FloatToJson(*static_cast<const float*>(address)));
					break;
				case kInt32Setting:
					values.push_back(*static_cast<const int32*>(address));
					break;
				case kBoolSetting:
					values.push_back(*static_cast<const bool*>(address));
					break;
				case kCommandSetting:
				{
					const char* command = static_cast<const char*>(address);
					// strnlen stops at the array's end, so a command without a terminator is not
					// read past its field.
					values.push_back(std::string(command,
						strnlen(command, kCommandSize)));
					break;
				}
			}
		}
		document[field.name] = field.count > 0 ? values : values[0];
	}

	// Indents with one tab and leaves non-ASCII characters unescaped. Bytes of a command that are
	// not valid UTF-8 come out as U+FFFD, where the default handler would throw.
	return document.dump(1, '\t', false, Json::error_handler_t::replace)
		+ "\n";
}
