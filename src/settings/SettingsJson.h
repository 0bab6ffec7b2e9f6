/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SETTINGS_JSON_H
#define _SETTINGS_JSON_H


#include <string>
#include <vector>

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
// A file is read over the settings it is given, so a field left out keeps
// the value it had there; callers start from kBuiltinSettings for a file read
// over the built-in block. Every field given is checked whole: the right JSON
// type, arrays of exactly the field's length, numbers within the field's
// range, commands of at most kCommandSize - 1 bytes. An unknown field is an
// error, since a misspelt name would otherwise be ignored. The fields are
// those of SettingsFields.h.

// Reads settings from JSON text; name is what messages call the text, a
// file's path; it is read over *settings. On failure, settings is left as it
// was and error says where and what is wrong, naming the field, e.g.
// "s.json:4: cmd[3]: the command is 300 bytes long; at most 254 fit". A value
// that reads fine but looks like a mistake (see SettingsWarnings.h) adds a
// warning in the same form, "s.json:2: warning: factorX[0] is 0.0: ...", to
// warnings when given; a warning never stops the read.
bool ParseSettingsJson(const std::string& text, const std::string& name,
	FilterSettings* settings, std::string* error,
	std::vector<std::string>* warnings = NULL);

// The same for a file, read by ReadSettingsFile (SettingsFile.h): only a
// regular file of at most a megabyte. A file that cannot be read gives
// "PATH: cannot be read: why".
bool LoadSettingsFile(const std::string& path, FilterSettings* settings,
	std::string* error, std::vector<std::string>* warnings = NULL);

// The whole settings block as a settings file, fields in the order of the
// record, floats with the fewest digits that read back the same. Reading the
// result gives the same settings back.
std::string SettingsToJson(const FilterSettings& settings);


#endif	// _SETTINGS_JSON_H
