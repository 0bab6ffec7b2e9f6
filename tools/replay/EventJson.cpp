/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "EventJson.h"

#include <TypeConstants.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "EventCodes.h"
#include "EventFields.h"
#include "JsonValues.h"


namespace {

// Converts events between BMessage and JSON trace objects, compares them and describes them for a
// terminal. One table pairs type names with type codes for reading and writing, and a lookup of
// known fields decides whether a field can stand without its type. Reading, AddEventField settles
// the type and whether there are several values, then adds them one by one through AddValue or
// AddData. Writing, HoldsData picks between plain bytes and typed values for a whole field, and
// DataToJson or ValueToJson makes each value; EventToJson and DescribeFields share that path.
struct TypeName {
	const char*	name;
	type_code	type;
};

const TypeName kTypeNames[] = {
	{ "int8", B_INT8_TYPE },
	{ "uint8", B_UINT8_TYPE },
	{ "int16", B_INT16_TYPE },
	{ "int32", B_INT32_TYPE },
	{ "int64", B_INT64_TYPE },
	{ "float", B_FLOAT_TYPE },
	{ "double", B_DOUBLE_TYPE },
	{ "bool", B_BOOL_TYPE },
	{ "string", B_STRING_TYPE },
	{ "point", B_POINT_TYPE },
};


bool
KnownFieldType(const std::string& name, type_code* type)
{
	// A name with a NUL byte in it is none of the known ones.
	return name.find('\0') == std::string::npos
		&& FindEventFieldType(name.c_str(), type);
}


bool
ParseTypeName(const std::string& name, type_code* type)
{
	for (const TypeName& entry : kTypeNames) {
		if (name == entry.name) {
			*type = entry.type;
			return true;
		}
	}
	return false;
}


std::string
TypeText(type_code type)
{
	for (const TypeName& entry : kTypeNames) {
		if (entry.type == type)
			return entry.name;
	}
	char text[16];
	// A type outside the table is shown as its number, such as 0x00000001; with the final NUL that
	// takes 11 characters, so it fits the buffer.
	snprintf(text, sizeof(text), "0x%08x", (unsigned)type);
	return text;
}


std::string
TypeList()
{
	std::string list;
	for (const TypeName& entry : kTypeNames)
		list += std::string(list.empty() ? "" : ", ") + entry.name;
	return list;
}


// Adds one value of the given type; error says what is wrong with it.
bool
AddValue(BMessage* event, const char* name, type_code type, const Json& value,
	std::string* error)
{
	int64 number;
	switch (type) {
		case B_INT8_TYPE:
			// Each integer case passes its type's limits, so that the cast after it cannot wrap:
			// without them, 300 would be stored as 44.
			if (!JsonToInteger(value, INT8_MIN, INT8_MAX, "int8", &number,
					error))
				return false;
			// When the message itself refuses the value, this returns false with no text in error.
			// AddEventField fills in a reason for that case.
			return event->AddInt8(name, (int8)number) == B_OK;
		case B_UINT8_TYPE:
			if (!JsonToInteger(value, 0, UINT8_MAX, "uint8", &number, error))
				return false;
			return event->AddUInt8(name, (uint8)number) == B_OK;
		case B_INT16_TYPE:
			if (!JsonToInteger(value, INT16_MIN, INT16_MAX, "int16", &number,
					error))
				return false;
			return event->AddInt16(name, (int16)number) == B_OK;
		case B_INT32_TYPE:
			if (!JsonToInteger(value, INT32_MIN, INT32_MAX, "int32", &number,
					error))
				return false;
			return event->AddInt32(name, (int32)number) == B_OK;
		case B_INT64_TYPE:
			if (!JsonToInteger(value, INT64_MIN, INT64_MAX, "int64", &number,
					error))
				return false;
			return event->AddInt64(name, number) == B_OK;
		case B_FLOAT_TYPE:
		{
			float floatValue;
			if (!JsonToFloat(value, &floatValue, error, true))
				return false;
			return event->AddFloat(name, floatValue) == B_OK;
		}
		case B_DOUBLE_TYPE:
		{
			double doubleValue;
			if (!JsonToDouble(value, &doubleValue, error, true))
				return false;
			return event->AddDouble(name, doubleValue) == B_OK;
		}
		case B_BOOL_TYPE:
			if (!value.is_boolean()) {
				*error = "expected true or false, got " + JsonTypeName(value);
				return false;
			}
			return event->AddBool(name, value.get<bool>()) == B_OK;
		case B_STRING_TYPE:
		{
			if (!value.is_string()) {
				*error = "expected a string, got " + JsonTypeName(value);
				return false;
			}
			const std::string& text = value.get_ref<const std::string&>();
			// AddString takes a C string and would stop at the first NUL, storing a shorter text
			// than the trace gave.
			if (text.find('\0') != std::string::npos) {
				*error = "a string cannot hold a NUL character";
				return false;
			}
			return event->AddString(name, text.c_str()) == B_OK;
		}
		case B_POINT_TYPE:
		{
			float x, y;
			if (!value.is_array() || value.size() != 2) {
				*error = "expected a point [x, y], got " + JsonExcerpt(value);
				return false;
			}
			// A number that is no float is named as such; anything else
			// in place of a number is no point at all.
			const char* const kAxes[] = { "x", "y" };
			float* const coordinates[] = { &x, &y };
			// Both coordinates have to be read before the point is added, so a bad y does not
			// leave half a point in the event.
			for (int axis = 0; axis < 2; axis++) {
				if (JsonToFloat(value[axis], coordinates[axis], error, true))
					continue;
				if (value[axis].is_number())
					*error = std::string(kAxes[axis]) + ": " + *error;
				else {
					*error = "expected a point [x, y], got "
						+ JsonExcerpt(value);
				}
				return false;
			}
			return event->AddPoint(name, BPoint(x, y)) == B_OK;
		}
	}
	*error = "cannot hold values of type " + TypeText(type);
	return false;
}


// The size of every value of a type, 0 for a type whose values differ.
size_t
FixedSize(type_code type)
{
	// A point counts 8 bytes for its two floats. Strings, and types without a case here, get the 0
	// at the end.
	switch (type) {
		case B_INT8_TYPE:
		case B_UINT8_TYPE:
		case B_BOOL_TYPE:
			return 1;
		case B_INT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_FLOAT_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_POINT_TYPE:
			return 8;
	}
	return 0;
}


/*!	Whether some value of a field does not have its type's size, such as the
	key states the input server adds to a key press as one uint8 value of 16
	bytes; such a field is written as its bytes.
*/
bool
HoldsData(const BMessage& event, const char* name, type_code type,
	int32 count)
{
	// Without a fixed size there is nothing to compare with, so strings and types missing from
	// FixedSize are not treated as bytes.
	size_t size = FixedSize(type);
	if (size == 0)
		return false;
	for (int32 i = 0; i < count; i++) {
		const void* data;
		ssize_t numBytes;
		// One value of another size is enough to have the whole field written as bytes, including
		// its values of the usual size.
		if (event.FindData(name, type, i, &data, &numBytes) == B_OK
			&& (size_t)numBytes != size)
			return true;
	}
	return false;
}


// One value of a field as its bytes.
Json
DataToJson(const BMessage& event, const char* name, type_code type,
	int32 index)
{
	Json bytes = Json::array();
	const void* data;
	ssize_t numBytes;
	if (event.FindData(name, type, index, &data, &numBytes) == B_OK) {
		for (ssize_t i = 0; i < numBytes; i++)
			bytes.push_back(((const uint8*)data)[i]);
	}
	return bytes;
}


// A value written as its bytes: an array of whole numbers 0 to 255.
bool
AddData(BMessage* event, const char* name, type_code type, const Json& value,
	std::string* error)
{
	if (!value.is_array()) {
		*error = "expected the bytes as an array of numbers, got "
			+ JsonTypeName(value);
		return false;
	}
	// The bytes are gathered first and added in one call, so in [0, 256] the bad second number
	// stops the value before any of it reaches the event.
	std::vector<uint8> bytes;
	for (const Json& byte : value) {
		int64 number;
		if (!JsonToInteger(byte, 0, UINT8_MAX, "byte", &number, error))
			return false;
		bytes.push_back((uint8)number);
	}
	if (bytes.empty()) {
		// Haiku's BMessage takes no value of 0 bytes.
		*error = "a value has at least one byte, got []";
		return false;
	}
	return event->AddData(name, type, bytes.data(), bytes.size()) == B_OK;
}


// One value of a field in the trace format.
Json
ValueToJson(const BMessage& event, const char* name, type_code type,
	int32 index)
{
	// Callers take index from the field's own count, so the defaults given to the getters matter
	// only if a lookup fails.
	switch (type) {
		case B_INT8_TYPE:
			return event.GetInt8(name, index, 0);
		case B_UINT8_TYPE:
			return event.GetUInt8(name, index, 0);
		case B_INT16_TYPE:
			return event.GetInt16(name, index, 0);
		case B_INT32_TYPE:
			return event.GetInt32(name, index, 0);
		case B_INT64_TYPE:
			return event.GetInt64(name, index, 0);
		case B_FLOAT_TYPE:
			return FloatToJson(event.GetFloat(name, index, 0));
		case B_DOUBLE_TYPE:
			return DoubleToJson(event.GetDouble(name, index, 0));
		case B_BOOL_TYPE:
			return event.GetBool(name, index, false);
		case B_STRING_TYPE:
			return event.GetString(name, index, "");
		case B_POINT_TYPE:
		{
			BPoint point = event.GetPoint(name, index, BPoint());
			return Json::array({ FloatToJson(point.x), FloatToJson(point.y) });
		}
	}
	// Types without a case end up here as JSON null, because HoldsData answers false for them.
	return nullptr;
}


// A number as a person writes it: whole floats without the ".0" JSON
// gives them, and the words for infinities and NaN bare.
std::string
NumberText(const Json& value)
{
	if (value.is_string())
		return value.get<std::string>();
	std::string text = value.dump();
	// This turns "130.0" into "130" and leaves "1.5" as it is. The length test also keeps size() -
	// 2, which is unsigned, from wrapping on a very short text.
	if (value.is_number_float() && text.size() > 2
		&& text.compare(text.size() - 2, 2, ".0") == 0)
		text.resize(text.size() - 2);
	return text;
}


std::string
ValueText(const Json& value, type_code type)
{
	if (type == B_POINT_TYPE && value.is_array() && value.size() == 2)
		return "(" + NumberText(value[0]) + ", " + NumberText(value[1]) + ")";
	// A string in a float or double field is one of the words such as "inf" and is shown without
	// quotes; in a string field the same text keeps them.
	if (value.is_number()
		|| (value.is_string() && (type == B_FLOAT_TYPE
			|| type == B_DOUBLE_TYPE)))
		return NumberText(value);
	// With the replace handler, bytes that are not valid UTF-8 come out as replacement characters;
	// the default handler would throw.
	return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}


// Holds only a pointer to the field's name, which belongs to the message, so a list of these must
// not outlive the message or be used after its fields change.
struct FieldInfo {
	const char*	name;
	type_code	type;
	int32		count;
};


std::string
FieldText(const std::string& name)
{
	return "field " + Json(CutExcerpt(name)).dump(-1, ' ', false,
		Json::error_handler_t::replace);
}


// The code's name or four characters where the reader takes them back,
// else the number.
Json
WhatToJson(uint32 code)
{
	std::string text = EventCodeText(code);
	uint32 readBack;
	// The text is trusted only after a trip back. Code 1234 has no name and no printable
	// characters, so its text is "1234"; the parser would read that as four characters,
	// 0x31323334, and so the number is written instead.
	if (ParseEventCode(text, &readBack) && readBack == code)
		return text;
	return code;
}


std::vector<FieldInfo>
Fields(const BMessage& event)
{
	std::vector<FieldInfo> fields;
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0;
		event.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++)
		fields.push_back(FieldInfo{ name, type, count });
	return fields;
}

