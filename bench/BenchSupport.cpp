/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "BenchSupport.h"

#include <string.h>


// Supplies what the benchmarks share: a filter that does no work, ready-made input events, a
// textual fingerprint of output lists, and a guard around the global settings. A SettingsScope
// must exist before a benchmark changes the globals, for instance through SetCommand, so that its
// destructor undoes the change. The input events read the clock once, when they are made.
filter_result
EmptyFilter::Filter(BMessage* /*message*/, BList* /*outList*/)
{
	return B_DISPATCH_MESSAGE;
}


// Values are left out, so events that differ only in their values compare equal. An empty list
// gives an empty string, by which CheckFloor sees that nothing was built.
std::string
DescribeShape(const BList& list)
{
	std::string text;
	for (int32 i = 0; i < list.CountItems(); i++) {
		const BMessage* event = static_cast<BMessage*>(list.ItemAt(i));
		text += std::to_string(event->what) + "{";
		char* name;
		type_code type;
		int32 count;
		for (int32 j = 0;
			event->GetInfo(B_ANY_TYPE, j, &name, &type, &count) == B_OK; j++) {
			text += std::string(name) + ":" + std::to_string(type) + "x"
				+ std::to_string(count) + " ";
		}
		text += "} ";
	}
	return text;
}


// The initializers save the globals before the body overwrites them.
SettingsScope::SettingsScope()
	:
	fSettings(gSettings),
	fState(gState),
	fRules(gReceivers)
{
	gSettings = kBuiltinSettings;
	gState = FilterState();
	gReceivers = kHaikuReceivers;
}


// Scopes that overlap must end in reverse order, or an older state would be put back last.
SettingsScope::~SettingsScope()
{
	gSettings = fSettings;
	gState = fState;
	gReceivers = fRules;
}


void
SetCommand(int32 chord, const char* command)
{
	strncpy(gSettings.cmd[chord], command, kCommandSize - 1);
	// strncpy() writes no terminator when it has to cut the command short.
	gSettings.cmd[chord][kCommandSize - 1] = '\0';
}


BMessage
MouseEvent(uint32 what, int32 buttons, BPoint where, int32 modifiers)
{
	BMessage event(what);
	event.AddInt64("when", system_time());
	event.AddPoint("where", where);
	event.AddInt32("modifiers", modifiers);
	event.AddInt32("buttons", buttons);
	if (what == B_MOUSE_DOWN)
		event.AddInt32("clicks", 1);
	return event;
}


BMessage
WheelEvent(float deltaX, float deltaY)
{
	BMessage event(B_MOUSE_WHEEL_CHANGED);
	event.AddInt64("when", system_time());
	event.AddFloat("be:wheel_delta_x", deltaX);
	event.AddFloat("be:wheel_delta_y", deltaY);
	return event;
}


BMessage
ModifiersEvent(int32 modifiers, int32 oldModifiers)
{
	BMessage event(B_MODIFIERS_CHANGED);
	event.AddInt64("when", system_time());
	event.AddInt32("modifiers", modifiers);
	event.AddInt32("be:old_modifiers", oldModifiers);
	// The literal's own terminator supplies the last of the 16 bytes.
	event.AddData("states", B_UINT8_TYPE, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0",
		16);
	return event;
}


BMessage
KeyEvent(uint32 what, int32 key, const char* bytes, int32 modifiers)
{
	BMessage event(what);
	event.AddInt64("when", system_time());
	event.AddInt32("modifiers", modifiers);
	event.AddInt32("key", key);
	// Without the cast, a byte above 127 could turn negative: 0xC3 must give 195, not -61.
	event.AddInt32("raw_char", (uint8)bytes[0]);
	// Adds one "byte" item per byte, so a two-byte UTF-8 character gives a count of 2.
	for (size_t i = 0; bytes[i] != '\0'; i++)
		event.AddInt8("byte", (int8)bytes[i]);
	event.AddString("bytes", bytes);
	event.AddData("states", B_UINT8_TYPE, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0",
		16);
	return event;
}
