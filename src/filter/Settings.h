/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _SETTINGS_H
#define _SETTINGS_H


#include <SupportDefs.h>


static const int32 kChordCount = 9;
static const int32 kScrollMaskCount = 8;
static const int32 kVirtualButtonCount = 3;
static const int32 kCommandSize = 255;
	// 254 characters and the terminating NUL


// Fixed for as long as the add-on is loaded; the filter only reads it. A
// plain record: its built-in values are the block kBuiltinSettings, which
// BuiltinSettings.cpp builds from BuiltinSettings.h.
struct FilterSettings {
	float		factorX[2];
	float		factorY[2];
	int32		minscroll;
	int32		double_click_speed[kVirtualButtonCount];
	char		cmd[kChordCount][kCommandSize];
	bool		factorsforwheel;
	bool		scrollmousedown[kScrollMaskCount];
	bool		swallowclick[kChordCount];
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

// The chord of virtual button \a button pressed with no other button held:
// its own click.
inline int32
PlainChord(int32 button)
{
	for (int32 i = 0; i < kChordCount; i++) {
		if (ChordTable[i].heldButtons == 0
			&& ChordTable[i].buttons == buttonval[button])
			return i;
	}
	return -1;
}


// The settings block the program was built with, and the one the filter
// reads, which starts as a copy of it.
extern const FilterSettings kBuiltinSettings;
extern FilterSettings gSettings;


#endif	// _SETTINGS_H
