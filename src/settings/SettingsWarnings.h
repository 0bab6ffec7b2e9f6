/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SETTINGS_WARNINGS_H
#define _SETTINGS_WARNINGS_H


#include <string>
#include <vector>

#include "Settings.h"


// Wheel and drag deltas up to this size are ordinary: a fast turn of the
// wheel, or a drag across the widest screen. A factor that scales one of them
// to infinity is a mistake.
static const float kLargestOrdinaryDelta = 65536;


// A setting the filter takes but that most likely does not do what its
// author meant.
struct SettingsWarning {
	const char*	field;
		// the field's name in a settings file
	int32		index;
		// the entry of an array field
	std::string	text;
		// "factorX[0] is 0.0: ..."
};


// Factors of zero, below zero or so large that an ordinary delta overflows,
// double-click windows below zero or that look like milliseconds, commands
// that look like mistyped keywords, shortcuts or key strokes that type
// nothing (CommandWarnings.h), and commands of swallowed chords, which never
// run (these are about the field cmd).
std::vector<SettingsWarning> FindSettingsWarnings(
	const FilterSettings& settings);

// Whether a command is, for a chord of one button, that button's own click
// ("TERTIARY_MOUSE_BUTTON" for the tertiary button alone): swallowing such a
// chord keeps the button for scrolling.
bool IsOwnClick(int32 chord, const char* command);


#endif	// _SETTINGS_WARNINGS_H
