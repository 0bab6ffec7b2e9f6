/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "CommandParsing.h"

#include <AppDefs.h>

#include <ctype.h>
#include <limits.h>
#include <string.h>

#include "Settings.h"


int32
ParseNumber(const char* text, const char** end)
{
	while (isspace((unsigned char)*text))
		text++;

	bool negative = false;
	if (*text == '+' || *text == '-') {
		negative = *text == '-';
		text++;
	}

	// Accumulate towards the sign's side so that INT32_MIN fits.
	int64 value = 0;
	while (*text >= '0' && *text <= '9') {
		if (value <= (int64)INT32_MAX + 1)
			value = value * 10 + (*text - '0');
		text++;
	}

	if (end != NULL)
		*end = text;

	if (negative)
		return value > (int64)INT32_MAX + 1 ? INT32_MIN : (int32)-value;
	return value > INT32_MAX ? INT32_MAX : (int32)value;
}


// Commands and keywords are ASCII; case folding is that of the C locale. Every
// press compares its command against a dozen keywords, so the comparisons
// stay in place rather than calling into the C library, and most of them end
// on the first character.
static inline char
AsciiLower(char c)
{
	return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}


static inline char
AsciiUpper(char c)
{
	return (unsigned char)(c - 'a') < 26 ? (char)(c - 'a' + 'A') : c;
}


/*!	Whether \a text starts with \a keyword, ignoring case, for a keyword of
	upper case letters, digits and "_" as all of the filter's are: only the
	text's case needs folding.
*/
static inline bool
StartsWithKeyword(const char* text, const char* keyword)
{
	for (; *keyword != '\0'; text++, keyword++) {
		if (AsciiUpper(*text) != *keyword)
			return false;
	}
	return true;
}


// The same for the whole text.
static inline bool
EqualsKeyword(const char* text, const char* keyword)
{
	return StartsWithKeyword(text, keyword) && text[strlen(keyword)] == '\0';
}


bool
StartsWithIgnoringCase(const char* text, const char* prefix)
{
	for (; *prefix != '\0'; text++, prefix++) {
		if (AsciiLower(*text) != AsciiLower(*prefix))
			return false;
	}
	return true;
}


bool
EqualsIgnoringCase(const char* a, const char* b)
{
	for (; AsciiLower(*a) == AsciiLower(*b); a++, b++) {
		if (*a == '\0')
			return true;
	}
	return false;
}


int32
ParseButtonCommand(const char* command, int32* clicks)
{
	// The keywords of the three buttons differ in their first letter, so at
	// most one button's keywords can match, and its double keyword, which
	// is its plain one with a suffix, only where its plain one does: the
	// plain keyword decides the button, what follows it the clicks. A match
	// of the double keyword overrides the count after the plain one.
	static const size_t kKeywordLengths[kVirtualButtonCount] = {
		strlen(kVirtualButtons[0].keyword), strlen(kVirtualButtons[1].keyword),
		strlen(kVirtualButtons[2].keyword),
	};

	for (int32 i = 0; i < kVirtualButtonCount; i++) {
		const char* keyword = kVirtualButtons[i].keyword;
		if (AsciiUpper(command[0]) != keyword[0]
			|| !StartsWithKeyword(command, keyword))
			continue;

		const char* rest = command + kKeywordLengths[i];
		const char* doubleSuffix = kVirtualButtons[i].doubleKeyword
			+ kKeywordLengths[i];
		if (StartsWithKeyword(rest, doubleSuffix))
			*clicks = 2;
		else
			*clicks = *rest == '\0' ? 1 : ParseNumber(rest);
		return i;
	}
	return -1;
}


uint32
ParseClipboardCommand(const char* command)
{
	// The three names share their start.
	static const char* const kPrefix = "SYSMSG_";
	static const size_t kPrefixLength = strlen(kPrefix);
	if (!StartsWithKeyword(command, kPrefix))
		return 0;

	const char* rest = command + kPrefixLength;
	if (EqualsKeyword(rest, "CUT"))
		return B_CUT;
	if (EqualsKeyword(rest, "COPY"))
		return B_COPY;
	if (EqualsKeyword(rest, "PASTE"))
		return B_PASTE;
	return 0;
}


bool
IsKeyStrokeCommand(const char* command)
{
	return StartsWithKeyword(command, "KEY_");
}
