/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Tandemix.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Point.h>

#include <new>


filter_result
WheelEnhanceFilter::_ModifiersChanged(BMessage* message, BList* outList)
{
	int32 modifiers = 0;
	message->FindInt32("modifiers", &modifiers);

	gState.shiftdown = (modifiers & B_SHIFT_KEY) != 0;
	gState.controldown = (modifiers & B_CONTROL_KEY) != 0;
	gState.altdown = (modifiers & B_OPTION_KEY) != 0;

	if (gState.altdown && gState.old_internal_buttons != 0) {
		// Stepping aside: let go of every virtual button first, then pass
		// the modifier change itself on.
		gState.old_internal_buttons = 0;
		gState.old_buttons = 0;

		BMessage* release = _AppendEvent(outList, B_MOUSE_UP);
		release->AddPoint("where", gState.mousedown);
		release->AddInt32("modifiers", modifiers);
		release->AddInt32("buttons", 0);

		BMessage* copy = new BMessage(*message);
		if (!outList->AddItem(copy)) {
			delete copy;
			throw std::bad_alloc();
		}
	}

	return B_DISPATCH_MESSAGE;
}
