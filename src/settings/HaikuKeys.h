/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _HAIKU_KEYS_H
#define _HAIKU_KEYS_H


#include <SupportDefs.h>

#include <stddef.h>

#include <string>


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

// The key of a Linux key name, or NULL. Case is ignored and the "KEY_"
// prefix may be left out, so "KEY_END", "key_end", "End" and "end" all name
// KEY_END (the names stay unique that way).
const HaikuKey* FindLinuxKey(const char* linuxName);

// The key whose name is nearest to a name that is none (a letter or two
// off, compared as FindLinuxKey compares), or NULL when none is near.
const HaikuKey* SuggestLinuxKey(const std::string& name);

// The key of a Linux key code, or NULL.
const HaikuKey* FindLinuxKeyCode(uint16 linuxCode);

// A key's name as shortcuts write it: "KEY_V" is "V", "KEY_PAGEUP" "PageUp".
std::string KeyDisplayName(const char* linuxName);


#endif	// _HAIKU_KEYS_H
