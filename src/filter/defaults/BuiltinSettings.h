/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _BUILTIN_SETTINGS_H
#define _BUILTIN_SETTINGS_H

// The built-in settings block. The add-on reads no file at run time: these
// values are compiled in, as kBuiltinSettings (BuiltinSettings.cpp). Edit
// them here, or build with -DTANDEMIX_SETTINGS=file.json to replace this
// header with one generated from a settings file.
//
// Chords by number (held buttons -> buttons after the press):
//   0: none -> primary              3: none -> secondary
//   1: primary -> + secondary       4: secondary -> + primary
//   2: primary -> + tertiary        5: secondary -> + tertiary
//   6: none -> tertiary             7: tertiary -> + primary
//   8: tertiary -> + secondary
// Button masks: 1 primary, 2 secondary, 4 tertiary.

//	setting								value
#define TANDEMIX_FACTOR_X				{ 0.1f, 1.0f }	// [Control up, Control down]
#define TANDEMIX_FACTOR_Y				{ 0.1f, 1.0f }	// [Control up, Control down]
#define TANDEMIX_MINSCROLL				0				// squared scaled delta to pass
#define TANDEMIX_DOUBLE_CLICK_SPEED		{ 250000, 250000, 250000 }	// microseconds
#define TANDEMIX_FACTORS_FOR_WHEEL		true
//										mask 0  1      2      3      4     5     6     7
#define TANDEMIX_SCROLL_MOUSE_DOWN		{ false, false, false, false, true, true, true, true }
//										chord 0 1      2      3      4     5     6     7     8
#define TANDEMIX_SWALLOW_CLICK			{ false, false, false, false, true, true, true, true, false }
#define TANDEMIX_CMD \
	{ \
		/* 0 */ "PRIMARY_MOUSE_BUTTON", \
		/* 1 */ "beep", \
		/* 2 */ "beep", \
		/* 3 */ "SECONDARY_MOUSE_BUTTON", \
		/* 4 */ "beep", \
		/* 5 */ "beep", \
		/* 6 */ "TERTIARY_MOUSE_BUTTON", \
		/* 7 */ "SYSMSG_COPY", \
		/* 8 */ "SYSMSG_PASTE", \
	}

#endif	// _BUILTIN_SETTINGS_H
