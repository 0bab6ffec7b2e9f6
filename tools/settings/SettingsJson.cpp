/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "SettingsJson.h"

#include <errno.h>
#include <string.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "EditDistance.h"
#include "JsonValues.h"
#include "StrictJson.h"


namespace {

typedef std::function<bool(const Json&, const std::string&, std::string*)>
	FieldReader;


std::string
Indexed(const std::string& name, size_t index)
{
	return name + "[" + std::to_string(index) + "]";
}


bool
Fail(const std::string& field, const std::string& what, std::string* error)
{
	*error = field + ": " + what;
	return false;
}


bool
ReadFloat(const Json& value, const std::string& field, float* result,
	std::string* error)
{
	std::string what;
	if (!JsonToFloat(value, result, &what))
		return Fail(field, what, error);
	return true;
}


bool
ReadInt32(const Json& value, const std::string& field, int32* result,
	std::string* error)
{
	int64 number;
	std::string what;
	if (!JsonToInteger(value, INT32_MIN, INT32_MAX, "int32", &number, &what))
		return Fail(field, what, error);
	*result = (int32)number;
	return true;
}


bool
ReadBool(const Json& value, const std::string& field, bool* result,
	std::string* error)
{
	if (!value.is_boolean()) {
		return Fail(field, "expected true or false, got "
			+ JsonTypeName(value), error);
	}
	*result = value.get<bool>();
	return true;
}


bool
ReadCommand(const Json& value, const std::string& field, char* result,
	std::string* error)
{
	if (!value.is_string())
		return Fail(field, "expected a string, got " + JsonTypeName(value),
			error);

	const std::string& command = value.get_ref<const std::string&>();
	if (command.find('\0') != std::string::npos) {
		return Fail(field, "the command holds a NUL character, which would "
			"cut it short", error);
	}
	if (command.size() > (size_t)kCommandSize - 1) {
		return Fail(field, "the command is "
			+ std::to_string(command.size()) + " characters long; at most "
			+ std::to_string(kCommandSize - 1) + " fit", error);
	}
	memset(result, 0, kCommandSize);
	memcpy(result, command.data(), command.size());
	return true;
}


// An array field: exactly count entries, each read by readEntry.
template<typename Entry>
bool
ReadArray(const Json& value, const std::string& field, size_t count,
	const char* entryKind, Entry* entries,
	bool (*readEntry)(const Json&, const std::string&, Entry*, std::string*),
	std::string* error)
{
	std::string expected = "expected an array of " + std::to_string(count)
		+ " " + entryKind;
	if (!value.is_array())
		return Fail(field, expected + ", got " + JsonTypeName(value), error);
	if (value.size() != count) {
		return Fail(field, expected + ", got " + std::to_string(value.size()),
			error);
	}
	for (size_t i = 0; i < count; i++) {
		if (!readEntry(value[i], Indexed(field, i), &entries[i], error))
			return false;
	}
	return true;
}


bool
ReadCommands(const Json& value, const std::string& field,
	FilterSettings* settings, std::string* error)
{
	std::string expected = "expected an array of "
		+ std::to_string(kChordCount) + " strings, one per chord";
	if (!value.is_array())
		return Fail(field, expected + ", got " + JsonTypeName(value), error);
	if (value.size() != (size_t)kChordCount) {
		return Fail(field, expected + ", got " + std::to_string(value.size()),
			error);
	}
	for (int32 i = 0; i < kChordCount; i++) {
		if (!ReadCommand(value[i], Indexed(field, i), settings->cmd[i], error))
			return false;
	}
	return true;
}


struct Field {
	const char*	name;
	std::function<bool(const Json&, FilterSettings*, std::string*)> read;
};


const std::vector<Field>&
Fields()
{
	static const std::vector<Field> fields = {
		{ "factorX", [](const Json& v, FilterSettings* s, std::string* e) {
			return ReadArray(v, "factorX", 2, "numbers", s->factorX,
				&ReadFloat, e); } },
		{ "factorY", [](const Json& v, FilterSettings* s, std::string* e) {
			return ReadArray(v, "factorY", 2, "numbers", s->factorY,
				&ReadFloat, e); } },
		{ "minscroll", [](const Json& v, FilterSettings* s, std::string* e) {
			return ReadInt32(v, "minscroll", &s->minscroll, e); } },
		{ "double_click_speed",
			[](const Json& v, FilterSettings* s, std::string* e) {
			return ReadArray(v, "double_click_speed", kVirtualButtonCount,
				"whole numbers", s->double_click_speed, &ReadInt32, e); } },
		{ "cmd", [](const Json& v, FilterSettings* s, std::string* e) {
			return ReadCommands(v, "cmd", s, e); } },
		{ "factorsforwheel",
			[](const Json& v, FilterSettings* s, std::string* e) {
			return ReadBool(v, "factorsforwheel", &s->factorsforwheel, e); } },
		{ "scrollmousedown",
			[](const Json& v, FilterSettings* s, std::string* e) {
			return ReadArray(v, "scrollmousedown", kScrollMaskCount,
				"true/false values", s->scrollmousedown, &ReadBool, e); } },
		{ "swallowclick", [](const Json& v, FilterSettings* s, std::string* e) {
			return ReadArray(v, "swallowclick", kChordCount,
				"true/false values", s->swallowclick, &ReadBool, e); } },
	};
	return fields;
}


std::string
UnknownField(const std::string& name)
{
	std::string message = "unknown field \"" + name + "\"";
	for (const Field& field : Fields()) {
		if (EditDistanceIgnoringCase(name, field.name) <= 2)
			return message + " (did you mean \"" + field.name + "\"?)";
	}
	std::string known;
	for (const Field& field : Fields())
		known += std::string(known.empty() ? "" : ", ") + field.name;
	return message + "; the fields are " + known;
}

}	// namespace


