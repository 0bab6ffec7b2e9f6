/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "EventFields.h"

#include <string.h>


// Maps the names of event fields to their types for FindEventFieldType(), which compares whole
// names, case included, from the top down and stops at the first match.
const EventField kEventFields[] = {
	{ "when", B_INT64_TYPE },
	{ "where", B_POINT_TYPE },
	{ "buttons", B_INT32_TYPE },
	{ "modifiers", B_INT32_TYPE },
	{ "clicks", B_INT32_TYPE },
	{ "be:wheel_delta_x", B_FLOAT_TYPE },
	{ "be:wheel_delta_y", B_FLOAT_TYPE },
	{ "be:old_modifiers", B_INT32_TYPE },

	{ "key", B_INT32_TYPE },
	{ "raw_char", B_INT32_TYPE },
	{ "byte", B_INT8_TYPE },
	{ "bytes", B_STRING_TYPE },
	{ "states", B_INT8_TYPE },
	{ "x", B_INT32_TYPE },
	{ "y", B_INT32_TYPE },
	{ "be:delta_x", B_INT32_TYPE },
	{ "be:delta_y", B_INT32_TYPE },
	{ "be:device_subtype", B_INT32_TYPE },
	{ "index", B_INT32_TYPE },
};

const int32 kEventFieldCount
	= (int32)(sizeof(kEventFields) / sizeof(kEventFields[0]));
// Counts the rows from "when" to "be:old_modifiers" by hand: a row added to or taken from that
// leading group must change this number too, while kEventFieldCount follows by itself.
const int32 kMouseEventFieldCount = 8;


bool
FindEventFieldType(const char* name, type_code* type)
{
	for (int32 i = 0; i < kEventFieldCount; i++) {
		if (strcmp(name, kEventFields[i].name) == 0) {
			*type = kEventFields[i].type;
			return true;
		}
	}
	// Here *type is left as the caller had it.
	return false;
}
