/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "AppServerClicks.h"


// Turns the click count an event carries into the one a window gets, by comparing each press with
// what the last MouseDown() call stored, so presses must come once each and in order.
AppServerClicks::AppServerClicks()
	:
	fHaveLast(false),
	fLastButtons(0),
	fLastModifiers(0),
	fResetClickCount(0)
{
}


int32
AppServerClicks::MouseDown(const BMessage& press)
{
	BPoint where;
	press.FindPoint("where", &where);
	int32 buttons = 0;
	press.FindInt32("buttons", &buttons);
	int32 modifiers = 0;
	press.FindInt32("modifiers", &modifiers);

	int32 originalClickCount = 0;
	press.FindInt32("clicks", &originalClickCount);
	if (originalClickCount <= 0)
		originalClickCount = 1;

	int32 clickCount = originalClickCount;
	if (clickCount > 1) {
		float dx = where.x - fLastWhere.x;
		float dy = where.y - fLastWhere.y;
		if (modifiers != fLastModifiers || buttons != fLastButtons
			|| !fHaveLast || dx * dx + dy * dy >= 16
			|| clickCount - fResetClickCount < 1)
			clickCount = 1;
		else
			clickCount -= fResetClickCount;
	}

	// A press of 2 far from the last one returns 1 and stores 1; a close press of 3 then returns 3
	// - 1 = 2 and stores 1 again.
	fResetClickCount = originalClickCount - clickCount;
	fHaveLast = true;
	fLastButtons = buttons;
	fLastModifiers = modifiers;
	fLastWhere = where;
	return clickCount;
}
