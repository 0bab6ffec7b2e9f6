/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EVENT_JSON_H
#define _EVENT_JSON_H


#include <Message.h>

#include <string>

#include "StrictJson.h"


// Events in the trace format: an object with "what" and one key per field.
// The fields the filter knows take their platform types ("buttons" int32,
// "where" a point written [x, y], "byte" int8, ...); any other field names its
// type: {"type": "int16", "value": 3}. An array holds several values of one
// field (for a point, an array of [x, y] pairs). Floats and doubles that are
// not finite are the strings "inf", "-inf" and "nan". A value that does not
// have its type's size, such as the 16 bytes of key states the input server
// adds to key presses as one uint8 value, is written as its bytes:
// {"type": "uint8", "data": [0, 0, ...]}.

// Adds one field given in the trace format to event. On failure, error says
// what is wrong, starting with the field's name.
bool AddEventField(const std::string& name, const Json& value,
	BMessage* event, std::string* error);

// The event in the trace format, fields in their order, so that it can be
// fed back as a trace line: "what" is the code's name or four characters
// where those read back as the code, else its number. (Fields named "what"
// and "t" cannot be written: a trace line uses those keys for itself.)
Json EventToJson(const BMessage& event);

// A point for reading in a terminal: "(130, 80)".
std::string DescribePoint(BPoint point);

// Whether two events have the same code and the same fields in the same
// order, of the same types, with the same values; a NaN is the same as any
// other NaN.
bool SameEvents(const BMessage& a, const BMessage& b);

// The event's fields for reading in a terminal: "name: type value, ..."
// with withTypes, else "name value, ...".
std::string DescribeFields(const BMessage& event, bool withTypes);


#endif	// _EVENT_JSON_H
