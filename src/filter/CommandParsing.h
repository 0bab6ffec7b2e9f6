/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _COMMAND_PARSING_H
#define _COMMAND_PARSING_H


#include <SupportDefs.h>


// Reads a decimal number the way atoi() does (optional leading white space
// and sign, digits up to the first non-digit, no digits give 0), but a number
// outside the int32 range saturates instead of overflowing. If end is given,
// it receives the first character after the digits.
int32 ParseNumber(const char* text, const char** end = NULL);

// Whether text starts with prefix, ignoring case.
bool StartsWithIgnoringCase(const char* text, const char* prefix);

// Whether two strings are equal as a whole, ignoring case.
bool EqualsIgnoringCase(const char* a, const char* b);

// Button keywords of a command: the six keywords are tried one after the
// other as prefixes, a later match overriding an earlier one. Returns the
// virtual button index (0 to 2), or -1 when no keyword matches; clicks
// receives the click count as written (not yet bounded).
int32 ParseButtonCommand(const char* command, int32* clicks);

// The clipboard message a command names as a whole ("SYSMSG_CUT",
// "SYSMSG_COPY", "SYSMSG_PASTE", any case), or 0.
uint32 ParseClipboardCommand(const char* command);

// Whether a command is a key stroke ("KEY_" prefix, any case).
bool IsKeyStrokeCommand(const char* command);


#endif	// _COMMAND_PARSING_H
