/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _BUILTIN_SETTINGS_WRITER_H
#define _BUILTIN_SETTINGS_WRITER_H


#include <string>

#include "Settings.h"


// A C++ literal for a float that reads back as exactly the same float.
std::string FloatLiteral(float value);

// A C string literal, quotes included, for text: quotes, backslashes and
// every byte outside printable ASCII are escaped, the latter in octal.
std::string StringLiteral(const std::string& text);

// The whole BuiltinSettings.h for settings, laid out like the one in the
// source tree. source names the settings file in the header's comment.
std::string WriteBuiltinSettings(const FilterSettings& settings,
	const std::string& source);


#endif	// _BUILTIN_SETTINGS_WRITER_H
