/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _MOUSE_DEVICE_H
#define _MOUSE_DEVICE_H


#include <Message.h>

#include "Frame.h"


// Haiku's mouse settings' double-click speed, unless the user changes it;
// its mouse drivers count the "clicks" of presses with it.
static const bigtime_t kDeviceClickSpeed = 500000;


/*!	What Haiku's mouse add-on sends the input server for a frame, a device
	report, in this order: the change of the buttons as one B_MOUSE_DOWN
	(when a button went down) or B_MOUSE_UP, carrying the whole new mask and
	the report's motion; the motion as B_MOUSE_MOVED with the same relative
	"x" and "y" (y counted upwards); the wheel as B_MOUSE_WHEEL_CHANGED, in
	notches, from the hi-res counts where the frame has them. Each event
	carries "when", the frame's time, and "be:device_subtype", a mouse. A
	press carries "clicks" as Haiku's mouse drivers count them: a press from
	no button held within kDeviceClickSpeed of the last report with a button
	held counts one more, any other from no button starts again at 1, and a
	press added to a held button keeps the count.

	The motion is the device's own counts: on Haiku the add-on applies the
	mouse speed and acceleration first, on Linux the desktop does, to what
	comes out. The events are built into messages kept from frame to frame;
	the motion event only when asked for, since the input server model can
	prepare the one it prepared before again for new values (its fields
	kept, "be:device_subtype" among them, which never changes). The wheel
	event, which nothing after changes, keeps its fields too where the
	message class tells that nothing has (B_MESSAGE_CHANGE_COUNT), and only
	gets its new values.
*/
class MouseDevice {
public:
								MouseDevice();

			// The events for \a frame, whose time is \a when, each paired
			// with the group of records it stands for; returns how many.
			// They are one batch for the input server. The motion event's
			// message is left as it was, for BuildMotion().
			int32				Build(const Frame& frame, bigtime_t when,
									BMessage* events[kGroupCount],
									RecordGroup groups[kGroupCount]);
			// Builds the motion event of \a frame, after Build().
			void				BuildMotion(const Frame& frame);

			// The relative motion of \a frame, as the events carry it.
	static	int32				MotionX(const Frame& frame)
									{ return ClampToInt32(frame.relX); }
	static	int32				MotionY(const Frame& frame)
									{ return ClampToInt32(-frame.relY); }
										// mouse add-ons count y upwards

			int32				Buttons() const { return fButtons; }
			// The wheel's deltas are this many times what the mouse sends.
			void				SetWheelSpeed(float speed)
									{ fWheelSpeed = speed; }
			// Whether the wheel event keeps its fields from frame to frame
			// (by default it does): a way to compare with events built
			// afresh.
			void				SetKeepsLayout(bool keeps)
									{ fKeepsLayout = keeps; }

private:
			void				_Begin(BMessage* event, uint32 what,
									bigtime_t when);
			void				_BuildWheel(const Frame& frame,
									bigtime_t when);
			void				_CountClicks(int32 buttons, bigtime_t when);

private:
			int32				fButtons;
			int32				fClicks;
			bigtime_t			fLastHeld;
				// the time of the last report with a button held
			bool				fHeldBefore;
			float				fWheelSpeed;
			BMessage			fButtonEvent;
			BMessage			fMotionEvent;
			BMessage			fWheelEvent;
			bool				fKeepsLayout;
			uint64				fWheelChange;
				// the wheel event's change count when it was built last
};


#endif	// _MOUSE_DEVICE_H
