/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EXPLAIN_H
#define _EXPLAIN_H


#include <string>

#include "CommandWarnings.h"
#include "Settings.h"


// The chord table in words, with the other settings before it: each chord's
// buttons, what its command does as the filter reads it, whether the chord
// is swallowed, a warning for every command that looks like a mistyped
// keyword, and the settings loader's warnings about factors and double-click
// windows that look like mistakes.
std::string ExplainSettings(const FilterSettings& settings);

// What the filter does with a command, in words.
std::string DescribeCommand(const char* command,
	const FilterSettings& settings);

// The buttons of chord n in words: "primary alone", "primary held, secondary
// added".
std::string ChordButtons(int32 chord);


#endif	// _EXPLAIN_H
