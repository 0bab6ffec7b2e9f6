/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "SettingsWarnings.h"

#include <float.h>
#include <math.h>

#include "JsonValues.h"


namespace {

// Indexed like double_click_speed. A higher kVirtualButtonCount without a new name would leave a
// null pointer here, which FindSettingsWarnings would then append to a string.
const char* const kButtonNames[kVirtualButtonCount]
	= { "primary", "secondary", "tertiary" };


std::string
Entry(const char* field, int32 index)
{
	return std::string(field) + "[" + std::to_string(index) + "]";
}


// The smallest whole delta that the filter's float product with factor
// turns into infinity.
int32
FirstOverflowingDelta(float factor)
{
	// The division gives a starting point and the loop finds the exact step: 1e38 starts at 3,
	// 3e38 is still finite, and 4 is returned. An infinite factor gives 0, is raised to 1 and
	// overflows at once. For 0 or NaN the loop would not end, so CheckFactor must rule both out
	// before calling.
	float delta = floorf(FLT_MAX / fabsf(factor));
	if (delta < 1)
		delta = 1;
	while (!isinf(delta * factor))
		delta++;
	return (int32)delta;
}


void
CheckFactor(const char* field, const char* axis, int32 index, float factor,
	std::vector<SettingsWarning>* warnings)
{
	std::string deltas = std::string(axis) + " wheel and drag deltas with "
		"Control " + (index == 0 ? "up" : "down");
	std::string text = Entry(field, index) + " is "
		+ FloatToJson(factor).dump() + ": ";
	// The order matters: overflow is tested before the sign, so a negative factor that overflows
	// is reported for the overflow. A factor that passes all the tests adds no warning.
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

}	// namespace


std::vector<SettingsWarning>
FindSettingsWarnings(const FilterSettings& settings)
{
	std::vector<SettingsWarning> warnings;
	for (int32 i = 0; i < 2; i++)
		CheckFactor("factorX", "horizontal", i, settings.factorX[i], &warnings);
	for (int32 i = 0; i < 2; i++)
		CheckFactor("factorY", "vertical", i, settings.factorY[i], &warnings);

	for (int32 i = 0; i < kVirtualButtonCount; i++) {
		int32 window = settings.double_click_speed[i];
		// A window of 0 is accepted without a warning.
		if (window >= 0)
			continue;
		warnings.push_back(SettingsWarning{ "double_click_speed", i,
			Entry("double_click_speed", i) + " is " + std::to_string(window)
				+ ": no click comes within a negative window, so every "
				+ kButtonNames[i] + " click counts as a first click" });
	}
	return warnings;
}
