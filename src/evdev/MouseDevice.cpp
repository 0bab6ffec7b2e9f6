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
	fWheelSpeed(1),
	fKeepsLayout(true),
	fWheelChange(0)
{
}


int32
MouseDevice::Build(const Frame& frame, bigtime_t when,
	BMessage* events[kGroupCount], RecordGroup groups[kGroupCount])
{
	int32 count = 0;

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
		bool moved = frame.Has(kMotionGroup);
		fButtons = buttons;
		_Begin(&fButtonEvent, pressed ? B_MOUSE_DOWN : B_MOUSE_UP, when);
		fButtonEvent.AddInt32("buttons", buttons);
		fButtonEvent.AddInt32("x", moved ? MotionX(frame) : 0);
		fButtonEvent.AddInt32("y", moved ? MotionY(frame) : 0);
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
		_BuildWheel(frame, when);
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
MouseDevice::_BuildWheel(const Frame& frame, bigtime_t when)
{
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
	wheelY = -wheelY;

#ifdef B_MESSAGE_CHANGE_COUNT
	// Its fields as built last, in their order: "when", the two deltas,
	// "be:device_subtype".
	if (fKeepsLayout && fWheelChange != 0
		&& fWheelEvent.ChangeCount() == fWheelChange
		&& fWheelEvent.what == B_MOUSE_WHEEL_CHANGED
		&& fWheelEvent.ReplaceValueAt(0, B_INT64_TYPE, &when, sizeof(when))
		&& fWheelEvent.ReplaceValueAt(1, B_FLOAT_TYPE, &wheelX,
			sizeof(wheelX))
		&& fWheelEvent.ReplaceValueAt(2, B_FLOAT_TYPE, &wheelY,
			sizeof(wheelY))) {
		fWheelChange = fWheelEvent.ChangeCount();
		return;
	}
#endif

	_Begin(&fWheelEvent, B_MOUSE_WHEEL_CHANGED, when);
	bool built = fWheelEvent.AddFloat("be:wheel_delta_x", wheelX) == B_OK;
	built = fWheelEvent.AddFloat("be:wheel_delta_y", wheelY) == B_OK && built;
	built = fWheelEvent.AddInt32("be:device_subtype", kMouseSubtype) == B_OK
		&& built;
#ifdef B_MESSAGE_CHANGE_COUNT
	// Only a whole event is kept.
	fWheelChange = built ? fWheelEvent.ChangeCount() : 0;
#else
	(void)built;
#endif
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
