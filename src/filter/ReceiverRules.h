/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _RECEIVER_RULES_H
#define _RECEIVER_RULES_H


#include <SupportDefs.h>


/*!	What receives the filter's events does with them, which the filter
	makes up for: the views that scroll on its wheel events, and the filters
	after it that tell devices apart.
*/
struct ReceiverRules {
	bool		wholeSteps;
		// Views scroll kStepsPerNotch whole steps a notch, and round away
		// whatever is less than a step on every event: the filter sends
		// only whole steps on each axis, and carries the rest to the next
		// event of that axis. False: amounts go out as they are.
	bool		controlSwapsAxes;
		// While Control is held, views scroll the vertical scroll bar by
		// the horizontal delta and the other way round: the filter swaps
		// the two first, so that they come out as meant.
	bool		readDeviceKind;
		// Filters after this one tell a touchpad's presses from a mouse's
		// by "be:device_subtype": the presses and releases the filter makes
		// from a mouse event carry that event's.
};

// The parts of a notch the filter sends whole: BView scrolls three small
// steps a notch, so a third of a notch is one small step. With Shift held
// it scrolls a large step a notch, of which a third is whole only when the
// large step is a multiple of three: BView rounds the rest of each event
// away, at most half a pixel.
static const int32 kStepsPerNotch = 3;

// The unit the amounts not sent yet are counted in: a notch is this many.
// A tenth of a notch, a step, and the hi-res wheel's unit of 1/120 are all
// whole numbers of it, so that sums of them do not drift.
static const int64 kCarryUnitsPerNotch = 120000;

// Haiku's. Every BScrollBar has whole steps (SetSteps() rounds them),
// BView scrolls 3 small steps a notch (a large step with Shift) and rounds
// each new value, and it swaps its scroll bars while Control is held;
// PadBlocker drops a touchpad's presses while the user types.
extern const ReceiverRules kHaikuReceivers;

// For receivers that take every amount as it comes, swap nothing and read
// no kind of device.
extern const ReceiverRules kPlainReceivers;

// The rules the filter follows: Haiku's, unless the program that runs the
// filter somewhere else sets its own.
extern ReceiverRules gReceivers;


#endif	// _RECEIVER_RULES_H