template<typename Number>
bool
SameNumber(const void* a, const void* b)
{
	// The values are copied out because the message's data need not be aligned for Number.
	Number first;
	Number second;
	memcpy(&first, a, sizeof(first));
	memcpy(&second, b, sizeof(second));
	// Apart from NaN, the comparison is by bits, so 0.0 and -0.0 count as different.
	return (isnan(first) && isnan(second)) || memcmp(a, b, sizeof(first)) == 0;
}


bool
SameValue(type_code type, const void* a, const void* b, ssize_t size)
{
	switch (type) {
		case B_FLOAT_TYPE:
			return size == sizeof(float) && SameNumber<float>(a, b);
		case B_DOUBLE_TYPE:
			return size == sizeof(double) && SameNumber<double>(a, b);
		// A point is compared one coordinate at a time, so that a NaN x matches another NaN x
		// while y still has to agree.
		case B_POINT_TYPE:
			return size == sizeof(BPoint) && SameNumber<float>(a, b)
				&& SameNumber<float>((const char*)a + sizeof(float),
					(const char*)b + sizeof(float));
	}
	return memcmp(a, b, size) == 0;
}

}	// namespace


bool
SameEvents(const BMessage& a, const BMessage& b)
{
	// The equal number of names is what lets the loop below index both lists with the same i.
	if (a.what != b.what
		|| a.CountNames(B_ANY_TYPE) != b.CountNames(B_ANY_TYPE))
		return false;

	std::vector<FieldInfo> fields = Fields(a);
	std::vector<FieldInfo> others = Fields(b);
	for (size_t i = 0; i < fields.size(); i++) {
		const FieldInfo& field = fields[i];
		const FieldInfo& other = others[i];
		if (strcmp(field.name, other.name) != 0 || field.type != other.type
			|| field.count != other.count)
			return false;
		for (int32 j = 0; j < field.count; j++) {
			const void* data;
			const void* otherData;
			ssize_t size;
			ssize_t otherSize;
			// The sizes have to match before SameValue runs, since it reads that many bytes from
			// both sides.
			if (a.FindData(field.name, field.type, j, &data, &size) != B_OK
				|| b.FindData(other.name, other.type, j, &otherData,
					&otherSize) != B_OK
				|| size != otherSize
				|| !SameValue(field.type, data, otherData, size))
				return false;
		}
	}
	return true;
}


