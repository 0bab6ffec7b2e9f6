/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "HaikuKeys.h"

#include <ctype.h>
#include <string.h>

#include "EditDistance.h"


// A key name as names are compared: upper case, without "KEY_".
static std::string
Folded(const char* name)
{
	std::string folded;
	for (const char* c = name; *c != '\0'; c++)
		folded += (char)toupper((unsigned char)*c);
	if (folded.compare(0, 4, "KEY_") == 0)
		folded.erase(0, 4);
	return folded;
}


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
	std::string name = Folded(linuxName);
	if (name.empty())
		return NULL;
	for (size_t i = 0; i < kHaikuKeyCount; i++) {
		// Every name in the table starts with "KEY_".
		if (strcmp(kHaikuKeys[i].linuxName + 4, name.c_str()) == 0)
			return &kHaikuKeys[i];
	}
	return NULL;
}


const HaikuKey*
SuggestLinuxKey(const std::string& name)
{
	std::string folded = Folded(name.c_str());
	// One letter off is near for a name of one or two, two for longer
	// ones: "W" is not near "Q".
	int nearest = folded.size() <= 2 ? 1 : 2;
	if (folded.size() <= 1)
		nearest = 0;
	const HaikuKey* found = NULL;
	for (size_t i = 0; i < kHaikuKeyCount; i++) {
		int distance = EditDistanceIgnoringCase(folded,
			kHaikuKeys[i].linuxName + 4);
		if (distance <= nearest && (found == NULL || distance < nearest)) {
			found = &kHaikuKeys[i];
			nearest = distance;
		}
	}
	return found;
}


const HaikuKey*
FindLinuxKeyCode(uint16 linuxCode)
{
	for (size_t i = 0; i < kHaikuKeyCount; i++) {
		if (kHaikuKeys[i].linuxCode == linuxCode)
			return &kHaikuKeys[i];
	}
	return NULL;
}


std::string
KeyDisplayName(const char* linuxName)
{
	std::string name = Folded(linuxName);
	for (size_t i = 1; i < name.size(); i++)
		name[i] = (char)tolower((unsigned char)name[i]);

	// Names of two words: the second starts with a capital too.
	static const char* const kFirstWords[] = { "Left", "Right", "Page",
		"Caps", "Num", "Scroll", "Sys", "Kp" };
	for (const char* word : kFirstWords) {
		size_t length = strlen(word);
		if (name.size() > length && name.compare(0, length, word) == 0) {
			name[length] = (char)toupper((unsigned char)name[length]);
			break;
		}
	}
	if (name.compare(0, 2, "Kp") == 0)
		name[1] = 'P';
	return name;
}
