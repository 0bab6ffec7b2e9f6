/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "KeptClick.h"

#include "InputRecords.h"


KeptClick::KeptClick()
	:
	fButtons(0),
	fArmed(0)
{
	for (const MouseButton& button : kMouseButtons)
		fButtons |= button.bit;
}


void
KeptClick::SetButtons(int32 buttons)
{
	fButtons = buttons;
	fArmed &= buttons;
}


int32
KeptClick::FrameHandled(int32 before, int32 after, int32 swallowed,
	bool buttonSent, bool scrolled, bool bypassed)
{
	if (before == 0 && after != 0) {
		// One button from rest: a single bit.
		bool single = (after & (after - 1)) == 0;
		fArmed = single && (after & fButtons & swallowed) != 0 && !buttonSent
			&& !scrolled && !bypassed ? after : 0;
		return 0;
	}
	if (fArmed == 0)
		return 0;

	if (scrolled || bypassed || buttonSent
		|| (after != fArmed && after != 0)) {
		fArmed = 0;
		return 0;
	}
	if (after == 0) {
		int32 button = fArmed;
		fArmed = 0;
		return button;
	}
	return 0;
}
