/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "InputServerModel.h"

#include <AppDefs.h>
#include <OS.h>
#include <TypeConstants.h>

#include <math.h>
#include <string.h>

#include <algorithm>


InputServerModel::InputServerModel(const ScreenFrame& frame)
	:
	fFrame(frame),
	fPointer(frame.width / 2, frame.height / 2),
	fModifiers(0)
{
	memset(fKeyStates, 0, sizeof(fKeyStates));
}


InputServerModel::~InputServerModel()
{
}


void
InputServerModel::AddFilter(BInputServerFilter* filter)
{
	fFilters.AddItem(filter);
}


void
InputServerModel::DispatchBatch(BMessage* const* events, int32 count,
	EventBatch* batch)
{
	// All from the pointer and modifiers as they stand before the batch.
	for (int32 i = 0; i < count; i++)
		Prepare(events[i]);

	fEvents.clear();
	try {
		for (int32 i = 0; i < count; i++)
			fEvents.push_back(Pending{ events[i], i, false });

		for (int32 i = 0; i < fFilters.CountItems(); i++)
			_RunFilter((BInputServerFilter*)fFilters.ItemAtFast(i));

		for (const Pending& pending : fEvents)
			_Update(pending.event);

		// Handed over one by one, so that whatever the batch has not taken
		// when it runs out of memory is still the model's to free.
		for (size_t i = 0; i < fEvents.size(); i++) {
			Pending& pending = fEvents[i];
			_HandOn(pending.event);
			batch->_Add(pending.event, pending.made, pending.source);
			pending.made = false;
				// the batch's to free from now on
		}
		fEvents.clear();
	} catch (...) {
		_FreeMade();
		throw;
	}
}


void
InputServerModel::Prepare(BMessage* event) const
{
	switch (event->what) {
		case B_MOUSE_MOVED:
		case B_MOUSE_DOWN:
		{
			int32 buttons;
			if (event->FindInt32("buttons", &buttons) != B_OK)
				event->AddInt32("buttons", 0);
		}
			// fall through
		case B_MOUSE_UP:
		{
			BPoint where;
			int32 x;
			int32 y;
			float absoluteX;
			float absoluteY;
			if (event->FindInt32("x", &x) == B_OK
				&& event->FindInt32("y", &y) == B_OK) {
				// Mouse add-ons count y upwards, the screen downwards.
				where.x = fPointer.x + x;
				where.y = fPointer.y - y;
				event->RemoveName("x");
				event->RemoveName("y");
				event->AddInt32("be:delta_x", x);
				event->AddInt32("be:delta_y", y);
			} else if (event->FindFloat("x", &absoluteX) == B_OK
				&& event->FindFloat("y", &absoluteY) == B_OK) {
				// A position on the screen from 0 to 1, as tablets give it.
				where.x = absoluteX * (fFrame.width - 1);
				where.y = absoluteY * (fFrame.height - 1);
				event->RemoveName("x");
				event->RemoveName("y");
			} else
				event->FindPoint("where", &where);

			where.x = roundf(where.x);
			where.y = roundf(where.y);
			where = _Constrain(where);
			if (event->ReplacePoint("where", where) != B_OK)
				event->AddPoint("where", where);

			if (!event->HasInt64("when"))
				event->AddInt64("when", system_time());
			event->AddInt32("modifiers", (int32)fModifiers);
			break;
		}

		case B_KEY_DOWN:
		case B_UNMAPPED_KEY_DOWN:
			if (!event->HasInt32("modifiers"))
				event->AddInt32("modifiers", (int32)fModifiers);
			if (!event->HasData("states", B_UINT8_TYPE)) {
				event->AddData("states", B_UINT8_TYPE, fKeyStates,
					sizeof(fKeyStates));
			}
			break;
	}
}


