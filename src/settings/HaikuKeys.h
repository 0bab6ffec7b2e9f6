/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _HAIKU_KEYS_H
#define _HAIKU_KEYS_H


#include <SupportDefs.h>

#include <stddef.h>


// A key of Haiku's keymap numbering (B_KEY_DOWN "key") and the Linux input
// code and name of the same key on a PC keyboard.
struct HaikuKey {
	int32		haikuKey;
	uint16		linuxCode;
	const char*	linuxName;
		// as <linux/input-event-codes.h> names it: "KEY_END"
};

// From haiku-keys.tsv, in its order.
extern const HaikuKey kHaikuKeys[];
extern const size_t kHaikuKeyCount;

// The Linux code of a Haiku key code; false when the key has none.
bool LinuxKeyCode(int32 haikuKey, uint16* linuxCode);

// The key of a Linux key name, or NULL.
const HaikuKey* FindLinuxKey(const char* linuxName);


#endif	// _HAIKU_KEYS_H
