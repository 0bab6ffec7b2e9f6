/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _KEY_MODIFIERS_H
#define _KEY_MODIFIERS_H


#include <SupportDefs.h>

#include <stddef.h>


// A modifier a key stroke can hold, with every name it goes by: the word of
// a KEY_ command string, the name in a key stroke written as an object, the
// names people write in shortcuts, and the names of the key on Haiku and on
// Linux. The settings loader, the warnings and the explanations all read
// this one table, in the order the filter reads the modifier words.
struct KeyModifier {
	uint32		modifier;
		// B_SHIFT_KEY, ...
	const char*	word;
		// in a command string: "SHIFT_"
	const char*	name;
		// in {"key": ..., "modifiers": [...]}: "shift"
	const char*	otherName;
		// another name it is known by there, or NULL
	const char*	haikuName;
		// the key as Haiku names it: "Shift"
	const char*	linuxName;
		// the key tandemix-evdev holds for it, as Linux desktops name it
	const char*	shortcutNames;
		// what shortcuts such as "Ctrl+W" call it, lower case, separated
		// by blanks
};

extern const KeyModifier kKeyModifiers[];
extern const size_t kKeyModifierCount;

// The modifier of that structured name ("shift"), or of that other name,
// or NULL.
const KeyModifier* FindKeyModifier(const char* name);

// The modifier a shortcut's word stands for ("Ctrl", "strg"), any case, or
// NULL.
const KeyModifier* FindShortcutModifier(const char* word, size_t length);

// Whether a shortcut's word names a modifier key that no key stroke can
// hold ("AltGr"), any case. Words of the table above are not among them.
bool IsUnheldShortcutModifier(const char* word, size_t length);


#endif	// _KEY_MODIFIERS_H