/*!	Lets \a filter see every event under way, except those it adds itself.
	Events it removes that are not incoming are freed.
*/
void
InputServerModel::_RunFilter(BInputServerFilter* filter)
{
	size_t index = 0;
	while (index < fEvents.size()) {
		Pending pending = fEvents[index];

		BList added;
		filter_result result;
		try {
			result = filter->Filter(pending.event, &added);
		} catch (...) {
			// What the filter appended before it failed is ours to free.
			for (int32 i = 0; i < added.CountItems(); i++)
				delete (BMessage*)added.ItemAtFast(i);
			throw;
		}

		if (result != B_SKIP_MESSAGE && added.IsEmpty()) {
			index++;
			continue;
		}

		if (pending.made)
			delete pending.event;

		// Skipping an event drops whatever the filter added for it.
		int32 count = result == B_DISPATCH_MESSAGE ? added.CountItems() : 0;
		if (count == 0) {
			fEvents.erase(fEvents.begin() + index);
			for (int32 i = 0; i < added.CountItems(); i++)
				delete (BMessage*)added.ItemAtFast(i);
			continue;
		}

		// The added events take the event's place, the first one in it.
		for (int32 i = 0; i < count; i++)
			Prepare((BMessage*)added.ItemAtFast(i));
		fEvents[index] = Pending{ (BMessage*)added.ItemAtFast(0),
			pending.source, true };
		if (count > 1) {
			try {
				fEvents.insert(fEvents.begin() + index + 1, count - 1,
					Pending{ NULL, pending.source, false });
			} catch (...) {
				for (int32 i = 1; i < count; i++)
					delete (BMessage*)added.ItemAtFast(i);
				throw;
			}
			for (int32 i = 1; i < count; i++) {
				fEvents[index + i] = Pending{ (BMessage*)added.ItemAtFast(i),
					pending.source, true };
			}
		}
		index += count;
	}
}


// What the input server takes from the events that are left, before it
// hands any on.
void
InputServerModel::_Update(const BMessage* event)
{
	switch (event->what) {
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
			event->FindPoint("where", &fPointer);
			break;

		case B_KEY_DOWN:
		case B_UNMAPPED_KEY_DOWN:
		{
			int32 modifiers;
			if (event->FindInt32("modifiers", &modifiers) == B_OK)
				fModifiers = (uint32)modifiers;

			const void* states;
			ssize_t size;
			if (event->FindData("states", B_UINT8_TYPE, &states, &size)
					== B_OK && size == (ssize_t)sizeof(fKeyStates))
				memcpy(fKeyStates, states, sizeof(fKeyStates));
			break;
		}
	}
}


// What the input server does with an event as it hands it on.
void
InputServerModel::_HandOn(BMessage* event)
{
	switch (event->what) {
		case B_KEY_DOWN:
		case B_KEY_UP:
		case B_UNMAPPED_KEY_DOWN:
		case B_UNMAPPED_KEY_UP:
		case B_MODIFIERS_CHANGED:
		{
			int32 modifiers;
			if (event->FindInt32("modifiers", &modifiers) == B_OK)
				fModifiers = (uint32)modifiers;
			else
				event->AddInt32("modifiers", (int32)fModifiers);

			const void* states;
			ssize_t size;
			if (event->FindData("states", B_UINT8_TYPE, &states, &size)
					== B_OK) {
				if (size == (ssize_t)sizeof(fKeyStates))
					memcpy(fKeyStates, states, sizeof(fKeyStates));
			} else {
				event->AddData("states", B_UINT8_TYPE, fKeyStates,
					sizeof(fKeyStates));
			}
			break;
		}
	}
}


void
InputServerModel::_FreeMade()
{
	for (const Pending& pending : fEvents) {
		if (pending.made)
			delete pending.event;
	}
	fEvents.clear();
}


BPoint
InputServerModel::_Constrain(BPoint where) const
{
	if (!fFrame.hasEdge)
		return where;

	// As BPoint::ConstrainTo() does it: a coordinate that is not a number
	// fails every comparison and stays as it is.
	float right = fFrame.width - 1;
	float bottom = fFrame.height - 1;
	where.x = std::max(std::min(where.x, right), 0.0f);
	where.y = std::max(std::min(where.y, bottom), 0.0f);
	return where;
}
