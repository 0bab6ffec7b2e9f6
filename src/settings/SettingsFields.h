/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SETTINGS_FIELDS_H
#define _SETTINGS_FIELDS_H


#include <stddef.h>

#include "Settings.h"


// The fields of FilterSettings as settings files, the settings header and the
// warnings know them: the loader reads, the writers write and the lint checks
// every field through this one table.

enum SettingType {
	kFloatSetting,
	kInt32Setting,
	kBoolSetting,
	kCommandSetting
		// a string of at most kCommandSize - 1 bytes
};

// What a value that reads fine is checked for.
enum SettingLint {
	kNoLint,
	kFactorLint,
		// zero, below zero, NaN, or so large that an ordinary delta
		// overflows
	kWindowLint,
		// a negative double-click window, or one that looks like
		// milliseconds
	kCommandLint
		// a command that looks like a mistyped keyword or a shortcut, a
		// key stroke that types nothing, a command of a swallowed chord
};

struct SettingField {
	const char*	name;
		// in a settings file, messages and warnings
	const char*	macro;
		// in BuiltinSettings.h
	SettingType	type;
	int32		count;
		// entries of an array field; 0 for a single value
	size_t		offset;
		// within FilterSettings
	const char*	entries;
		// what the entries of an array are, for messages: "numbers"
	int64		minimum;
	int64		maximum;
		// bounds of whole numbers
	SettingLint	lint;
	const char*	subject;
		// what the lint's warnings say the field acts on: "horizontal"
	const char*	indexedBy;
		// what an array is indexed by, for the header's comment: "mask"
	const char*	comment;
		// the header's comment on the value, or NULL
};


// The virtual buttons by index, as messages about the settings name them.
extern const char* const kVirtualButtonNames[kVirtualButtonCount];

extern const SettingField kSettingFields[];
extern const int32 kSettingFieldCount;


// The field of that name, or NULL.
const SettingField* FindSettingField(const char* name);

// The bytes of one entry of a field.
size_t SettingEntrySize(const SettingField& field);

// Where entry index (0 for a single value) of field is in settings.
void* SettingAddress(FilterSettings* settings, const SettingField& field,
	int32 index = 0);
const void* SettingAddress(const FilterSettings& settings,
	const SettingField& field, int32 index = 0);

// Entries of a field: its count, or 1 for a single value.
inline int32
SettingEntries(const SettingField& field)
{
	return field.count > 0 ? field.count : 1;
}


#endif	// _SETTINGS_FIELDS_H
