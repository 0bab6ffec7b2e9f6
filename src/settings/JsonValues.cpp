/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "JsonValues.h"

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>


namespace {

struct NonFiniteWord {
	const char*	word;
	double		value;
};

// These words have to stay the same as those NonFiniteToJson() writes, or a written value would
// not read back. They are compared exactly, so "Inf" or "+inf" is not accepted.
const NonFiniteWord kNonFiniteWords[] = {
	{ "inf", HUGE_VAL },
	{ "-inf", -HUGE_VAL },
	{ "nan", NAN },
};


Json
NonFiniteToJson(double value)
{
	// NaN has to be tested first: NaN < 0 is false, so it would come out as "inf".
	if (isnan(value))
		return Json("nan");
	return Json(value < 0 ? "-inf" : "inf");
}


bool
NonFiniteFromJson(const Json& value, double* result)
{
	if (!value.is_string())
		return false;
	for (const NonFiniteWord& entry : kNonFiniteWords) {
		if (value.get_ref<const std::string&>() == entry.word) {
			*result = entry.value;
			return true;
		}
	}
	return false;
}

}	// namespace


Json
FloatToJson(float value)
{
	if (!isfinite(value))
		return NonFiniteToJson(value);

	char text[32];
	// Nine significant digits identify any float, so the loop ends with a text that reads back
	// even without the break. 0.1f already stops at one digit, with "0.1".
	for (int precision = 1; precision <= 9; precision++) {
		snprintf(text, sizeof(text), "%.*g", precision, (double)value);
		if (strtof(text, NULL) == value)
			break;
	}
	// Read as a double on purpose: the double nearest to 0.1 prints as 0.1, while the float
	// widened to double would print as 0.10000000149011612.
	return Json(strtod(text, NULL));
}


Json
DoubleToJson(double value)
{
	if (!isfinite(value))
		return NonFiniteToJson(value);
	return Json(value);
}


std::string
JsonTypeName(const Json& value)
{
	switch (value.type()) {
		case Json::value_t::null:
			return "null";
		case Json::value_t::boolean:
			return value.get<bool>() ? "true" : "false";
		case Json::value_t::string:
			return "a string";
		case Json::value_t::array:
			return "an array";
		case Json::value_t::object:
			return "an object";
		case Json::value_t::number_integer:
		case Json::value_t::number_unsigned:
			return "the whole number " + value.dump();
		case Json::value_t::number_float:
			return "the number " + value.dump();
		default:
			return "a value of no known kind";
	}
}


bool
JsonToInteger(const Json& value, int64 minimum, int64 maximum,
	const char* rangeName, int64* result, std::string* error)
{
	if (!value.is_number_integer()) {
		*error = "expected a whole number, got " + JsonTypeName(value);
		return false;
	}

	bool inRange;
	int64 number = 0;
	// Compared as unsigned, because 18446744073709551615 cast to int64 first would become -1 and
	// could pass as in range.
	if (value.is_number_unsigned()) {
		uint64 unsignedNumber = value.get<uint64>();
		inRange = unsignedNumber <= (uint64)maximum;
		number = (int64)unsignedNumber;
	} else {
		number = value.get<int64>();
		inRange = number >= minimum && number <= maximum;
	}

	if (!inRange) {
		*error = value.dump() + " is out of the " + rangeName + " range ("
			+ std::to_string(minimum) + " to " + std::to_string(maximum)
			+ ")";
		return false;
	}
	*result = number;
	return true;
}


bool
JsonToDouble(const Json& value, double* result, std::string* error,
	bool allowNonFinite)
{
	// The words are strings, so they have to be tried before the number check refuses them.
	if (allowNonFinite && NonFiniteFromJson(value, result))
		return true;
	if (!value.is_number()) {
		*error = "expected a number, got " + JsonTypeName(value);
		return false;
	}
	*result = value.get<double>();
	return true;
}


bool
JsonToFloat(const Json& value, float* result, std::string* error,
	bool allowNonFinite)
{
	double number;
	if (allowNonFinite && NonFiniteFromJson(value, &number)) {
		*result = (float)number;
		return true;
	}
	if (!JsonToDouble(value, &number, error))
		return false;
	// The shortest text of the largest float reads back as a double a little
	// above it, which still rounds to it; only what would round to infinity
	// is out of range.
	const double largest = FLT_MAX;
	// Half a float step above FLT_MAX, where rounding turns to infinity: about 3.40282357e38. The
	// text 3.4028235e38 lies above FLT_MAX, about 3.40282347e38, but below this limit.
	const double limit = largest
		+ (largest - (double)nextafterf(FLT_MAX, 0.0f)) / 2;
	// Written as a negation so that NaN, for which each comparison is false, is refused too.
	if (!(fabs(number) < limit)) {
		*error = value.dump() + " is out of the float range";
		return false;
	}
	// Pulled back to FLT_MAX so that the cast stays within the range of a float.
	if (fabs(number) > largest)
		number = number < 0 ? -largest : largest;
	*result = (float)number;
	return true;
}


std::string
QuotedJson(const std::string& text)
{
	// With its default error handler dump() throws on bytes that are no UTF-8, and building a
	// message would itself fail.
	return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}


std::string
EntryName(const char* field, int32 index)
{
	return std::string(field) + "[" + std::to_string(index) + "]";
}
