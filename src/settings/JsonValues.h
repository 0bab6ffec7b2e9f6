/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _JSON_VALUES_H
#define _JSON_VALUES_H


#include <SupportDefs.h>

#include <string>

#include "StrictJson.h"


// A float written with the fewest digits that read back as the same float,
// so that 0.1f shows as 0.1 rather than as the double nearest to it. JSON has
// no numbers for infinities and NaN: they are written as the strings "inf",
// "-inf" and "nan", which the readers below take with allowNonFinite.
Json FloatToJson(float value);

Json DoubleToJson(double value);

// "a string", "an array", ... for messages about a value of the wrong type.
std::string JsonTypeName(const Json& value);

// \a text as a JSON string, quotes and escapes and all, for messages; bytes
// that are no UTF-8 become U+FFFD.
std::string QuotedJson(const std::string& text);

// An entry of an array field, for messages: "factorY[1]".
std::string EntryName(const char* field, int32 index);

// Reads a whole number within [minimum, maximum]; rangeName names the range
// in the message ("int32"). On failure, error says what is wrong with the
// value, without naming the field.
bool JsonToInteger(const Json& value, int64 minimum, int64 maximum,
	const char* rangeName, int64* result, std::string* error);

// Reads any number that fits a float; whole numbers are fine.
bool JsonToFloat(const Json& value, float* result, std::string* error,
	bool allowNonFinite = false);

bool JsonToDouble(const Json& value, double* result, std::string* error,
	bool allowNonFinite = false);


#endif	// _JSON_VALUES_H
