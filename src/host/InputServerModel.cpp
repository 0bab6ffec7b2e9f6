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

#include <new>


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
InputServerModel::Dispatch(BMessage* event, EventBatch* batch)
{
	Prepare(event);

	fEvents.MakeEmpty();
	fEvents.AddItem(event);

	try {
		for (int32 i = 0; i < fFilters.CountItems(); i++)
			_RunFilter((BInputServerFilter*)fFilters.ItemAtFast(i), event);

		for (int32 i = 0; i < fEvents.CountItems(); i++)
			_Update((const BMessage*)fEvents.ItemAtFast(i));

		// Handed over one by one, so that whatever the batch has not taken
		// when it runs out of memory is still the model's to free.
		while (!fEvents.IsEmpty()) {
			BMessage* final = (BMessage*)fEvents.ItemAtFast(0);
			batch->_Add(final, final != event);
			fEvents.RemoveItem((int32)0);
		}
	} catch (...) {
		for (int32 i = 0; i < fEvents.CountItems(); i++) {
			BMessage* pending = (BMessage*)fEvents.ItemAtFast(i);
			if (pending != event)
				delete pending;
		}
		fEvents.MakeEmpty();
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
			if (event->FindInt32("x", &x) == B_OK
				&& event->FindInt32("y", &y) == B_OK) {
				// Mouse add-ons count y upwards, the screen downwards.
				where.x = fPointer.x + x;
				where.y = fPointer.y - y;
				event->RemoveName("x");
				event->RemoveName("y");
				event->AddInt32("be:delta_x", x);
				event->AddInt32("be:delta_y", y);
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
	Events it removes that are not \a incoming are freed.
*/
void
InputServerModel::_RunFilter(BInputServerFilter* filter, BMessage* incoming)
{
	int32 index = 0;
	while (index < fEvents.CountItems()) {
		BMessage* event = (BMessage*)fEvents.ItemAtFast(index);

		BList added;
		filter_result result;
		try {
			result = filter->Filter(event, &added);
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

		fEvents.RemoveItem(index);
		if (event != incoming)
			delete event;

		if (result != B_DISPATCH_MESSAGE) {
			// Skipping an event drops whatever the filter added for it.
			for (int32 i = 0; i < added.CountItems(); i++)
				delete (BMessage*)added.ItemAtFast(i);
			continue;
		}

		for (int32 i = 0; i < added.CountItems(); i++)
			Prepare((BMessage*)added.ItemAtFast(i));
		if (!fEvents.AddList(&added, index)) {
			for (int32 i = 0; i < added.CountItems(); i++)
				delete (BMessage*)added.ItemAtFast(i);
			throw std::bad_alloc();
		}
		index += added.CountItems();
	}
}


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
		case B_MODIFIERS_CHANGED:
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


BPoint
InputServerModel::_Constrain(BPoint where) const
{
	if (!fFrame.hasEdge)
		return where;

	// As BPoint::ConstrainTo() does it: a coordinate that is not a number
	// ends on the left or top edge.
	float right = fFrame.width - 1;
	float bottom = fFrame.height - 1;
	where.x = where.x > 0 ? where.x : 0;
	where.x = where.x < right ? where.x : right;
	where.y = where.y > 0 ? where.y : 0;
	where.y = where.y < bottom ? where.y : bottom;
	return where;
}
