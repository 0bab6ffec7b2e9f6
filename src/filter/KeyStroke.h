/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _KEY_STROKE_H
#define _KEY_STROKE_H


#include <SupportDefs.h>


static const int32 kMaxKeyBytes = 3;


// A key stroke as a command string describes it:
// "KEY_" [SHIFT_] [OPTION_] [CONTROL_] [COMMAND_] separator key_ rawchar_
// count_ byte_ ... text
struct KeyStroke {
	int32		modifiers = 0;
	int32		key = 0;
	int32		rawchar = 0;
	int8		numbytes = 0;
	int8		byte[kMaxKeyBytes] = { 0, 0, 0 };
	const char*	text = "";
		// points into the command string

	// The number of "byte" values the key events carry.
	int32		ByteCount() const;
};


// Parses a command that starts with "KEY_" (any case). Fields that the
// string ends before stay 0 and the text is then empty.
void ParseKeyStroke(const char* command, KeyStroke* stroke);


#endif	// _KEY_STROKE_H