// Values are added as they are checked, so if the third of three is bad, the first two are already
// in the event when this returns false. A caller has to treat such an event as incomplete.
bool
AddEventField(const std::string& name, const Json& value, BMessage* event,
	std::string* error)
{
	if (name.find('\0') != std::string::npos) {
		// The message would cut the name short there.
		*error = FieldText(name) + ": a field name cannot hold a NUL "
			"character";
		return false;
	}

	type_code type;
	const Json* values = &value;
	// The type found here holds for a bare value; an object's "type" overwrites it below, even for
	// a known field.
	bool known = KnownFieldType(name, &type);

	bool asData = false;
	if (value.is_object()) {
		asData = value.contains("data");
		// Two keys, one of them "type" and the other "value" or "data", leave no room for a
		// misspelt or extra key to go unnoticed.
		if (value.size() != 2 || !value.contains("type")
			|| !(value.contains("value") || asData)) {
			*error = FieldText(name) + ": a typed field is written "
				"{\"type\": ..., \"value\": ...} or {\"type\": ..., "
				"\"data\": [bytes]} and nothing else";
			return false;
		}
		const Json& typeName = value["type"];
		if (!typeName.is_string()
			|| !ParseTypeName(typeName.get<std::string>(), &type)) {
			*error = FieldText(name) + ": unknown type "
				+ JsonExcerpt(typeName) + "; the types are " + TypeList();
			return false;
		}
		values = &value[asData ? "data" : "value"];
	} else if (!known) {
		*error = FieldText(name) + " has no known type; write it as "
			"{\"type\": \"int32\", \"value\": ...} (types: " + TypeList()
			+ ")";
		return false;
	}

	// Several values are an array of values; for a point, whose one value is
	// itself an array, an array of arrays, and likewise for values given as
	// their bytes.
	bool arrayValue = type == B_POINT_TYPE || asData;
	// For int32, [1, 2] is two values. For a point, [130, 80] is one value and [[130, 80], [5, 6]]
	// is two. An empty array for a point or for bytes counts as a single value, which AddValue or
	// AddData then refuses with its own message.
	bool several = values->is_array()
		&& (!arrayValue || (!values->empty() && (*values)[0].is_array()));
	if (several && values->empty()) {
		*error = FieldText(name) + ": an empty array gives the field no "
			"value";
		return false;
	}

	std::string what;
	size_t count = several ? values->size() : 1;
	for (size_t i = 0; i < count; i++) {
		const Json& one = several ? (*values)[i] : *values;
		bool added = asData
			? AddData(event, name.c_str(), type, one, &what)
			: AddValue(event, name.c_str(), type, one, &what);
		if (!added) {
			// No text means that the value was well formed but the message did not accept it.
			if (what.empty())
				what = "the event has no room for it";
			*error = FieldText(name) + (several
				? " value " + std::to_string(i) : std::string()) + " ("
				+ TypeText(type) + "): " + what;
			return false;
		}
	}
	return true;
}


