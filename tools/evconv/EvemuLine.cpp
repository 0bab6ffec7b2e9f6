/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "EvemuLine.h"

#include <stdint.h>
#include <stdio.h>

#include <limits>
#include <type_traits>


namespace {

// Turns one line of text into an input_event, or into a message saying what is wrong with it.
// ParseEvemuLine() first settles what kind of line it has, then cuts an event line into four
// fields with NextField() and hands them to ParseTime(), ParseHex16() and ParseValue(), which
// leave digits and range checks to ParseDigits(). Nothing is kept between calls. The caller's
// event is written only after all four fields have been read, so a malformed line leaves it as it
// was.
typedef decltype(input_event().input_event_sec) Seconds;

const char* const kHeaderTags[] = { "N:", "I:", "P:", "B:", "A:", "L:", "S:" };


bool
IsBlank(char c)
{
	// A line break is not among the blanks, since lines come in without theirs; the carriage
	// return is, so lines ending in CR LF read the same.
	return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}


void
SkipBlanks(std::string_view* text)
{
	size_t count = 0;
	while (count < text->size() && IsBlank((*text)[count]))
		count++;
	text->remove_prefix(count);
}


// Splits off the next run of non-blanks.
std::string_view
NextField(std::string_view* rest)
{
	// With only blanks left the field comes back empty, which ParseEvemuLine() takes as a missing
	// field. The field is a view into the line, not a copy.
	SkipBlanks(rest);
	size_t end = 0;
	while (end < rest->size() && !IsBlank((*rest)[end]))
		end++;
	std::string_view field = rest->substr(0, end);
	rest->remove_prefix(end);
	return field;
}


// The field as it stands in the line, quoted for a message; long or binary
// fields are cut short and escaped so that the message stays one readable
// line.
std::string
Quoted(std::string_view field)
{
	return "'" + EscapedText(field, 24) + "'";
}


enum NumberStatus {
	kNumberOK,
	kNotANumber,
	kNumberTooLarge
};


int
DigitValue(char c, int base)
{
	int digit;
	if (c >= '0' && c <= '9')
		digit = c - '0';
	else if (c >= 'a' && c <= 'f')
		digit = c - 'a' + 10;
	else if (c >= 'A' && c <= 'F')
		digit = c - 'A' + 10;
	else
		return -1;
	// A digit too high for the base is refused as well: 'a' is 10, fine in base 16 but -1 in base
	// 10.
	return digit < base ? digit : -1;
}


// Digits only, no sign; any number of leading zeros.
NumberStatus
ParseDigits(std::string_view digits, int base, uint64_t limit, uint64_t* value)
{
	if (digits.empty())
		return kNotANumber;
	uint64_t result = 0;
	bool tooLarge = false;
	for (char c : digits) {
		int digit = DigitValue(c, base);
		if (digit < 0)
			return kNotANumber;
		// This is result * base + digit > limit, rearranged so that it cannot overflow. With limit
		// 0xffff and base 16, a result of 0x1000 is above 0xffff / 16 = 0xfff, so a fifth
		// significant digit is too large.
		if (tooLarge || result > (limit - (uint64_t)digit) / (uint64_t)base) {
			// The scan goes on after this, because a later character may still be no digit:
			// "10000g" in hex is not a number rather than too large.
			tooLarge = true;
			continue;
		}
		result = result * (uint64_t)base + (uint64_t)digit;
	}
	if (tooLarge)
		return kNumberTooLarge;
	*value = result;
	return kNumberOK;
}


/*!	The time as evemu-record writes it, so that every raw record reads back
	the same: the seconds as an unsigned number (those above the signed range
	are negative seconds), the microseconds as 32 bits (4294967295 is -1).
	Microseconds that do not fit in 32 signed bits, which evemu-record would
	cut, are written whole with their sign, as in "1.+4294967296".
*/
bool
ParseTime(std::string_view field, input_event* event, std::string* error)
{
	typedef std::make_unsigned<Seconds>::type UnsignedSeconds;
	typedef decltype(input_event().input_event_usec) Microseconds;

	if (!field.empty() && field[0] == '-') {
		*error = "the time " + Quoted(field) + " is negative";
		return false;
	}
	size_t dot = field.find('.');
	uint64_t seconds = 0;
	uint64_t microseconds = 0;
	// A field without a dot starts as kNotANumber, which skips the second ParseDigits() and ends
	// in the SECONDS.MICROSECONDS message.
	NumberStatus status = dot == std::string_view::npos ? kNotANumber
		: ParseDigits(field.substr(0, dot), 10,
			(uint64_t)std::numeric_limits<UnsignedSeconds>::max(), &seconds);
	if (status == kNumberTooLarge) {
		*error = "the seconds in " + Quoted(field) + " are too large";
		return false;
	}

	std::string_view fraction = dot == std::string_view::npos
		? std::string_view() : field.substr(dot + 1);
	bool whole = !fraction.empty()
		&& (fraction[0] == '+' || fraction[0] == '-');
	bool negative = whole && fraction[0] == '-';
	// A minus sign allows a magnitude one higher than a plus sign does, as the lowest signed value
	// has no positive counterpart.
	uint64_t limit = !whole ? UINT32_MAX
		: negative ? (uint64_t)std::numeric_limits<Microseconds>::max() + 1
		: (uint64_t)std::numeric_limits<Microseconds>::max();
	// Only good seconds let the microseconds set the status; otherwise a valid fraction would hide
	// the error before the dot.
	if (status == kNumberOK) {
		status = ParseDigits(fraction.substr(whole ? 1 : 0), 10, limit,
			&microseconds);
	}
	if (status == kNotANumber) {
		*error = "the time " + Quoted(field)
			+ " is not SECONDS.MICROSECONDS";
		return false;
	}
	if (status == kNumberTooLarge) {
		*error = "the microseconds in " + Quoted(field) + (whole
			? std::string(" are outside the range of a 64-bit value")
			: " are above 4294967295 (larger ones are written with their "
				"sign, as in 1.+4294967296)");
		return false;
	}
	event->input_event_sec = (Seconds)(UnsignedSeconds)seconds;
	if (!whole) {
		// The step through int32_t extends the sign: 4294967295 is 0xffffffff and becomes -1,
		// where a direct cast to a wider type would keep it positive.
		event->input_event_usec
			= (Microseconds)(int32_t)(uint32_t)microseconds;
	} else {
		// Negated while still unsigned, since the magnitude of the lowest value does not fit the
		// signed type.
		event->input_event_usec = negative
			? (Microseconds)(0 - microseconds) : (Microseconds)microseconds;
	}
	return true;
}


bool
ParseHex16(std::string_view field, const char* what, uint16_t* value,
	std::string* error)
{
	std::string_view digits = field;
	// A prefix needs at least one character after it. A bare "0x" keeps its x and is reported as
	// not hexadecimal.
	if (digits.size() > 2 && digits[0] == '0'
		&& (digits[1] == 'x' || digits[1] == 'X'))
		digits.remove_prefix(2);
	uint64_t result;
	switch (ParseDigits(digits, 16, 0xffff, &result)) {
		case kNumberOK:
			*value = (uint16_t)result;
			return true;
		case kNotANumber:
			*error = std::string("the ") + what + " " + Quoted(field)
				+ " is not hexadecimal";
			return false;
		case kNumberTooLarge:
		default:
			*error = std::string("the ") + what + " 0x" + std::string(digits)
				+ " is above 0xffff";
			return false;
	}
}


bool
ParseValue(std::string_view field, int32_t* value, std::string* error)
{
	std::string_view digits = field;
	bool negative = false;
	if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
		negative = digits[0] == '-';
		digits.remove_prefix(1);
	}
	// The magnitude is checked without its sign, so 2147483648 passes after a minus only. It is
	// then negated in 64 bits, where it still fits.
	uint64_t limit = negative ? (uint64_t)INT32_MAX + 1 : (uint64_t)INT32_MAX;
	uint64_t magnitude;
	switch (ParseDigits(digits, 10, limit, &magnitude)) {
		case kNumberOK:
			*value = negative ? (int32_t)(-(int64_t)magnitude)
				: (int32_t)magnitude;
			return true;
		case kNotANumber:
			*error = "the value " + Quoted(field) + " is not a decimal number";
			return false;
		case kNumberTooLarge:
		default:
			*error = "the value " + Quoted(field) + " is outside the range "
				"of a 32-bit value (-2147483648 to 2147483647)";
			return false;
	}
}

}	// namespace


