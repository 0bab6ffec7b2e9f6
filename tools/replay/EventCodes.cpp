/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "EventCodes.h"

#include <AppDefs.h>

#include <ctype.h>


// Translates event codes to text and back, using one table of names for both directions and the
// code's four bytes as characters where no name fits. Names are tried first either way; a code
// with neither form becomes a decimal number, which the parser has no case for.
struct EventCodeName {
	const char*	name;
	uint32		code;
};


static const EventCodeName kEventCodes[] = {
	{ "B_MOUSE_DOWN", B_MOUSE_DOWN },
	{ "B_MOUSE_UP", B_MOUSE_UP },
	{ "B_MOUSE_MOVED", B_MOUSE_MOVED },
	{ "B_MOUSE_WHEEL_CHANGED", B_MOUSE_WHEEL_CHANGED },
	{ "B_MODIFIERS_CHANGED", B_MODIFIERS_CHANGED },
	{ "B_KEY_DOWN", B_KEY_DOWN },
	{ "B_KEY_UP", B_KEY_UP },
	{ "B_UNMAPPED_KEY_DOWN", B_UNMAPPED_KEY_DOWN },
	{ "B_UNMAPPED_KEY_UP", B_UNMAPPED_KEY_UP },
	{ "B_CUT", B_CUT },
	{ "B_COPY", B_COPY },
	{ "B_PASTE", B_PASTE },
	{ "B_SELECT_ALL", B_SELECT_ALL },
	{ "B_UNDO", B_UNDO },
	{ "B_REDO", B_REDO },
	{ "B_QUIT_REQUESTED", B_QUIT_REQUESTED },
};


bool
ParseEventCode(const std::string& text, uint32* code)
{
	for (const EventCodeName& entry : kEventCodes) {
		if (text == entry.name) {
			*code = entry.code;
			return true;
		}
	}

	if (text.size() == 4) {
		uint32 value = 0;
		for (char character : text) {
			if (!isprint((unsigned char)character))
				return false;
			// The first character ends up in the highest byte: "_MDN" gives 0x5f4d444e. The cast
			// to uint8 keeps a negative char from setting the bits above its own byte.
			value = (value << 8) | (uint8)character;
		}
		*code = value;
		return true;
	}
	return false;
}


std::string
EventCodeText(uint32 code)
{
	for (const EventCodeName& entry : kEventCodes) {
		if (entry.code == code)
			return entry.name;
	}

	std::string characters;
	for (int shift = 24; shift >= 0; shift -= 8) {
		char character = (char)((code >> shift) & 0xff);
		if (!isprint((unsigned char)character))
			return std::to_string(code);
		characters += character;
	}
	return characters;
}
