/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Tandemix.h"

#include <AppDefs.h>
#include <OS.h>

#include <new>

#include "ReceiverRules.h"
#include "ShellRunner.h"


BInputServerFilter*
instantiate_input_filter()
{
	// The input server catches nothing around this call; without memory
	// for the filter it gets none and goes on without it.
	return new(std::nothrow) WheelEnhanceFilter();
}


WheelEnhanceFilter::WheelEnhanceFilter()
	:
	fOutOfMemory(false)
{
}


WheelEnhanceFilter::~WheelEnhanceFilter()
{
	// The input server unloads the add-on right after this: no thread may
	// still be in its code then.
	WaitForShellCommands();
}


status_t
WheelEnhanceFilter::InitCheck()
{
	return B_OK;
}


/*!	The input server catches nothing around this call, so nothing may be
	thrown out of it: when memory runs out for an event the filter builds,
	the incoming event goes on as it came instead, and what this call
	appended is freed.
*/
filter_result
WheelEnhanceFilter::Filter(BMessage* message, BList* outList)
{
	int32 firstAppended = outList->CountItems();
	filter_result result;
	switch (message->what) {
		case B_MODIFIERS_CHANGED:
			result = _ModifiersChanged(message, outList);
			break;
		case B_MOUSE_WHEEL_CHANGED:
			result = _WheelChanged(message, outList);
			break;
		case B_MOUSE_DOWN:
			result = _MouseDown(message, outList);
			break;
		case B_MOUSE_UP:
			result = _MouseUp(message, outList);
			break;
		case B_MOUSE_MOVED:
			result = _MouseMoved(message, outList);
			break;
		default:
			return B_DISPATCH_MESSAGE;
	}

	if (fOutOfMemory) {
		// Only read here, and cleared: it is false whenever a call begins.
		fOutOfMemory = false;
		_GoOnUnchanged(message, outList, firstAppended);
		return B_DISPATCH_MESSAGE;
	}
	return result;
}


/*!	Frees what this call appended, and keeps what applications take from
	the incoming event going on: a press is then one they see, whose release
	they must see too, as under Option; after a release they take its
	buttons as the ones down.
*/
void
WheelEnhanceFilter::_GoOnUnchanged(BMessage* message, BList* outList,
	int32 firstAppended)
{
	for (int32 i = outList->CountItems() - 1; i >= firstAppended; i--)
		delete (BMessage*)outList->RemoveItem(i);

	int32 buttons = 0;
	switch (message->what) {
		case B_MOUSE_DOWN:
			// They take its buttons as the ones down: a virtual button not
			// among them is up for them now.
			message->FindInt32("buttons", &buttons);
			gState.bypassed_buttons |= buttons;
			gState.old_internal_buttons &= buttons;
			break;
		case B_MOUSE_UP:
			// They take its buttons as the ones down, also those whose
			// presses the filter dropped: it owes them their releases.
			message->FindInt32("buttons", &buttons);
			gState.old_internal_buttons &= buttons;
			gState.bypassed_buttons = buttons;
			gState.old_buttons = buttons;
			break;
	}
}


/*!	Creates an event with "when" as its first field, read from the clock at
	this moment, and appends it to the out list at once; the caller adds the
	further fields. The out list owns the event. Without memory for it,
	returns NULL, and the call's events are to be given up.
*/
BMessage*
WheelEnhanceFilter::_AppendEvent(BList* outList, uint32 what,
	bigtime_t whenOffset)
{
	// Made empty, then given its code: Haiku's BMessage(uint32) writes the
	// code into a header it could not allocate when memory is short, where
	// the empty message only fails its first AddInt64.
	BMessage* event = new(std::nothrow) BMessage();
	if (event != NULL)
		event->what = what;
	if (event == NULL
		|| event->AddInt64("when", system_time() + whenOffset) != B_OK) {
		delete event;
		fOutOfMemory = true;
		return NULL;
	}
	return _Append(outList, event) ? event : NULL;
}


/*!	Whether the presses and releases the filter makes from the mouse event
	\a source are to carry the kind of device it came from, the field the
	mouse add-on sets, and that kind: filters after this one read it there,
	as Haiku's PadBlocker does to drop a touchpad's presses while the user
	types. Wheel events go without: nothing reads it there, and they come
	many a second.
*/
bool
WheelEnhanceFilter::_FindDeviceKind(const BMessage* source, int32* kind) const
{
	return gReceivers.readDeviceKind
		&& source->FindInt32("be:device_subtype", kind) == B_OK;
}


// Appends \a event, or frees it and gives up the call's events.
bool
WheelEnhanceFilter::_Append(BList* outList, BMessage* event)
{
	if (event == NULL || !outList->AddItem(event)) {
		delete event;
		fOutOfMemory = true;
		return false;
	}
	return true;
}
