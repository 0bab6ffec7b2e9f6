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
		// Stepping aside: let go of every virtual button first, where the
		// pointer is, then pass the modifier change itself on.
		BMessage* release = _AppendEvent(outList, B_MOUSE_UP);
		if (release == NULL)
			return B_DISPATCH_MESSAGE;
		release->AddPoint("where", gState.last_where);
		release->AddInt32("modifiers", modifiers);
		release->AddInt32("buttons", 0);

		if (!_Append(outList, new(std::nothrow) BMessage(*message)))
			return B_DISPATCH_MESSAGE;

		gState.old_internal_buttons = 0;
		gState.old_buttons = 0;
	}

	return B_DISPATCH_MESSAGE;
}
