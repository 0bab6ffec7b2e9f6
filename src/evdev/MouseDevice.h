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
	are built into messages kept from frame to frame; the motion event is
	built only when asked for, since the input server model can prepare the
	one it prepared before again for new values (its fields kept).
*/
class MouseDevice {
public:
								MouseDevice();

			// The events for \a frame, each paired with the group of
			// records it stands for; returns how many. The motion event's
			// message is left as it was, for BuildMotion().
			int32				Build(const Frame& frame,
									BMessage* events[kGroupCount],
									RecordGroup groups[kGroupCount]);
			// Builds the motion event of \a frame, after Build().
			void				BuildMotion(const Frame& frame);

			// The values of the motion event of \a frame.
	static	int32				MotionX(const Frame& frame)
									{ return _Clamp(frame.relX); }
	static	int32				MotionY(const Frame& frame)
									{ return _Clamp(-frame.relY); }
										// mouse add-ons count y upwards

			int32				Buttons() const { return fButtons; }

private:
	static	int32				_Clamp(int64 value)
									{
										return value > INT32_MAX ? INT32_MAX
											: value < -INT32_MAX ? -INT32_MAX
											: (int32)value;
									}
			void				_Begin(BMessage* event, uint32 what,
									bigtime_t when);

private:
			int32				fButtons;
			BMessage			fButtonEvent;
			BMessage			fMotionEvent;
			BMessage			fWheelEvent;
};


#endif	// _MOUSE_DEVICE_H
