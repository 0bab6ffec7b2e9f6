/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _FILTER_STATE_H
#define _FILTER_STATE_H


#include <Point.h>
#include <SupportDefs.h>

#include "Settings.h"


// Memory kept between events.
struct FilterState {
	bool		shiftdown = false;
	bool		altdown = false;
	bool		controldown = false;
	BPoint		mousedown;
	int64		last_click_time[kVirtualButtonCount] = { 0, 0, 0 };
	int64		click_count[kVirtualButtonCount] = { 0, 0, 0 };
	int32		old_internal_buttons = 0;
	int32		old_buttons = 0;
	int32		bypassed_buttons = 0;
		// physical buttons that events going on unchanged while Option was
		// held told applications are down, and whose release they have not
		// seen yet
	BPoint		last_where;
		// the last "where" of a mouse event while a virtual button was down
		// or went down: where the pointer is when Option lets go of them
	int64		scroll_carry[2][2] = { { 0, 0 }, { 0, 0 } };
		// what the wheel and drag scrolling have not sent yet, by the step
		// views scroll by (0 while Shift is up, 1 while it is held: a page
		// on Haiku) and axis (0 horizontal, 1 vertical), in units of
		// kCarryUnitsPerNotch (ReceiverRules)
};


extern FilterState gState;


#endif	// _FILTER_STATE_H
