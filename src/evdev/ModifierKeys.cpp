/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ModifierKeys.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>


// Folds key presses and releases into one mask of modifier bits and turns each change of that mask
// into a message. The table gives each kind its two keys and their bits; the key test and the
// update both walk it, so a new row serves both.
const ModifierKind kModifierKinds[] = {
	{ B_SHIFT_KEY, KEY_LEFTSHIFT, B_LEFT_SHIFT_KEY, KEY_RIGHTSHIFT,
		B_RIGHT_SHIFT_KEY },
	{ B_CONTROL_KEY, KEY_LEFTCTRL, B_LEFT_CONTROL_KEY, KEY_RIGHTCTRL,
		B_RIGHT_CONTROL_KEY },
	{ B_COMMAND_KEY, KEY_LEFTALT, B_LEFT_COMMAND_KEY, KEY_RIGHTALT,
		B_RIGHT_COMMAND_KEY },
	{ B_OPTION_KEY, KEY_LEFTMETA, B_LEFT_OPTION_KEY, KEY_RIGHTMETA,
		B_RIGHT_OPTION_KEY },
};
const int32 kModifierKindCount
	= sizeof(kModifierKinds) / sizeof(kModifierKinds[0]);


ModifierKeys::ModifierKeys()
	:
	fModifiers(0)
{
}


bool
ModifierKeys::IsModifierKey(uint16 code)
{
	for (int32 i = 0; i < kModifierKindCount; i++) {
		if (code == kModifierKinds[i].leftKey
			|| code == kModifierKinds[i].rightKey)
			return true;
	}
	return false;
}


BMessage*
ModifierKeys::Change(const InputRecord& record)
{
	uint32 modifiers = fModifiers;
	for (int32 i = 0; i < kModifierKindCount; i++) {
		const ModifierKind& kind = kModifierKinds[i];
		// Stays 0 when the key is not in this row; a code found in no row leaves the mask alone
		// and ends in NULL.
		uint32 side = record.code == kind.leftKey ? kind.leftModifier
			: record.code == kind.rightKey ? kind.rightModifier : 0;
		if (side == 0)
			continue;

		// With both Shift keys down, releasing the left clears B_LEFT_SHIFT_KEY only; B_SHIFT_KEY
		// goes with the right one.
		if (record.value != 0)
			modifiers |= side;
		else
			modifiers &= ~side;
		// The kind is held while either of its keys is.
		if ((modifiers & (kind.leftModifier | kind.rightModifier)) != 0)
			modifiers |= kind.modifier;
		else
			modifiers &= ~kind.modifier;
	}

	// A repeated press sets bits that are already set, so it yields no event.
	if (modifiers == fModifiers)
		return NULL;

	fEvent.MakeEmpty();
	fEvent.what = B_MODIFIERS_CHANGED;
	fEvent.AddInt64("when", RecordTime(record));
	fEvent.AddInt32("modifiers", (int32)modifiers);
	fEvent.AddInt32("be:old_modifiers", (int32)fModifiers);
	fModifiers = modifiers;
	return &fEvent;
}