Json
EventToJson(const BMessage& event)
{
	// A message's field names are unique, so the fields go to the end of
	// the object without a search for the same key.
	Json object = Json::object();
	Json::object_t& entries = object.get_ref<Json::object_t&>();
	entries.emplace_back("what", WhatToJson(event.what));

	for (const FieldInfo& field : Fields(event)) {
		bool asData = HoldsData(event, field.name, field.type, field.count);
		Json values = Json::array();
		for (int32 i = 0; i < field.count; i++) {
			values.push_back(asData
				? DataToJson(event, field.name, field.type, i)
				: ValueToJson(event, field.name, field.type, i));
		}

		if (asData) {
			// A single value is written as its own byte array, and several as an array of such
			// arrays, which is how AddEventField tells them apart.
			entries.emplace_back(field.name, Json::object({
				{ "type", TypeText(field.type) },
				{ "data", field.count > 1 ? values : values[0] } }));
			continue;
		}

		type_code knownType;
		// A known name is not enough: "buttons" held as int64 is written with its type, or it
		// would be read back as int32.
		bool known = KnownFieldType(field.name, &knownType)
			&& knownType == field.type;
		// A "byte" field is a list even with one value, so 97 is written as [97]. AddEventField
		// reads an array of one element back as one value.
		bool asList = field.count > 1 || strcmp(field.name, "byte") == 0;
		Json value = asList ? values : values[0];

		if (known)
			entries.emplace_back(field.name, std::move(value));
		else {
			entries.emplace_back(field.name, Json::object({
				{ "type", TypeText(field.type) },
				{ "value", std::move(value) } }));
		}
	}
	return object;
}


