/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SETTINGS_H
#define _SETTINGS_H


#include <Point.h>
#include <SupportDefs.h>

#include "BuiltinSettings.h"


static const int32 kChordCount = 9;
static const int32 kScrollMaskCount = 8;
static const int32 kVirtualButtonCount = 3;
static const int32 kCommandSize = 255;
	// 254 characters and the terminating NUL


// Fixed for as long as the add-on is loaded; the filter only reads it.
struct FilterSettings {
	float		factorX[2] = TANDEMIX_FACTOR_X;
	float		factorY[2] = TANDEMIX_FACTOR_Y;
	int32		minscroll = TANDEMIX_MINSCROLL;
	int32		double_click_speed[kVirtualButtonCount]
					= TANDEMIX_DOUBLE_CLICK_SPEED;
	char		cmd[kChordCount][kCommandSize] = TANDEMIX_CMD;
	bool		factorsforwheel = TANDEMIX_FACTORS_FOR_WHEEL;
	bool		scrollmousedown[kScrollMaskCount] = TANDEMIX_SCROLL_MOUSE_DOWN;
	bool		swallowclick[kChordCount] = TANDEMIX_SWALLOW_CLICK;
};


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
};


// A press completes chord n when the buttons held before it and its own
// "buttons" match row n.
struct ChordRow {
	int32		heldButtons;
	int32		buttons;
};

extern const ChordRow ChordTable[kChordCount];


// The virtual buttons the filter reports, by index 0 to 2: primary,
// secondary, tertiary.
struct VirtualButton {
	const char*	keyword;
	const char*	doubleKeyword;
};

extern const VirtualButton kVirtualButtons[kVirtualButtonCount];

// Bits of the virtual buttons, first for their plain keywords, then for their
// double keywords.
extern const int32 buttonval[2 * kVirtualButtonCount];


extern FilterSettings gSettings;
extern FilterState gState;


#endif	// _SETTINGS_H
