/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "MiddleClick.h"


// The tertiary button's bit in a physical button mask.
static const int32 kMiddleButton = 4;


MiddleClick::MiddleClick()
	:
	fEnabled(true),
	fArmed(false)
{
}


void
MiddleClick::SetEnabled(bool enabled)
{
	fEnabled = enabled;
	if (!enabled)
		fArmed = false;
}


bool
MiddleClick::FrameHandled(int32 before, int32 after, bool swallowed,
	bool buttonSent, bool scrolled, bool bypassed)
{
	if (!fEnabled)
		return false;

	if (before == 0 && after == kMiddleButton) {
		fArmed = swallowed && !buttonSent && !scrolled && !bypassed;
		return false;
	}
	if (!fArmed)
		return false;

	if (scrolled || bypassed || buttonSent
		|| (after != kMiddleButton && after != 0)) {
		fArmed = false;
		return false;
	}
	if (after == 0) {
		fArmed = false;
		return true;
	}
	return false;
}
