/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SETTINGS_JSON_H
#define _SETTINGS_JSON_H


#include <string>

#include "Settings.h"


// A settings file is one JSON object whose keys are the field names of
// FilterSettings:
//
//	{
//		"factorX": [0.1, 1.0],
//		"cmd": ["PRIMARY_MOUSE_BUTTON", "beep", ...],
//		"swallowclick": [false, false, false, false, true, ...]
//	}
//
// Reading starts from the built-in block, so a field left out keeps its
// built-in value. Every field given is checked whole: the right JSON type,
// arrays of exactly the field's length, numbers within the field's range,
// commands of at most kCommandSize - 1 characters. An unknown field is an
// error, since a misspelt name would otherwise be ignored.

// Reads settings from JSON text. On failure, settings is left as it was and
// error names the field and what is wrong with it, e.g.
// "cmd[3]: the command is 300 characters long; at most 254 fit".
bool ParseSettingsJson(const std::string& text, FilterSettings* settings,
	std::string* error);

// The same for a file; error starts with the file's path.
bool LoadSettingsFile(const std::string& path, FilterSettings* settings,
	std::string* error);

// The whole settings block as a settings file, fields in the order of the
// record, floats with the fewest digits that read back the same. Reading the
// result gives the same settings back.
std::string SettingsToJson(const FilterSettings& settings);


#endif	// _SETTINGS_JSON_H
