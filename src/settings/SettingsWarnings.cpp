/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "SettingsWarnings.h"

#include <float.h>
#include <math.h>
#include <string.h>

#include "CommandParsing.h"
#include "CommandWarnings.h"
#include "JsonValues.h"
#include "SettingsFields.h"


namespace {

// The smallest whole delta that the filter's float product with factor
// turns into infinity.
int32
FirstOverflowingDelta(float factor)
{
	// The division gives a start close to the answer, and the loop settles it by the very product
	// the filter makes. For a factor of 1e34 the quotient is about 34028.2; 34028 still gives a
	// finite product, so 34029 is returned.
	float delta = floorf(FLT_MAX / fabsf(factor));
	// Only an infinite factor brings the quotient below 1.
	if (delta < 1)
		delta = 1;
	// Ends only for a factor that does overflow: with 0 or NaN no product is ever infinite.
	// CheckFactor calls this only once kLargestOrdinaryDelta is known to overflow.
	while (!isinf(delta * factor))
		delta++;
	return (int32)delta;
}


void
CheckFactor(const char* field, const char* axis, int32 index, float factor,
	std::vector<SettingsWarning>* warnings)
{
	// Nearly every factor is fine: no text is made for it (the program
	// checks its settings at every start).
	if (factor > 0 && !isinf(kLargestOrdinaryDelta * factor))
		return;

	std::string deltas = std::string(axis) + " wheel and drag deltas with "
		"Control " + (index == 0 ? "up" : "down");
	std::string text = EntryName(field, index) + " is "
		+ FloatToJson(factor).dump() + ": ";
	if (factor == 0)
		text += deltas + " become 0, so they never scroll";
	else if (isnan(factor))
		text += deltas + " become NaN";
	else if (isinf(kLargestOrdinaryDelta * factor)) {
		text += deltas + " of " + std::to_string(FirstOverflowingDelta(factor))
			+ " or more scale to infinity";
	} else if (factor < 0)
		text += deltas + " scroll the other way";
	else
		return;
	warnings->push_back(SettingsWarning{ field, index, text });
}


// Below this a window in microseconds is too short for any double click:
// most likely milliseconds were meant.
const int32 kShortestWindow = 10000;


void
CheckWindow(const char* field, int32 index, int32 window,
	std::vector<SettingsWarning>* warnings)
{
	if (window > 0 && window < kShortestWindow) {
		warnings->push_back(SettingsWarning{ field, index,
			EntryName(field, index) + " is " + std::to_string(window)
				+ ": the window is in microseconds, and that many are too "
				"short for any double click (" + std::to_string(window)
				+ " ms would be " + std::to_string((int64)window * 1000)
				+ ")" });
		return;
	}
	if (window >= 0)
		return;
	warnings->push_back(SettingsWarning{ field, index,
		EntryName(field, index) + " is " + std::to_string(window)
			+ ": no click comes within a negative window, so every "
			+ kVirtualButtonNames[index] + " click counts as a first click" });
}

/*!	A command of a swallowed chord never runs. Left alone are the chord's
	built-in command (the built-in settings swallow some chords that have
	one, so a file written from them warns about nothing) and, for a chord
	of one button, that button's own click: that is how settings keep a
	button for scrolling, and tandemix-evdev gives such a button its click
	back.
*/
void
CheckSwallowed(const char* field, int32 chord, const FilterSettings& settings,
	std::vector<SettingsWarning>* warnings)
{
	const char* command = settings.cmd[chord];
	if (!settings.swallowclick[chord] || command[0] == '\0'
		|| strncmp(command, kBuiltinSettings.cmd[chord], kCommandSize) == 0)
		return;
	if (IsOwnClick(chord, command))
		return;
	std::string swallow = EntryName("swallowclick", chord);
	warnings->push_back(SettingsWarning{ field, chord,
		EntryName(field, chord) + " is " + QuotedJson(command) + ": " + swallow
			+ " is true, so chord " + std::to_string(chord) + " is dropped "
			"and this command never runs; set " + swallow + " to false to "
			"run it" });
}

}	// namespace


bool
IsOwnClick(int32 chord, const char* command)
{
	for (int32 i = 0; i < kVirtualButtonCount; i++) {
		if (PlainChord(i) == chord
			&& EqualsIgnoringCase(command, kVirtualButtons[i].keyword))
			return true;
	}
	return false;
}


std::vector<SettingsWarning>
FindSettingsWarnings(const FilterSettings& settings)
{
	std::vector<SettingsWarning> warnings;
	for (int32 i = 0; i < kSettingFieldCount; i++) {
		const SettingField& field = kSettingFields[i];
		for (int32 entry = 0; entry < SettingEntries(field); entry++) {
			const void* value = SettingAddress(settings, field, entry);
			switch (field.lint) {
				case kNoLint:
					break;
				case kFactorLint:
					CheckFactor(field.name, field.subject, entry,
						*static_cast<const float*>(value), &warnings);
					break;
				case kWindowLint:
					CheckWindow(field.name, entry,
						*static_cast<const int32*>(value), &warnings);
					break;
				case kCommandLint:
				{
					const char* command = static_cast<const char*>(value);
					std::string text = CommandWarning(command);
					if (!text.empty()) {
						warnings.push_back(SettingsWarning{ field.name, entry,
							EntryName(field.name, entry) + " is "
								+ QuotedJson(command) + ": " + text });
					}
					CheckSwallowed(field.name, entry, settings, &warnings);
					break;
				}
			}
		}
	}
	return warnings;
}
