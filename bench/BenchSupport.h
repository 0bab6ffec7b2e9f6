/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _BENCH_SUPPORT_H
#define _BENCH_SUPPORT_H


#include <AppDefs.h>
#include <InputServerFilter.h>
#include <List.h>
#include <Message.h>
#include <OS.h>
#include <Point.h>

#include <string>

#include "FilterState.h"
#include "ReceiverRules.h"
#include "Settings.h"


// The do-nothing filter whose call is the floor of every path that builds
// nothing: the same virtual call through a BInputServerFilter pointer.
class EmptyFilter : public BInputServerFilter {
public:
	virtual	filter_result		Filter(BMessage* message, BList* outList);
};


// Deletes the events a call appended, as the input server does once it has
// taken them over, and returns how many there were.
inline int32
DrainList(BList& list)
{
	int32 count = list.CountItems();
	for (int32 i = 0; i < count; i++)
		delete static_cast<BMessage*>(list.ItemAtFast(i));
	list.MakeEmpty();
	return count;
}


// What, field names, types and value counts of every event in a list, for
// checking that a floor builds exactly what its path builds.
std::string DescribeShape(const BList& list);


// Puts default settings and a fresh state in place for one benchmark and the
// previous ones back afterwards.
class SettingsScope {
public:
								SettingsScope();
								~SettingsScope();

private:
			FilterSettings		fSettings;
			FilterState			fState;
			ReceiverRules		fRules;
};

void SetCommand(int32 chord, const char* command);


// Incoming events shaped as the input server sends them.
BMessage MouseEvent(uint32 what, int32 buttons, BPoint where,
	int32 modifiers = 0);
BMessage WheelEvent(float deltaX, float deltaY);
BMessage ModifiersEvent(int32 modifiers, int32 oldModifiers = 0);
BMessage KeyEvent(uint32 what, int32 key, const char* bytes,
	int32 modifiers = 0);


// Floor builders: an event with "when" from the clock, appended to the list.
inline BMessage*
AppendFloorEvent(BList* list, uint32 what, bigtime_t whenOffset = 0)
{
	BMessage* event = new BMessage(what);
	event->AddInt64("when", system_time() + whenOffset);
	list->AddItem(event);
	return event;
}


#endif	// _BENCH_SUPPORT_H
