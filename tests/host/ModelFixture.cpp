/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ModelFixture.h"

#include <stdlib.h>

#include <sstream>


// Turns events into text and text into events, so that tests can write both as short strings.
// FieldsText() walks a message's fields and has ValueText() write each value, while MakeEvent()
// reads the notation back into a new message. The two are not exact inverses: an int64 is written
// without its "i64:", so that text read again gives an int32.
static std::string
Number(float value)
{
	std::ostringstream stream;
	stream << value;
	return stream.str();
}


static std::string
ValueText(const BMessage& event, const char* name, type_code type,
	int32 index)
{
	switch (type) {
		case B_INT8_TYPE:
			return "i8:" + std::to_string(event.GetInt8(name, index, 0));
		case B_INT32_TYPE:
			return std::to_string(event.GetInt32(name, index, 0));
		case B_INT64_TYPE:
			return std::to_string(event.GetInt64(name, index, 0));
		case B_FLOAT_TYPE:
			return "f:" + Number(event.GetFloat(name, index, 0));
		case B_POINT_TYPE:
			return PointText(event.GetPoint(name, index, BPoint()));
		// Only the size is written, so two blocks of equal length and different bytes give the
		// same text.
		case B_UINT8_TYPE:
		{
			const void* data;
			ssize_t size = 0;
			event.FindData(name, type, index, &data, &size);
			return "u8[" + std::to_string(size) + "]";
		}
	}
	return "?";
}


std::string
PointText(BPoint point)
{
	return "(" + Number(point.x) + "," + Number(point.y) + ")";
}


std::string
FieldsText(const BMessage& event)
{
	std::string text;
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0;
		event.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		text += text.empty() ? "" : " ";
		text += std::string(name) + "=";
		for (int32 j = 0; j < count; j++)
			text += (j > 0 ? "," : "") + ValueText(event, name, type, j);
	}
	return text;
}


BMessage
MakeEvent(uint32 what, const std::string& fields)
{
	BMessage event(what);
	std::istringstream stream(fields);
	std::string item;
	// Blanks separate the fields, so a value can hold none: a point must be "(5,5)", not "(5, 5)".
	// A name given twice becomes one field with two values, in order.
	while (stream >> item) {
		size_t equals = item.find('=');
		std::string name = item.substr(0, equals);
		std::string value = item.substr(equals + 1);
		if (value[0] == '(') {
			float x = strtof(value.c_str() + 1, NULL);
			// strtof() stops at the first character that is no part of a number, so the comma and
			// the closing parenthesis need no removal.
			float y = strtof(value.c_str() + value.find(',') + 1, NULL);
			event.AddPoint(name.c_str(), BPoint(x, y));
		} else if (value.compare(0, 4, "i64:") == 0)
			event.AddInt64(name.c_str(), strtoll(value.c_str() + 4, NULL, 10));
		else if (value.compare(0, 3, "i8:") == 0)
			event.AddInt8(name.c_str(), (int8)atoi(value.c_str() + 3));
		else if (value.compare(0, 2, "f:") == 0)
			event.AddFloat(name.c_str(), strtof(value.c_str() + 2, NULL));
		else
			event.AddInt32(name.c_str(), atoi(value.c_str()));
	}
	return event;
}