bool
ParseSettingsJson(const std::string& text, FilterSettings* settings,
	std::string* error)
{
	Json document;
	JsonError jsonError;
	if (!ParseStrictJson(text, &document, &jsonError)) {
		*error = "line " + std::to_string(jsonError.line) + ", column "
			+ std::to_string(jsonError.column) + ": " + jsonError.reason;
		return false;
	}
	if (!document.is_object()) {
		*error = "expected a JSON object of settings, got "
			+ JsonTypeName(document);
		return false;
	}

	FilterSettings result;
	for (const auto& item : document.items()) {
		const Field* found = NULL;
		for (const Field& field : Fields()) {
			if (item.key() == field.name)
				found = &field;
		}
		if (found == NULL) {
			*error = UnknownField(item.key());
			return false;
		}
		if (!found->read(item.value(), &result, error))
			return false;
	}

	*settings = result;
	return true;
}


bool
LoadSettingsFile(const std::string& path, FilterSettings* settings,
	std::string* error)
{
	std::ifstream file(path, std::ios::binary);
	if (!file) {
		*error = path + ": cannot be read: " + strerror(errno);
		return false;
	}
	std::ostringstream text;
	text << file.rdbuf();
	if (file.bad()) {
		*error = path + ": cannot be read";
		return false;
	}

	std::string what;
	if (!ParseSettingsJson(text.str(), settings, &what)) {
		*error = path + ": " + what;
		return false;
	}
	return true;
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

	document["factorX"] = floats(settings.factorX, 2);
	document["factorY"] = floats(settings.factorY, 2);
	document["minscroll"] = settings.minscroll;
	document["double_click_speed"] = Json::array();
	for (int32 i = 0; i < kVirtualButtonCount; i++)
		document["double_click_speed"].push_back(settings.double_click_speed[i]);
	document["cmd"] = Json::array();
	for (int32 i = 0; i < kChordCount; i++) {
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
