/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "HaikuKeys.h"

#include <string.h>


bool
LinuxKeyCode(int32 haikuKey, uint16* linuxCode)
{
	for (size_t i = 0; i < kHaikuKeyCount; i++) {
		if (kHaikuKeys[i].haikuKey == haikuKey) {
			*linuxCode = kHaikuKeys[i].linuxCode;
			return true;
		}
	}
	return false;
}


const HaikuKey*
FindLinuxKey(const char* linuxName)
{
	for (size_t i = 0; i < kHaikuKeyCount; i++) {
		if (strcmp(kHaikuKeys[i].linuxName, linuxName) == 0)
			return &kHaikuKeys[i];
	}
	return NULL;
}
