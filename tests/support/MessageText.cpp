/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "MessageText.h"

#include <TypeConstants.h>

#include <stdio.h>
#include <string.h>


namespace {

// Turns messages into text a person can read in a failure report. MessageText walks the fields by
// index, names each type through TypeName and leaves each value to MessageValueText, which picks a
// format by type and falls back to raw bytes for types it doesn't know.
std::string
TypeName(type_code type)
{
	switch (type) {
		case B_INT8_TYPE:
			return "i8";
		case B_INT32_TYPE:
			return "i32";
		case B_INT64_TYPE:
			return "i64";
		case B_FLOAT_TYPE:
			return "f";
		case B_POINT_TYPE:
			return "p";
		case B_STRING_TYPE:
			return "s";
		default:
		{
			char text[16];
			snprintf(text, sizeof(text), "0x%08x", (unsigned)type);
			return text;
		}
	}
}

}	// namespace


std::string
MessageValueText(type_code type, const void* data, ssize_t size)
{
	char text[64];
	switch (type) {
		case B_INT8_TYPE:
			// The size is checked before the value is read. A value whose size doesn't fit its
			// type leaves the switch and is written as raw bytes, "#" and two digits each.
			if (size == 1) {
				snprintf(text, sizeof(text), "%d", *(const int8*)data);
				return text;
			}
			break;
		case B_INT32_TYPE:
			if (size == 4) {
				int32 value;
				// Copied rather than read through a cast pointer, as data need not be aligned for
				// an int32.
				memcpy(&value, data, 4);
				snprintf(text, sizeof(text), "%d", (int)value);
				return text;
			}
			break;
		case B_INT64_TYPE:
			if (size == 8) {
				int64 value;
				memcpy(&value, data, 8);
				snprintf(text, sizeof(text), "%lld", (long long)value);
				return text;
			}
			break;
		case B_FLOAT_TYPE:
			if (size == 4) {
				float value;
				memcpy(&value, data, 4);
				// Nine significant digits are enough to tell any two different floats apart: 0.1f
				// gives 0.100000001.
				snprintf(text, sizeof(text), "%.9g", value);
				return text;
			}
			break;
		case B_POINT_TYPE:
			if (size == 8) {
				float value[2];
				memcpy(value, data, 8);
				snprintf(text, sizeof(text), "(%.9g,%.9g)", value[0],
					value[1]);
				return text;
			}
			break;
		case B_STRING_TYPE:
			// strnlen stops at the terminator or at size, whichever comes first, so a string
			// without a terminator isn't read past its end.
			return "\"" + std::string((const char*)data,
				strnlen((const char*)data, (size_t)size)) + "\"";
	}
	// Anything else as raw bytes.
	std::string raw = "#";
	for (ssize_t i = 0; i < size; i++) {
		snprintf(text, sizeof(text), "%02x", ((const uint8*)data)[i]);
		raw += text;
	}
	return raw;
}


// Every field with its type and values.
std::string
MessageText(const BMessage& message)
{
	char code[32];
	snprintf(code, sizeof(code), "0x%08x", (unsigned)message.what);
	std::string text = code;
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		text += std::string(" ") + name + ":" + TypeName(type) + "=";
		for (int32 j = 0; j < count; j++) {
			const void* data = NULL;
			ssize_t size = 0;
			if (message.FindData(name, type, j, &data, &size) != B_OK) {
				text += "<unreadable>";
				continue;
			}
			if (j > 0)
				text += ",";
			text += MessageValueText(type, data, size);
		}
	}
	return text;
}


std::string
HexText(int32 value)
{
	char text[16];
	// The cast shows a negative value as its bit pattern: -1 gives 0xffffffff.
	snprintf(text, sizeof(text), "0x%x", (unsigned)value);
	return text;
}
