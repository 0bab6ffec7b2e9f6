/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "SettingsFields.h"

#include <stdint.h>
#include <string.h>


// Describes FilterSettings as a table of named, typed byte ranges, so that code walking the fields
// needs no case per field. A row gives a field's type, entry count and offset; SettingEntrySize
// turns the type into a stride, and SettingAddress adds that many bytes per index to the offset.
// Callers cast the untyped pointer by the row's type, so type, count and offset have to match the
// member in FilterSettings.
static const int64 kInt32Min = INT32_MIN;
static const int64 kInt32Max = INT32_MAX;


// In the order of the record.
const char* const kVirtualButtonNames[kVirtualButtonCount]
	= { "primary", "secondary", "tertiary" };


// The bounds are used for kInt32Setting alone, so 0, 0 in the other rows limits nothing. A row
// with a count needs entries text, since ReadField appends it to a message.
const SettingField kSettingFields[] = {
	{ "factorX", "TANDEMIX_FACTOR_X", kFloatSetting, 2,
		offsetof(FilterSettings, factorX), "numbers", 0, 0,
		kFactorLint, "horizontal", NULL, "[Control up, Control down]" },
	{ "factorY", "TANDEMIX_FACTOR_Y", kFloatSetting, 2,
		offsetof(FilterSettings, factorY), "numbers", 0, 0,
		kFactorLint, "vertical", NULL, "[Control up, Control down]" },
	{ "minscroll", "TANDEMIX_MINSCROLL", kInt32Setting, 0,
		offsetof(FilterSettings, minscroll), NULL, kInt32Min, kInt32Max,
		kNoLint, NULL, NULL, "squared scaled delta to pass" },
	{ "double_click_speed", "TANDEMIX_DOUBLE_CLICK_SPEED", kInt32Setting,
		kVirtualButtonCount, offsetof(FilterSettings, double_click_speed),
		"whole numbers", kInt32Min, kInt32Max,
		kWindowLint, NULL, NULL, "microseconds" },
	{ "cmd", "TANDEMIX_CMD", kCommandSetting, kChordCount,
		offsetof(FilterSettings, cmd),
		"commands, one per chord (strings, or key strokes such as "
		"{\"key\": \"KEY_END\"})", 0, 0,
		kCommandLint, NULL, NULL, NULL },
	{ "factorsforwheel", "TANDEMIX_FACTORS_FOR_WHEEL", kBoolSetting, 0,
		offsetof(FilterSettings, factorsforwheel), NULL, 0, 0,
		kNoLint, NULL, NULL, NULL },
	{ "scrollmousedown", "TANDEMIX_SCROLL_MOUSE_DOWN", kBoolSetting,
		kScrollMaskCount, offsetof(FilterSettings, scrollmousedown),
		"true/false values", 0, 0, kNoLint, NULL, "mask", NULL },
	{ "swallowclick", "TANDEMIX_SWALLOW_CLICK", kBoolSetting, kChordCount,
		offsetof(FilterSettings, swallowclick), "true/false values", 0, 0,
		kNoLint, NULL, "chord", NULL },
};

const int32 kSettingFieldCount
	= (int32)(sizeof(kSettingFields) / sizeof(kSettingFields[0]));


const SettingField*
FindSettingField(const char* name)
{
	// The match is exact, case included, and stops at a NUL in name.
	for (int32 i = 0; i < kSettingFieldCount; i++) {
		if (strcmp(kSettingFields[i].name, name) == 0)
			return &kSettingFields[i];
	}
	return NULL;
}


size_t
SettingEntrySize(const SettingField& field)
{
	switch (field.type) {
		case kFloatSetting:
			return sizeof(float);
		case kInt32Setting:
			return sizeof(int32);
		case kBoolSetting:
			return sizeof(bool);
		case kCommandSetting:
			return kCommandSize;
	}
	// Reached only by a type outside the enum.
	return 0;
}


void*
SettingAddress(FilterSettings* settings, const SettingField& field,
	int32 index)
{
	// Counted in bytes through char*: factorX[1] is at offset + 1 * sizeof(float). The index is
	// not checked against field.count.
	return reinterpret_cast<char*>(settings) + field.offset
		+ (size_t)index * SettingEntrySize(field);
}


const void*
SettingAddress(const FilterSettings& settings, const SettingField& field,
	int32 index)
{
	return reinterpret_cast<const char*>(&settings) + field.offset
		+ (size_t)index * SettingEntrySize(field);
}
