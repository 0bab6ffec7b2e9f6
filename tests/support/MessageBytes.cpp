/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "MessageBytes.h"


// Turns messages into text built from their raw bytes, so that two can be compared as strings.
// Both message functions walk the fields by place and leave the values to ValuesText, which uses
// BytesText for each. MessageFields also looks every field up by name and adds a bracketed mark
// where the two ways disagree.
std::string
BytesText(const void* data, size_t size)
{
	static const char kDigits[] = "0123456789abcdef";
	std::string text;
	const uint8* bytes = (const uint8*)data;
	for (size_t i = 0; i < size; i++) {
		// High half first, so the byte 0x3a gives "3a".
		text += kDigits[bytes[i] >> 4];
		text += kDigits[bytes[i] & 0xf];
	}
	return text;
}


namespace {

// The bytes of the \a count values of field \a name, "?" for one that
// cannot be found, separated by commas.
std::string
ValuesText(const BMessage& message, const char* name, type_code type,
	int32 count)
{
	std::string text;
	for (int32 j = 0; j < count; j++) {
		const void* data;
		ssize_t size;
		// A value that is not found still takes its place: 1, a missing one and 3 as single bytes
		// give "01,?,03".
		if (message.FindData(name, type, j, &data, &size) != B_OK)
			text += "?";
		else
			text += BytesText(data, (size_t)size);
		if (j + 1 < count)
			text += ",";
	}
	return text;
}

}	// namespace


std::string
MessageBytes(const BMessage& message)
{
	std::string text = BytesText(&message.what, sizeof(message.what)) + " {";
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		text += " ";
		text += name;
		text += ":" + BytesText(&type, sizeof(type)) + "=";
		text += ValuesText(message, name, type, count);
	}
	return text + " }";
}


std::string
MessageFields(const BMessage& message)
{
	std::string text = BytesText(&message.what, sizeof(message.what)) + " {";
	char* name;
	type_code type;
	int32 count;
	// Declared outside the loop because its final value, the number of fields found by place, is
	// needed afterwards.
	int32 index = 0;
	for (; message.GetInfo(B_ANY_TYPE, index, &name, &type, &count) == B_OK;
			index++) {
		text += " ";
		text += name;
		text += ":" + BytesText(&type, sizeof(type)) + "=";

		type_code typeByName = 0;
		int32 countByName = -1;
		if (message.GetInfo(name, &typeByName, &countByName) != B_OK
			|| typeByName != type || countByName != count)
			text += "[not so by name]";
		text += ValuesText(message, name, type, count);
		const void* data;
		ssize_t size;
		// Valid indexes end at count - 1, so finding a value at count means the name reaches more
		// than the place reported.
		if (message.FindData(name, type, count, &data, &size) == B_OK)
			text += "[more by name]";
	}
	if (message.CountNames(B_ANY_TYPE) != index)
		text += " [" + std::to_string(message.CountNames(B_ANY_TYPE))
			+ " fields counted]";
	return text + " }";
}
