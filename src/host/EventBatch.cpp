/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "EventBatch.h"


EventBatch::EventBatch()
	:
	fOwnsSome(false)
{
	fEntries.reserve(8);
}


EventBatch::~EventBatch()
{
	MakeEmpty();
}


BMessage*
EventBatch::DetachEvent(int32 index)
{
	Entry& entry = fEntries[index];
	BMessage* event = entry.event;
	// An event not owned is returned as well, but keeps its place.
	if (entry.owned) {
		entry.event = NULL;
		entry.owned = false;
	}
	return event;
}


void
EventBatch::_FreeOwned()
{
	for (const Entry& entry : fEntries) {
		if (entry.owned)
			delete entry.event;
	}
	fOwnsSome = false;
}
