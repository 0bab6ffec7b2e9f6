/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Tandemix.h"

#include <AppDefs.h>
#include <OS.h>

#include <new>


BInputServerFilter*
instantiate_input_filter()
{
	return new WheelEnhanceFilter();
}


WheelEnhanceFilter::WheelEnhanceFilter()
{
}


WheelEnhanceFilter::~WheelEnhanceFilter()
{
}


status_t
WheelEnhanceFilter::InitCheck()
{
	return B_OK;
}


filter_result
WheelEnhanceFilter::Filter(BMessage* message, BList* outList)
{
	switch (message->what) {
		case B_MODIFIERS_CHANGED:
			return _ModifiersChanged(message, outList);
		case B_MOUSE_WHEEL_CHANGED:
			return _WheelChanged(message, outList);
		case B_MOUSE_DOWN:
			return _MouseDown(message, outList);
		case B_MOUSE_UP:
			return _MouseUp(message, outList);
		case B_MOUSE_MOVED:
			return _MouseMoved(message, outList);
		default:
			return B_DISPATCH_MESSAGE;
	}
}


/*!	Creates an event with "when" as its first field, read from the clock at
	this moment, and appends it to the out list at once; the caller adds the
	further fields. The out list owns the event.
*/
BMessage*
WheelEnhanceFilter::_AppendEvent(BList* outList, uint32 what,
	bigtime_t whenOffset)
{
	BMessage* event = new BMessage(what);
	if (event->AddInt64("when", system_time() + whenOffset) != B_OK
		|| !outList->AddItem(event)) {
		delete event;
		throw std::bad_alloc();
	}
	return event;
}
