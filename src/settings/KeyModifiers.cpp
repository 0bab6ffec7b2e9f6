/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "KeyModifiers.h"

#include <InterfaceDefs.h>

#include <ctype.h>
#include <string.h>


const KeyModifier kKeyModifiers[] = {
	{ B_SHIFT_KEY, "SHIFT_", "shift", NULL, "Shift", "Shift", "shift" },
	{ B_OPTION_KEY, "OPTION_", "option", NULL, "Option", "Super",
		"option opt super win windows meta logo" },
	{ B_CONTROL_KEY, "CONTROL_", "control", NULL, "Control", "Control",
		"control ctrl ctl strg" },
};

const size_t kKeyModifierCount = sizeof(kKeyModifiers)
	/ sizeof(kKeyModifiers[0]);


const KeyModifier*
FindKeyModifier(const char* name)
{
	for (size_t i = 0; i < kKeyModifierCount; i++) {
		const KeyModifier& modifier = kKeyModifiers[i];
		if (strcmp(modifier.name, name) == 0
			|| (modifier.otherName != NULL
				&& strcmp(modifier.otherName, name) == 0))
			return &modifier;
	}
	return NULL;
}


// Modifier keys of shortcuts that the table above has no row for.
static const char* const kUnheldShortcutNames = "alt altgr cmd command hyper";


// Whether word is one of the blank-separated lower-case names, in any case.
static bool
IsNamed(const char* names, const char* word, size_t length)
{
	if (length == 0)
		return false;
	while (*names != '\0') {
		size_t nameLength = strcspn(names, " ");
		if (nameLength == length) {
			bool same = true;
			for (size_t j = 0; j < length && same; j++)
				same = tolower((unsigned char)word[j]) == names[j];
			if (same)
				return true;
		}
		names += nameLength;
		while (*names == ' ')
			names++;
	}
	return false;
}


const KeyModifier*
FindShortcutModifier(const char* word, size_t length)
{
	for (size_t i = 0; i < kKeyModifierCount; i++) {
		if (IsNamed(kKeyModifiers[i].shortcutNames, word, length))
			return &kKeyModifiers[i];
	}
	return NULL;
}


bool
IsUnheldShortcutModifier(const char* word, size_t length)
{
	return FindShortcutModifier(word, length) == NULL
		&& IsNamed(kUnheldShortcutNames, word, length);
}