std::string
DescribeFields(const BMessage& event, bool withTypes)
{
	std::string text;
	for (const FieldInfo& field : Fields(event)) {
		// The choice between bytes and values is the same as in EventToJson, so both show a field
		// in the same form.
		bool asData = HoldsData(event, field.name, field.type, field.count);
		std::string values;
		for (int32 i = 0; i < field.count; i++) {
			values += (i > 0 ? ", " : "") + (asData
				? "data " + DataToJson(event, field.name, field.type, i).dump()
				: ValueText(ValueToJson(event, field.name, field.type, i),
					field.type));
		}
		if (field.count > 1 || strcmp(field.name, "byte") == 0)
			values = "[" + values + "]";

		// With types the fields read "buttons: int32 1, where: point (130, 80)"; without them, two
		// spaces separate the fields, as in "buttons 1  where (130, 80)".
		if (!text.empty())
			text += withTypes ? ", " : "  ";
		text += field.name;
		text += withTypes ? ": " + TypeText(field.type) + " " : " ";
		text += values;
	}
	return text;
}


std::string
DescribePoint(BPoint point)
{
	// Going through ValueText makes a lone point look just like a point field in DescribeFields.
	return ValueText(Json::array({ FloatToJson(point.x), FloatToJson(point.y) }),
		B_POINT_TYPE);
}
