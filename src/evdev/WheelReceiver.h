/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _WHEEL_RECEIVER_H
#define _WHEEL_RECEIVER_H


#include <SupportDefs.h>


/*!	What libinput, which nearly every desktop reads devices through, makes
	of the hi-res wheel units of a device, as far as a sender has to know to
	have them reported when they are sent. While it is scrolling, libinput
	reports every amount as it comes. From rest it holds amounts back, and
	keeps them however long it rests, until half a notch has built up on an
	axis; then it reports all it holds at once, on both axes, and is
	scrolling. It comes to rest 500 ms after the last amount, and when an
	amount goes another way than the one before (the other direction or
	the other axis, also within a frame).

	So that a slow drag scrolls from its first report, an amount that would
	be held back is sent as half a notch, and the units sent ahead are
	taken from what comes next. Once the wheel has rested long enough for
	libinput to start over, what went ahead may be taken back: libinput
	holds that, so applications that read it see nothing move, while
	programs that read the device directly are back where the wheel is.
	What libinput holds is then reckoned with in what comes next.

	Units are given for the vertical axis, then the horizontal one.
*/
class WheelReceiver {
public:
	enum {
		kVertical,
		kHorizontal,
		kAxisCount
	};

								WheelReceiver();

			// Whether libinput reports anything of a frame with these
			// units, sent at \a time.
			bool				Reports(const int32 units[kAxisCount],
									bigtime_t time) const;

			// The units to send at \a time for those \a asked, \a ahead
			// being the units sent so far beyond those asked for: what
			// applications are to see move is reported at once (half a
			// notch in place of less, from rest), and what they are not
			// goes where libinput holds it.
			void				Plan(const int32 asked[kAxisCount],
									const int32 ahead[kAxisCount],
									bigtime_t time,
									int32 _units[kAxisCount]) const;

			// Whether the units sent \a ahead can be taken back at \a time
			// without libinput reporting it: once it rested.
			bool				CanTakeBack(const int32 ahead[kAxisCount],
									bigtime_t time) const;

			// A frame with these units went out at \a time.
			void				Sent(const int32 units[kAxisCount],
									bigtime_t time);

			int32				Held(int32 axis) const
									{ return fHeld[axis]; }
			void				Reset();

private:
			bool				_AtOnce(const int32 units[kAxisCount],
									bigtime_t time) const;
	static	int32				_Direction(const int32 units[kAxisCount]);

private:
			bool				fScrolling;
			int32				fDirection;
				// of the last amount: 1 or -1 vertical, 2 or -2 horizontal
			bigtime_t			fLastTime;
			int32				fHeld[kAxisCount];
				// what libinput holds back, not reported yet
};


// libinput reports from rest once this many units have built up.
static const int32 kUnitsReportedFromRest = 60;

// libinput comes to rest 500 ms after the last amount; less, for the time
// the records take to reach it.
static const bigtime_t kWheelRestTime = 350000;

// What went ahead is taken back once libinput has surely come to rest.
static const bigtime_t kWheelTakeBackTime = 500000;


#endif	// _WHEEL_RECEIVER_H
