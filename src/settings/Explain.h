/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _EXPLAIN_H
#define _EXPLAIN_H


#include <string>

#include "CommandWarnings.h"
#include "KeyStroke.h"
#include "Settings.h"


/*!	The words an explanation uses for what the filter does, as one home
	of the filter has them: by default Haiku's (the virtual primary button,
	B_PASTE, key codes of Haiku's keymap). A frontend that turns the
	filter's events into something else (tandemix-evdev) says what comes
	out there instead.
*/
class ExplainWords {
public:
	virtual						~ExplainWords() {}

	// The virtual button of index 0 to 2: "primary".
	virtual	std::string			ButtonName(int32 index) const;
	// A button command of that many clicks as written (0 or less: none).
	virtual	std::string			Button(int32 button, int32 clicks,
									const FilterSettings& settings) const;
	virtual	std::string			Clipboard(uint32 code) const;
	virtual	std::string			KeyStroke(const ::KeyStroke& stroke) const;
	virtual	std::string			ShellCommand(const char* command) const;
	// What becomes of a press that completes a swallowed chord.
	virtual	std::string			Swallowed(int32 chord,
									const FilterSettings& settings) const;
	// Lines on what the home does beyond the settings, before the chords.
	virtual	std::string			Home(const FilterSettings& settings) const;
};


// The chord table in words, with the other settings before it: each chord's
// buttons, what its command does as the filter reads it, whether the chord
// is swallowed (and which setting runs its command), a warning for every
// command that looks like a mistyped keyword or a shortcut, and the settings
// loader's warnings about factors and double-click windows that look like
// mistakes.
std::string ExplainSettings(const FilterSettings& settings,
	const ExplainWords& words = ExplainWords());

// What the filter does with a command, in words.
std::string DescribeCommand(const char* command,
	const FilterSettings& settings,
	const ExplainWords& words = ExplainWords());

// The buttons of chord n in words: "primary alone", "primary held, secondary
// added".
std::string ChordButtons(int32 chord,
	const ExplainWords& words = ExplainWords());

// The buttons of a mask, "primary+tertiary", or "none".
std::string ButtonsText(int32 buttons,
	const ExplainWords& words = ExplainWords());

// "a double click", "3 clicks", with what is written beyond the most sent.
std::string ClicksText(int32 clicks);


#endif	// _EXPLAIN_H
