/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _HAIKU_KEYS_H
#define _HAIKU_KEYS_H


#include <SupportDefs.h>

#include <stddef.h>


// A key of Haiku's keymap numbering (B_KEY_DOWN "key") and the Linux input
// code of the same key.
struct HaikuKey {
	int32		haikuKey;
	uint16		linuxCode;
};

// From haiku-keys.tsv, in its order.
extern const HaikuKey kHaikuKeys[];
extern const size_t kHaikuKeyCount;

// The Linux code of a Haiku key code; false when the key has none.
bool LinuxKeyCode(int32 haikuKey, uint16* linuxCode);


#endif	// _HAIKU_KEYS_H
