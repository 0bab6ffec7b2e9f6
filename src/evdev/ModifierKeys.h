/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _MODIFIER_KEYS_H
#define _MODIFIER_KEYS_H


#include <Message.h>

#include "InputRecords.h"


// A kind of modifier key of a PC keyboard, with its two keys, and the Haiku
// modifier bits they hold down, in Haiku's own mapping of such a keyboard:
// Alt is Command, the Windows key is Option.
struct ModifierKind {
	uint32		modifier;
	uint16		leftKey;
	uint32		leftModifier;
	uint16		rightKey;
	uint32		rightModifier;
};

extern const ModifierKind kModifierKinds[];
extern const int32 kModifierKindCount;


/*!	The modifiers the keyboard holds, from its modifier keys, and the
	B_MODIFIERS_CHANGED a change of them is to Haiku.
*/
class ModifierKeys {
public:
								ModifierKeys();

	static	bool				IsModifierKey(uint16 code);

			// Takes a press (1) or release (0) of a modifier key; returns
			// the event for the change, or NULL when nothing changed. The
			// event is kept until the next call.
			BMessage*			Change(const InputRecord& record);

			uint32				Modifiers() const { return fModifiers; }

private:
			uint32				fModifiers;
			BMessage			fEvent;
};


#endif	// _MODIFIER_KEYS_H
