/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _MOUSE_DEVICE_H
#define _MOUSE_DEVICE_H


#include <Message.h>

#include "Frame.h"


/*!	What Haiku's mouse driver would send the input server for a frame, in
	this order: the change of the buttons as one B_MOUSE_DOWN (when a button
	went down) or B_MOUSE_UP, carrying the whole new mask; the motion as
	B_MOUSE_MOVED with relative "x" and "y" (y counted upwards); the wheel as
	B_MOUSE_WHEEL_CHANGED, in notches, from the hi-res counts where the
	frame has them. Each event carries "when", the frame's time. The events
	are built into messages kept from frame to frame.
*/
class MouseDevice {
public:
								MouseDevice();

			// The events for \a frame, each paired with the group of
			// records it stands for; returns how many.
			int32				Build(const Frame& frame,
									BMessage* events[kGroupCount],
									RecordGroup groups[kGroupCount]);

			int32				Buttons() const { return fButtons; }

private:
			void				_Begin(BMessage* event, uint32 what,
									bigtime_t when);

private:
			int32				fButtons;
			BMessage			fButtonEvent;
			BMessage			fMotionEvent;
			BMessage			fWheelEvent;
};


#endif	// _MOUSE_DEVICE_H
