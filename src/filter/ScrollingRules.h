/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SCROLLING_RULES_H
#define _SCROLLING_RULES_H


#include <SupportDefs.h>


/*!	How the views that get the filter's wheel events scroll on them, which
	the filter makes up for, so that the wheel and drag scrolling move them
	as the settings say.
*/
struct ScrollingRules {
	int32		stepsPerNotch;
		// Views scroll this many whole steps a notch, and round away
		// whatever is less than a step on every event: the filter sends
		// only whole steps on each axis, and carries the rest to the next
		// event of that axis. 0: amounts go out as they are. A divisor of
		// 120000.
	bool		controlSwapsAxes;
		// While Control is held, views scroll the vertical scroll bar by
		// the horizontal delta and the other way round: the filter swaps
		// the two first, so that they come out as meant.
};

// The unit the amounts not sent yet are counted in: a notch is this many.
// A tenth of a notch, a third, and the hi-res wheel's unit of 1/120 are all
// whole numbers of it, so that sums of them do not drift.
static const int64 kCarryUnitsPerNotch = 120000;

// Haiku's. Every BScrollBar has whole steps (SetSteps() rounds them),
// BView scrolls 3 small steps a notch (a large step with Shift) and rounds
// each new value, and it swaps its scroll bars while Control is held.
extern const ScrollingRules kHaikuScrollingRules;

// For views that take every amount as it comes and swap nothing.
extern const ScrollingRules kExactScrollingRules;

// The rules the filter follows: Haiku's, unless the program that runs the
// filter somewhere else sets its own.
extern ScrollingRules gScrollingRules;


#endif	// _SCROLLING_RULES_H
