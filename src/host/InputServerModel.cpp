/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "InputServerModel.h"

#include <AppDefs.h>
#include <OS.h>
#include <TypeConstants.h>

#include <string.h>

#include <algorithm>

#include "RoundToWhole.h"


#ifdef B_MESSAGE_CHANGE_COUNT

namespace {

// The fields of B_MOUSE_MOVED that Prepare() gives an event of relative
// motion, or takes from the device's, and PrepareAgain() writes: their
// places are kept between frames.
enum {
	kWhenField,
	kButtonsField,
	kDeltaXField,
	kDeltaYField,
	kWhereField,
	kModifiersField
};

const struct {
	const char*	name;
	type_code	type;
} kMotionFields[] = {
	{ "when", B_INT64_TYPE },
	{ "buttons", B_INT32_TYPE },
	{ "be:delta_x", B_INT32_TYPE },
	{ "be:delta_y", B_INT32_TYPE },
	{ "where", B_POINT_TYPE },
	{ "modifiers", B_INT32_TYPE },
};

}	// namespace

#endif	// B_MESSAGE_CHANGE_COUNT


InputServerModel::InputServerModel(const ScreenFrame& frame)
	:
	fFrame(frame),
	fPointer(frame.width / 2, frame.height / 2),
	fModifiers(0),
	fKeepsLayout(true),
	fLayoutEvent(NULL),
	fLayoutSerial(0),
	fLayoutChange(0),
	fLayoutButtons(0),
	fLayoutModifiers(0),
	fPreparedAgain(false),
	fPreparedAgainCount(0),
	fObserver(NULL)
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
	// All from the pointer and modifiers as they stand before the batch; an
	// event prepared again in place is ready.
	for (int32 i = 0; i < count; i++) {
		BMessage* event = events[i];
		if (fPreparedAgain && event == fLayoutEvent)
			continue;
		if (_PrepareEvent(event))
			_KeepLayout(event);
	}
	fPreparedAgain = false;

	// One event that every filter lets through as it is, with nothing
	// added, needs none of the bookkeeping of a batch.
	int32 firstFilter = 0;
	fEvents.clear();
	if (count == 1) {
		BMessage* event = events[0];
		int32 filterCount = fFilters.CountItems();
		filter_result result = B_DISPATCH_MESSAGE;
		for (; firstFilter < filterCount; firstFilter++) {
			result = _Filter(
				(BInputServerFilter*)fFilters.ItemAtFast(firstFilter), event);
			if (result == B_SKIP_MESSAGE || !fAdded.IsEmpty())
				break;
		}
		if (firstFilter == filterCount) {
			_Update(event);
			_HandOn(event);
			if (fObserver != NULL)
				fObserver->HandedOn(event);
			batch->_Add(event, false, 0);
			return;
		}

		// A filter skipped it or added to it: the batch's way on from here.
		try {
			fEvents.push_back(Pending{ event, 0, false });
		} catch (...) {
			_FreeAdded();
			throw;
		}
		try {
			_Apply(0, result);
		} catch (...) {
			_FreeMade();
			throw;
		}
		firstFilter++;
	}

	try {
		if (count != 1) {
			for (int32 i = 0; i < count; i++)
				fEvents.push_back(Pending{ events[i], i, false });
		}

		for (int32 i = firstFilter; i < fFilters.CountItems(); i++)
			_RunFilter((BInputServerFilter*)fFilters.ItemAtFast(i));

		for (const Pending& pending : fEvents)
			_Update(pending.event);

		// Handed over one by one, so that whatever the batch has not taken
		// when it runs out of memory is still the model's to free.
		for (size_t i = 0; i < fEvents.size(); i++) {
			Pending& pending = fEvents[i];
			_HandOn(pending.event);
			if (fObserver != NULL)
				fObserver->HandedOn(pending.event);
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
	_PrepareEvent(event);
}


bool
InputServerModel::PrepareAgain(BMessage* event, bigtime_t when, int32 buttons,
	int32 x, int32 y)
{
	fPreparedAgain = false;
	if (!_KeptLayout(event))
		return false;

#ifdef B_MESSAGE_CHANGE_COUNT
	BPoint where = _MotionTarget(x, y);
	int32 modifiers = (int32)fModifiers;
	const int32* field = fLayoutFields;
	// The buttons and modifiers, mostly as they were, are written only when
	// they changed: the event holds those written last.
	if (!event->ReplaceValueAt(field[kWhenField], B_INT64_TYPE, &when,
			sizeof(when))
		|| (buttons != fLayoutButtons
			&& !event->ReplaceValueAt(field[kButtonsField], B_INT32_TYPE,
				&buttons, sizeof(buttons)))
		|| !event->ReplaceValueAt(field[kDeltaXField], B_INT32_TYPE, &x,
			sizeof(x))
		|| !event->ReplaceValueAt(field[kDeltaYField], B_INT32_TYPE, &y,
			sizeof(y))
		|| !event->ReplaceValueAt(field[kWhereField], B_POINT_TYPE, &where,
			sizeof(where))
		|| (modifiers != fLayoutModifiers
			&& !event->ReplaceValueAt(field[kModifiersField], B_INT32_TYPE,
				&modifiers, sizeof(modifiers)))) {
		fLayoutEvent = NULL;
		return false;
	}
	fLayoutChange = event->ChangeCount();
	fLayoutWhere = where;
	fLayoutButtons = buttons;
	fLayoutModifiers = modifiers;
	fPreparedAgain = true;
	fPreparedAgainCount++;
	return true;
#else
	(void)when;
	(void)buttons;
	(void)x;
	(void)y;
	return false;
#endif
}


void
InputServerModel::SetKeepsLayout(bool keeps)
{
	fKeepsLayout = keeps;
	fLayoutEvent = NULL;
	fPreparedAgain = false;
}


/*!	Prepares \a event; true when it was a B_MOUSE_MOVED of relative motion.
*/
bool
InputServerModel::_PrepareEvent(BMessage* event) const
{
	bool relativeMotion = false;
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
			// How "x" failed to be an int32 tells whether it can be a float:
			// most events a filter makes have none, and are looked up once.
			status_t xStatus = event->FindInt32("x", &x);
			if (xStatus == B_OK && event->FindInt32("y", &y) == B_OK) {
				where = _MotionTarget(x, y);
				event->RemoveName("x");
				event->RemoveName("y");
				event->AddInt32("be:delta_x", x);
				event->AddInt32("be:delta_y", y);
				relativeMotion = event->what == B_MOUSE_MOVED;
			} else {
				if (xStatus == B_BAD_TYPE
					&& event->FindFloat("x", &absoluteX) == B_OK
					&& event->FindFloat("y", &absoluteY) == B_OK) {
					// A position on the screen from 0 to 1, as tablets give
					// it.
					where.x = absoluteX * (fFrame.width - 1);
					where.y = absoluteY * (fFrame.height - 1);
					event->RemoveName("x");
					event->RemoveName("y");
				} else
					event->FindPoint("where", &where);
				where.x = RoundToWhole(where.x);
				where.y = RoundToWhole(where.y);
				where = _Constrain(where);
			}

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
	return relativeMotion;
}


// Where relative motion takes the pointer.
inline BPoint
InputServerModel::_MotionTarget(int32 x, int32 y) const
{
	// Mouse add-ons count y upwards, the screen downwards.
	BPoint where(fPointer.x + x, fPointer.y - y);
	where.x = RoundToWhole(where.x);
	where.y = RoundToWhole(where.y);
	return _Constrain(where);
}


/*!	Remembers \a event, just prepared from relative motion, and where its
	fields are that PrepareAgain() writes, when each is there once, of its
	type, with one value. Its other fields, the device's own, stay as they
	are.
*/
void
InputServerModel::_KeepLayout(BMessage* event)
{
	fLayoutEvent = NULL;
#ifdef B_MESSAGE_CHANGE_COUNT
	if (!fKeepsLayout)
		return;
	for (int32 i = 0; i < kKeptFieldCount; i++)
		fLayoutFields[i] = -1;

	char* name;
	type_code type;
	int32 count;
	for (int32 index = 0; event->GetInfo(B_ANY_TYPE, index, &name, &type,
			&count) == B_OK; index++) {
		for (int32 i = 0; i < kKeptFieldCount; i++) {
			if (strcmp(name, kMotionFields[i].name) != 0)
				continue;
			if (type != kMotionFields[i].type || count != 1)
				return;
			fLayoutFields[i] = index;
		}
	}
	for (int32 i = 0; i < kKeptFieldCount; i++) {
		if (fLayoutFields[i] < 0)
			return;
	}

	if (event->FindPoint("where", &fLayoutWhere) != B_OK
		|| event->FindInt32("buttons", &fLayoutButtons) != B_OK
		|| event->FindInt32("modifiers", &fLayoutModifiers) != B_OK)
		return;
	fLayoutEvent = event;
	fLayoutSerial = event->Serial();
	fLayoutChange = event->ChangeCount();
#else
	(void)event;
#endif
}


// Whether \a event has its fields as _KeepLayout() saw them.
inline bool
InputServerModel::_KeptLayout(const BMessage* event) const
{
#ifdef B_MESSAGE_CHANGE_COUNT
	return event == fLayoutEvent && fKeepsLayout
		&& event->what == B_MOUSE_MOVED
		&& event->ChangeCount() == fLayoutChange
		&& event->Serial() == fLayoutSerial;
#else
	(void)event;
	return false;
#endif
}




/*!	Lets \a filter see every event under way, except those it adds itself.
	Events it removes that are not incoming are freed.
*/
void
InputServerModel::_RunFilter(BInputServerFilter* filter)
{
	size_t index = 0;
	while (index < fEvents.size()) {
		filter_result result = _Filter(filter, fEvents[index].event);
		if (result != B_SKIP_MESSAGE && fAdded.IsEmpty()) {
			index++;
			continue;
		}
		index = _Apply(index, result);
	}
}


/*!	Runs \a filter on \a event; what it added is in fAdded. */
filter_result
InputServerModel::_Filter(BInputServerFilter* filter, BMessage* event)
{
	BList& added = fAdded;
	added.MakeEmpty();
	filter_result result;
	try {
		if (fObserver != NULL)
			fObserver->WillFilter(event);
		result = filter->Filter(event, &added);
		if (fObserver != NULL)
			fObserver->Filtered(event, result, &added);
	} catch (...) {
		// What the filter appended before it failed is ours to free.
		_FreeAdded();
		throw;
	}
	return result;
}


void
InputServerModel::_FreeAdded()
{
	for (int32 i = 0; i < fAdded.CountItems(); i++)
		delete (BMessage*)fAdded.ItemAtFast(i);
	fAdded.MakeEmpty();
}


/*!	The event at \a index was skipped or had events added by the filter
	that returned \a result: what it added (in fAdded) takes its place.
	Returns the index of the event after those.
*/
size_t
InputServerModel::_Apply(size_t index, filter_result result)
{
	BList& added = fAdded;
	Pending pending = fEvents[index];
	if (pending.made)
		delete pending.event;

	// Skipping an event drops whatever the filter added for it.
	int32 count = result == B_DISPATCH_MESSAGE ? added.CountItems() : 0;
	if (count == 0) {
		fEvents.erase(fEvents.begin() + index);
		for (int32 i = 0; i < added.CountItems(); i++)
			delete (BMessage*)added.ItemAtFast(i);
		return index;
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
	return index + count;
}


// What the input server takes from the events that are left, before it
// hands any on.
inline void
InputServerModel::_Update(const BMessage* event)
{
	switch (event->what) {
		case B_MOUSE_DOWN:
		case B_MOUSE_UP:
		case B_MOUSE_MOVED:
			if (_KeptLayout(event))
				fPointer = fLayoutWhere;
			else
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


// What the input server does with an event as it hands it on: to the
// keyboard's events, and to nothing else.
inline void
InputServerModel::_HandOn(BMessage* event)
{
	switch (event->what) {
		case B_KEY_DOWN:
		case B_KEY_UP:
		case B_UNMAPPED_KEY_DOWN:
		case B_UNMAPPED_KEY_UP:
		case B_MODIFIERS_CHANGED:
			_HandOnKeyEvent(event);
			break;
	}
}


void
InputServerModel::_HandOnKeyEvent(BMessage* event)
{
	int32 modifiers;
	if (event->FindInt32("modifiers", &modifiers) == B_OK)
		fModifiers = (uint32)modifiers;
	else
		event->AddInt32("modifiers", (int32)fModifiers);

	const void* states;
	ssize_t size;
	if (event->FindData("states", B_UINT8_TYPE, &states, &size) == B_OK) {
		if (size == (ssize_t)sizeof(fKeyStates))
			memcpy(fKeyStates, states, sizeof(fKeyStates));
	} else {
		event->AddData("states", B_UINT8_TYPE, fKeyStates,
			sizeof(fKeyStates));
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


inline BPoint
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
