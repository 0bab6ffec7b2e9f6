/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _KEY_STROKE_JSON_H
#define _KEY_STROKE_JSON_H


#include <string>

#include "StrictJson.h"


// A key stroke written as Linux names keys, in place of a command string:
//
//	{"key": "KEY_END", "modifiers": ["control"]}
//
// "key" is a key of a PC keyboard by its name in <linux/input-event-codes.h>,
// in any case and with or without "KEY_" ("end" is KEY_END); "modifiers",
// which may be left out, holds the names of KeyModifiers.h ("shift",
// "option", the Windows key, "control", and "command" or "alt"), each at
// most once. It is turned into the KEY_ command string of the same stroke:
// Haiku's key code of that key, and the character the key types on a US
// keyboard (with Shift, or Control for letters, when held), or none for
// keys that type none.
//
// On failure, error says what is wrong, without naming the field.
bool KeyStrokeFromJson(const Json& value, std::string* command,
	std::string* error);


#endif	// _KEY_STROKE_JSON_H