EvemuLineKind
ParseEvemuLine(std::string_view line, input_event* event, std::string* error)
{
	std::string_view rest = line;
	SkipBlanks(&rest);
	if (rest.empty() || rest[0] == '#')
		return kEvemuNoEvent;
	// On text shorter than a tag, compare() looks at what is there and finds no match, so a lone
	// "N" ends up as malformed.
	for (const char* tag : kHeaderTags) {
		if (rest.compare(0, 2, tag) == 0)
			return kEvemuNoEvent;
	}
	if (rest.compare(0, 2, "E:") != 0) {
		*error = "not an event line (E: SECONDS.MICROSECONDS TYPE CODE "
			"VALUE) nor a header line: " + Quoted(NextField(&rest));
		return kEvemuMalformed;
	}
	rest.remove_prefix(2);

	static const char* const kFieldNames[] = { "time", "type", "code",
		"value" };
	std::string_view fields[4];
	for (int i = 0; i < 4; i++) {
		fields[i] = NextField(&rest);
		// A "#" at the start of a field opens the comment, so the line is too short. Inside a
		// field it does not: "5#x" is a single field, which ParseValue() refuses.
		if (fields[i].empty() || fields[i][0] == '#') {
			*error = std::string("the line ends before the ") + kFieldNames[i];
			return kEvemuMalformed;
		}
	}
	SkipBlanks(&rest);
	if (!rest.empty() && rest[0] != '#') {
		*error = "unexpected " + Quoted(NextField(&rest)) + " after the "
			"value (a comment starts with #)";
		return kEvemuMalformed;
	}

	input_event parsed = {};
	int32_t value;
	// The first field that fails ends the chain, so error describes the leftmost bad field.
	if (!ParseTime(fields[0], &parsed, error)
		|| !ParseHex16(fields[1], "type", &parsed.type, error)
		|| !ParseHex16(fields[2], "code", &parsed.code, error)
		|| !ParseValue(fields[3], &value, error))
		return kEvemuMalformed;
	parsed.value = value;
	*event = parsed;
	return kEvemuEvent;
}


// The limit counts bytes of the text, not characters of the result: 24 unprintable bytes come out
// as 96 characters, before any dots.
std::string
EscapedText(std::string_view text, size_t maxShown)
{
	std::string shown;
	for (size_t i = 0; i < text.size() && i < maxShown; i++) {
		// Unsigned, so that byte 0x80 prints as \x80; a negative char would be widened and print
		// as ffffff80.
		unsigned char c = (unsigned char)text[i];
		if (c < 0x20 || c >= 0x7f) {
			char escaped[8];
			snprintf(escaped, sizeof(escaped), "\\x%02x", c);
			shown += escaped;
		} else
			shown += (char)c;
	}
	if (text.size() > maxShown)
		shown += "...";
	return shown;
}
