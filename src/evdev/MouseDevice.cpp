/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "MouseDevice.h"

#include <AppDefs.h>

#include <limits.h>


MouseDevice::MouseDevice()
	:
	fButtons(0)
{
}


int32
MouseDevice::Build(const Frame& frame, BMessage* events[kGroupCount],
	RecordGroup groups[kGroupCount])
{
	bigtime_t when = frame.Time();
	int32 count = 0;

	if (frame.Has(kButtonGroup)) {
		int32 buttons = fButtons;
		for (int32 i = 0; i < kMouseButtonCount; i++) {
			if (frame.buttons[i] == 1)
				buttons |= kMouseButtons[i].bit;
			else if (frame.buttons[i] == 0)
				buttons &= ~kMouseButtons[i].bit;
		}
		if (buttons != fButtons) {
			// One report may let go of one button and press another: it is
			// a press then, as from Haiku's own driver.
			bool pressed = (buttons & ~fButtons) != 0;
			fButtons = buttons;
			_Begin(&fButtonEvent, pressed ? B_MOUSE_DOWN : B_MOUSE_UP, when);
			fButtonEvent.AddInt32("buttons", buttons);
			fButtonEvent.AddInt32("x", 0);
			fButtonEvent.AddInt32("y", 0);
			events[count] = &fButtonEvent;
			groups[count++] = kButtonGroup;
		}
	}

	if (frame.Has(kMotionGroup)) {
		events[count] = &fMotionEvent;
		groups[count++] = kMotionGroup;
	}

	if (frame.Has(kWheelGroup)) {
		// Never both counts of an axis: the low-resolution one repeats the
		// hi-res one in whole notches.
		float deltaX = frame.hasHWheelHiRes
			? (float)frame.hwheelHiRes / kWheelStep : (float)frame.hwheel;
		float deltaY = frame.hasWheelHiRes
			? (float)frame.wheelHiRes / kWheelStep : (float)frame.wheel;
		_Begin(&fWheelEvent, B_MOUSE_WHEEL_CHANGED, when);
		fWheelEvent.AddFloat("be:wheel_delta_x", deltaX);
		fWheelEvent.AddFloat("be:wheel_delta_y", -deltaY);
		events[count] = &fWheelEvent;
		groups[count++] = kWheelGroup;
	}

	return count;
}


void
MouseDevice::BuildMotion(const Frame& frame)
{
	_Begin(&fMotionEvent, B_MOUSE_MOVED, frame.Time());
	fMotionEvent.AddInt32("buttons", fButtons);
	fMotionEvent.AddInt32("x", MotionX(frame));
	fMotionEvent.AddInt32("y", MotionY(frame));
}


void
MouseDevice::_Begin(BMessage* event, uint32 what, bigtime_t when)
{
	event->MakeEmpty();
	event->what = what;
	event->AddInt64("when", when);
}
