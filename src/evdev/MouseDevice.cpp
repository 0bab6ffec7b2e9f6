/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "MouseDevice.h"

#include <AppDefs.h>

#include <limits.h>

#include <new>


static const int32 kMouseSubtype = 1;
	// B_MOUSE_POINTING_DEVICE of Haiku's <Input.h>


MouseDevice::MouseDevice()
	:
	fButtons(0),
	fClicks(0),
	fLastHeld(0),
	fHeldBefore(false),
	fWheelSpeed(1)
{
}


int32
MouseDevice::Build(const Frame& frame, BMessage* events[kGroupCount],
	RecordGroup groups[kGroupCount])
{
	bigtime_t when = frame.Time();
	int32 count = 0;

	int32 deltaX = frame.Has(kMotionGroup) ? MotionX(frame) : 0;
	int32 deltaY = frame.Has(kMotionGroup) ? MotionY(frame) : 0;

	int32 buttons = fButtons;
	if (frame.Has(kButtonGroup)) {
		for (int32 i = 0; i < kMouseButtonCount; i++) {
			if (frame.buttons[i] == 1)
				buttons |= kMouseButtons[i].bit;
			else if (frame.buttons[i] == 0)
				buttons &= ~kMouseButtons[i].bit;
		}
	}
	_CountClicks(buttons, when);

	if (buttons != fButtons) {
		// One report may let go of one button and press another: it is a
		// press then, as from Haiku's own add-on.
		bool pressed = (buttons & ~fButtons) != 0;
		fButtons = buttons;
		_Begin(&fButtonEvent, pressed ? B_MOUSE_DOWN : B_MOUSE_UP, when);
		fButtonEvent.AddInt32("buttons", buttons);
		fButtonEvent.AddInt32("x", deltaX);
		fButtonEvent.AddInt32("y", deltaY);
		fButtonEvent.AddInt32("be:device_subtype", kMouseSubtype);
		if (pressed)
			fButtonEvent.AddInt32("clicks", fClicks);
		events[count] = &fButtonEvent;
		groups[count++] = kButtonGroup;
	}

	if (frame.Has(kMotionGroup)) {
		events[count] = &fMotionEvent;
		groups[count++] = kMotionGroup;
	}

	if (frame.Has(kWheelGroup)) {
		// Never both counts of an axis: the low-resolution one repeats the
		// hi-res one in whole notches.
		float wheelX = frame.hasHWheelHiRes
			? (float)frame.hwheelHiRes / kWheelStep : (float)frame.hwheel;
		float wheelY = frame.hasWheelHiRes
			? (float)frame.wheelHiRes / kWheelStep : (float)frame.wheel;
		if (fWheelSpeed != 1) {
			wheelX *= fWheelSpeed;
			wheelY *= fWheelSpeed;
		}
		_Begin(&fWheelEvent, B_MOUSE_WHEEL_CHANGED, when);
		fWheelEvent.AddFloat("be:wheel_delta_x", wheelX);
		fWheelEvent.AddFloat("be:wheel_delta_y", -wheelY);
		fWheelEvent.AddInt32("be:device_subtype", kMouseSubtype);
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
	fMotionEvent.AddInt32("be:device_subtype", kMouseSubtype);
}


void
MouseDevice::_Begin(BMessage* event, uint32 what, bigtime_t when)
{
	// Haiku's BMessage gives its header back and allocates a new one; without
	// memory it is left with none, and some of its calls (ReplaceData) then
	// crash rather than fail. The frame is dropped as any other that
	// memory fails.
	if (event->MakeEmpty() != B_OK)
		throw std::bad_alloc();
	event->what = what;
	event->AddInt64("when", when);
}


/*!	Counts clicks as Haiku's USB mouse driver does, for every report: a
	report that holds a button where the one before held none is a new
	click, one more when it comes within the click speed of the last report
	that held a button.
*/
void
MouseDevice::_CountClicks(int32 buttons, bigtime_t when)
{
	if (buttons == 0) {
		fHeldBefore = false;
		return;
	}

	if (!fHeldBefore) {
		bigtime_t elapsed;
		if (fClicks > 0
			&& !__builtin_sub_overflow(when, fLastHeld, &elapsed)
			&& elapsed < kDeviceClickSpeed)
			fClicks++;
		else
			fClicks = 1;
	}
	fLastHeld = when;
	fHeldBefore = true;
}
